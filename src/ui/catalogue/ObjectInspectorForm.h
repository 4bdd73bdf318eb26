#pragma once

#include "ui/project/dialogs/ObjectInspectorPanel.h"

#include "foundation/forms/TrenqoForm.h"

#include <QSize>

class QStatusBar;
class TInstantExplorer;
class TInstantObject;

// The developer's window over any persistent object: its attributes, and the objects it holds
// and names, through the explorer. Embedded in another window (Embedded), it is a plain child
// widget without border that fills its parent.
class TObjectInspectorForm : public TTrenqoForm, public TObjectInspectorPanel
{
    Q_OBJECT

public:
    explicit TObjectInspectorForm(QWidget* Parent = nullptr);
    // The inspector as a child of Parent, filling it.
    static TObjectInspectorForm* Embedded(QWidget* Parent);

    QWidget* Widget() override { return this; }
    void InspectObject(TInstantObject* Object) override;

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
