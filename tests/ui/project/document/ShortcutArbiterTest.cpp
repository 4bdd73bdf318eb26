/*
 * Checks which action fires when several actions in one window share a key: the one limited to the
 * focused pane, or the window's own when no pane action can take it. Both tests install the
 * arbiter, build a window whose actions append their names to one list, send key clicks to a
 * focused widget and compare that list. The arbiter has to be in place before a key is sent, since
 * Qt on its own treats several matching shortcuts as ambiguous and triggers none of them.
 */
#include "ui/project/document/ShortcutArbiter.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window whose own action and whose two panes (a page and an explorer, each with an action
// limited to itself) all take the same key, and a widget of the window outside both panes.
struct TKeyWindow
{
    explicit TKeyWindow(const QKeySequence& Key)
    {
        auto* Central = new QWidget(&Window);
        auto* Layout = new QVBoxLayout(Central);
        for (QWidget** Pane : {&Page, &Explorer, &Other}) {
            *Pane = new QWidget(Central);
            (*Pane)->setFocusPolicy(Qt::StrongFocus);
            Layout->addWidget(*Pane);
        }
        Page->setObjectName(u"page"_s);
        Explorer->setObjectName(u"explorer"_s);
        Window.setCentralWidget(Central);
        Add(&Window, u"window"_s, Key, Qt::WindowShortcut);
        Add(Page, u"page"_s, Key, Qt::WidgetWithChildrenShortcut);
        Add(Explorer, u"explorer"_s, Key, Qt::WidgetWithChildrenShortcut);
        Window.show();
        QApplication::setActiveWindow(&Window);
        // Qt matches shortcuts against the active window, so a key sent before activation could be
        // lost.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    void Add(QWidget* Owner, const QString& Name, const QKeySequence& Key, Qt::ShortcutContext Context)
    {
        auto* Action = new QAction(Name, Owner);
        Action->setShortcut(Key);
        Action->setShortcutContext(Context);
        Owner->addAction(Action);
        // The lambda keeps this, so the struct must stay where it was built, and copies Name,
        // which may end with the call.
        QObject::connect(Action, &QAction::triggered, Owner, [this, Name] { Fired << Name; });
    }

    QMainWindow Window;
    QWidget* Page = nullptr;
    QWidget* Explorer = nullptr;
    QWidget* Other = nullptr;
    QStringList Fired;
};

TEST(ShortcutArbiterTest, TheFocusedPaneTakesItsKeyAndTheWindowTakesTheRest)
{
    TShortcutArbiter::Install();
    const QKeyCombination Keys[] = {
        Qt::CTRL | Qt::Key_N,
        Qt::Key_F4 | Qt::NoModifier,
        Qt::Key_F6 | Qt::NoModifier,
        Qt::Key_Insert | Qt::NoModifier,
        Qt::CTRL | Qt::Key_F,
        Qt::ALT | Qt::Key_Return,
        Qt::Key_Delete | Qt::NoModifier,
        Qt::CTRL | Qt::Key_Delete,
        Qt::SHIFT | Qt::Key_Space,
    };
    for (const QKeyCombination Key : Keys) {
        SCOPED_TRACE(QKeySequence(Key).toString().toStdString());
        TKeyWindow Window{QKeySequence(Key)};
        for (QWidget* Focus : {Window.Page, Window.Explorer, Window.Other}) {
            Focus->setFocus();
            QTest::keyClick(Focus, Key.key(), Key.keyboardModifiers());
        }
        // One name per focus target, in the order visited: a key that fired two actions or none
        // would change the list's length.
        EXPECT_EQ(Window.Fired, (QStringList{u"page"_s, u"explorer"_s, u"window"_s}));
    }
}

TEST(ShortcutArbiterTest, ADisabledPaneActionLeavesTheKeyToTheWindow)
{
    TShortcutArbiter::Install();
    TKeyWindow Window{QKeySequence(Qt::Key_Delete)};
    // The constructor gave Page a single action, so first() is the one that competes for the key.
    Window.Page->actions().first()->setEnabled(false);
    Window.Page->setFocus();
    QTest::keyClick(Window.Page, Qt::Key_Delete);
    EXPECT_EQ(Window.Fired, QStringList{u"window"_s});
}

} // namespace
