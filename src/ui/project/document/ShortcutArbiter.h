#pragma once

#include <QObject>

class QAction;
class QKeySequence;
class QWidget;

// Decides between actions that share a key, which Qt would otherwise leave all unfired: the
// action of the widget that holds the focus (a page or the explorer, with its shortcut limited
// to itself and its children) wins over the window's, the nearest such widget first. Installed
// once for the whole program.
class TShortcutArbiter : public QObject
{
    Q_OBJECT

public:
    static void Install();
    // The action Key runs while Focus has the focus; none when no enabled action has it.
    static QAction* ActionFor(const QKeySequence& Key, QWidget* Focus);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    using QObject::QObject;
};
