#include "ui/project/document/ShortcutArbiter.h"

#include <QAction>
#include <QApplication>
#include <QShortcutEvent>
#include <QWidget>

#include <climits>

namespace {

// How many parents up from Focus the widget lies; -1 when it is no ancestor of Focus.
int DistanceTo(const QWidget* Widget, const QWidget* Focus)
{
    int Distance = 0;
    for (const QWidget* W = Focus; W; W = W->parentWidget(), ++Distance)
        if (W == Widget)
            return Distance;
    return -1;
}

// How near to the focus Action's own widget lies: its parent widget for a shortcut limited to a
// widget, the window for a window-wide one (which loses to every nearer widget); -1 when the
// action is not reachable from the focus.
int Nearness(const QAction& Action, const QWidget* Focus)
{
    const auto* Owner = qobject_cast<const QWidget*>(Action.parent());
    if (!Owner || !Action.isEnabled())
        return -1;
    if (Action.shortcutContext() == Qt::WindowShortcut ||
        Action.shortcutContext() == Qt::ApplicationShortcut)
        return Owner->window() == Focus->window() ? INT_MAX : -1;
    return DistanceTo(Owner, Focus);
}

} // namespace

void TShortcutArbiter::Install()
{
    static TShortcutArbiter* Arbiter = nullptr;
    if (Arbiter)
        return;
    Arbiter = new TShortcutArbiter(qApp);
    qApp->installEventFilter(Arbiter);
}

QAction* TShortcutArbiter::ActionFor(const QKeySequence& Key, QWidget* Focus)
{
    if (!Focus)
        return nullptr;
    QAction* Best = nullptr;
    int BestNearness = -1;
    for (QAction* Action : Focus->window()->findChildren<QAction*>()) {
        if (!Action->shortcuts().contains(Key))
            continue;
        const int Near = Nearness(*Action, Focus);
        if (Near >= 0 && (BestNearness < 0 || Near < BestNearness)) {
            Best = Action;
            BestNearness = Near;
        }
    }
    return Best;
}

bool TShortcutArbiter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::Shortcut)
        return QObject::eventFilter(Watched, Event);
    auto* Shortcut = static_cast<QShortcutEvent*>(Event);
    if (!Shortcut->isAmbiguous())
        return false;
    QAction* Action = ActionFor(Shortcut->key(), QApplication::focusWidget());
    if (!Action)
        return false;
    Action->trigger();
    return true;
}
