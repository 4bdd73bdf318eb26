#pragma once

#include "foundation/forms/TrenqoForm.h"

#include <QSize>

class QStatusBar;
class TInstantExplorer;
class TInstantObject;

// The developer's window over any persistent object: its attributes, and the objects it holds
// and names, through the explorer.
class TObjectInspectorForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TObjectInspectorForm(QWidget* Parent = nullptr);

    TInstantExplorer* Explorer() const { return FExplorer; }
    QStatusBar* StatusBar() const { return FStatusBar; }

private:
    TInstantExplorer* FExplorer;
    QStatusBar* FStatusBar;
};

// The window's size on a screen of Screen: seven tenths of its height, half of its width, each
// counted in whole tenths.
QSize ObjectInspectorSize(const QSize& Screen);

// Shows Object in a modal inspector. Title names what is inspected ("Node", "Linje"); the caption
// stays "Object Inspector".
void ShowObjectInspector(const QString& Title, TInstantObject* Object);
