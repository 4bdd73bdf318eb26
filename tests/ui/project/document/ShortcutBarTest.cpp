/*
 * Drives the shortcut bars of several document windows and checks how a change in one reaches the
 * stored layout, the other open windows and windows created later. Tests therefore change the
 * first window's bar and read the result from another. Questions, text input and errors go through
 * the scripted User: an answer is set before the action that asks for it, and the log is cleared
 * before a step whose messages are checked. Whether the bar is visible works differently: open
 * windows keep their own state, and new ones take it from the preferences.
 */
#include "ui/project/document/WindowsFixture.h"

#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentStatusBar.h"
#include "ui/project/document/ShortcutBar.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"
#include "platform/registry/Registry.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two windows whose bars start from no stored layout.
class ShortcutBarTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        // The layout and the preference are reset before a form is created, because a new form
        // takes its bar's groups and visibility from them.
        TRegistry().DeleteKey(TDocumentForm::ShortcutsKey());
        GlobalObjects().GetPreferences().SetViewShortcuts(true);
        First = CreateDocumentForm();
        Second = CreateDocumentForm();
    }
    static QStringList Captions(const QListWidget* Group)
    {
        QStringList Texts;
        for (int Row = 0; Row < Group->count(); ++Row)
            Texts << Group->item(Row)->text();
        return Texts;
    }
    // A new shortcut to FileName in First's active group, as if picked in the open dialog.
    void AddShortcut(const QString& FileName)
    {
        // The lambda copies FileName because the bar holds on to the callback after this method
        // has returned.
        First->ShortcutBar()->OnPickFile = [FileName] {
            return FileName;
        };
        First->ShortcutBar()->NewShortcutActionExecute();
    }

    TDocumentForm* First = nullptr;
    TDocumentForm* Second = nullptr;
};

TEST_F(ShortcutBarTest, EveryChangeIsStoredAndShownInTheOtherWindows)
{
    TShortcutBar& Bar = *First->ShortcutBar();
    // Without a stored layout a bar starts with one group in large icons. The steps below count on
    // it being group 0.
    ASSERT_EQ(Bar.count(), 1);
    EXPECT_EQ(Bar.itemText(0), u"Genveje"_s);
    EXPECT_TRUE(Bar.LargeIcons(0));

    AddShortcut(u"/projekter/Villa Hansen.prj"_s);
    // The answer comes first, as adding a group asks for its name at once. The new group becomes
    // the current one, so the next shortcut lands in group 1.
    User.AnswerText(u"Tilbud"_s);
    Bar.AddGroupActionExecute();
    EXPECT_TRUE(User.Log.contains(u"input: Omdøb gruppe: Navn"_s)) << User.Log.join(u'\n').toStdString();
    AddShortcut(u"/projekter/Skole.v2.prj"_s);
    Bar.SetLargeIcons(1, false);

    // One window was open during the changes and the other is created after them, so both the live
    // update and the start from the stored layout are covered.
    for (const TShortcutBar* Shown : {Second->ShortcutBar(), CreateDocumentForm()->ShortcutBar()}) {
        ASSERT_EQ(Shown->count(), 2);
        EXPECT_EQ(Shown->itemText(1), u"Tilbud"_s);
        EXPECT_EQ(Shown->currentIndex(), 1);
        EXPECT_FALSE(Shown->LargeIcons(1));
        EXPECT_EQ(Captions(Shown->Group(0)), QStringList{u"Villa Hansen"_s});
        // The caption loses the folder and the last suffix alone: "Skole.v2.prj" becomes
        // "Skole.v2", not "Skole". The full path stays with the item, where FileNameOf finds it.
        EXPECT_EQ(Captions(Shown->Group(1)), QStringList{u"Skole.v2"_s});
        EXPECT_EQ(TShortcutBar::FileNameOf(Shown->Group(1)->item(0)), u"/projekter/Skole.v2.prj"_s);
    }

    // A renamed and a removed shortcut.
    Bar.Group(1)->item(0)->setText(u"Skolen"_s);
    EXPECT_EQ(Captions(Second->ShortcutBar()->Group(1)), QStringList{u"Skolen"_s});
    // Removal works on the current row of the current group, so both are chosen first. The change
    // of group is itself carried over to the other window, as the last check shows.
    Bar.setCurrentIndex(0);
    Bar.Group(0)->setCurrentRow(0);
    Bar.RemoveItemActionExecute();
    EXPECT_EQ(Second->ShortcutBar()->Group(0)->count(), 0);
    EXPECT_EQ(Second->ShortcutBar()->currentIndex(), 0);
}

TEST_F(ShortcutBarTest, AGroupWithShortcutsGoesOnlyWhenTheUserAgrees)
{
    TShortcutBar& Bar = *First->ShortcutBar();
    AddShortcut(u"/projekter/A.prj"_s);
    // With no text given the group is still added, under its default caption.
    User.AnswerText(std::nullopt);
    Bar.AddGroupActionExecute();
    ASSERT_EQ(Bar.count(), 2);
    EXPECT_EQ(Bar.itemText(1), u"Ny gruppe"_s);

    // The empty group goes without a question.
    User.Log.clear();
    // The empty group is the current one. Once it is gone the group with the shortcut is current
    // again, so the next removal has something to ask about.
    Bar.RemoveGroupActionExecute();
    EXPECT_EQ(Bar.count(), 1);
    EXPECT_TRUE(User.Log.isEmpty()) << User.Log.join(u'\n').toStdString();

    User.AnswerConfirm(false);
    Bar.RemoveGroupActionExecute();
    EXPECT_EQ(Bar.count(), 1);
    EXPECT_EQ(User.Log.filter(u"Fjern gruppen \"Genveje\" inklusive genveje?"_s).size(), 1)
        << User.Log.join(u'\n').toStdString();
    User.AnswerConfirm(true);
    Bar.RemoveGroupActionExecute();
    EXPECT_EQ(Bar.count(), 0);
    EXPECT_EQ(Second->ShortcutBar()->count(), 0);

    // Emitting the signal by hand brings the actions up to date without opening the menu. With no
    // group left, adding one is the one thing still on offer.
    emit Bar.GroupMenu()->aboutToShow();
    EXPECT_TRUE(Bar.AddGroupAction->isEnabled());
    for (QAction* Action : {Bar.RemoveGroupAction, Bar.RenameGroupAction, Bar.NewShortcutAction})
        EXPECT_FALSE(Action->isEnabled()) << Action->text().toStdString();
}

TEST_F(ShortcutBarTest, ABarWithoutGroupsStillOffersTheGroupMenu)
{
    TShortcutBar& Bar = *First->ShortcutBar();
    Bar.RemoveGroupActionExecute();
    ASSERT_EQ(Bar.count(), 0);
    First->show();
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5), Bar.mapToGlobal(QPoint(5, 5)));
    // sendEvent returns after the event has been handled, so the menu has to open without blocking
    // or the checks below would wait for it to close.
    QCoreApplication::sendEvent(&Bar, &Event);
    EXPECT_TRUE(Bar.GroupMenu()->isVisible());
    EXPECT_TRUE(Bar.AddGroupAction->isEnabled());
    EXPECT_FALSE(Bar.NewShortcutAction->isEnabled());
    Bar.GroupMenu()->hide();
}

// A registry that cannot be written: its lock file cannot be made.
TEST_F(ShortcutBarTest, AFailedSaveIsShownOnceAndKeepsTheStoredLayout)
{
    TShortcutBar& Bar = *First->ShortcutBar();
    AddShortcut(u"/projekter/A.prj"_s);
    User.AnswerText(u"Tilbud"_s);
    Bar.AddGroupActionExecute();
    ASSERT_EQ(Bar.currentIndex(), 1);
    const QString Blocker = TRegistry::StoreFileName(TRegistryRoot::CurrentUser) + u".lock"_s;
    // A folder with the lock file's name is what stops the lock from being made. It is created
    // after the shortcut and the group were stored, so the store holds a real layout to compare
    // with.
    ASSERT_TRUE(QDir().mkdir(Blocker));
    QFile Store(TRegistry::StoreFileName(TRegistryRoot::CurrentUser));
    ASSERT_TRUE(Store.open(QIODevice::ReadOnly));
    const QByteArray Stored = Store.readAll();
    Store.close();

    User.Log.clear();
    // Two changes are made while saving is blocked, the switch of group and the new caption, and
    // the test expects one error for each.
    Bar.setCurrentIndex(0);
    Bar.Group(0)->item(0)->setText(u"Omdøbt"_s);
    // The folder is removed before the next ASSERT, which could leave the test early and so leave
    // later saves blocked.
    QDir().rmdir(Blocker);
    const QStringList Errors = User.Log.filter(u"error: "_s);
    ASSERT_EQ(Errors.size(), 2) << User.Log.join(u'\n').toStdString();
    EXPECT_TRUE(Errors[0].contains(u"kan ikke gemmes"_s)) << Errors[0].toStdString();
    ASSERT_TRUE(Store.open(QIODevice::ReadOnly));
    EXPECT_EQ(Store.readAll(), Stored);
}

TEST_F(ShortcutBarTest, AClickedShortcutOpensItsFileAndTheMouseShowsItsName)
{
    AddShortcut(u"/findes/ikke.prj"_s);
    QListWidget* Group = First->ShortcutBar()->Group(0);
    emit Group->itemEntered(Group->item(0));
    EXPECT_EQ(First->StatusPanels().Text(), u"/findes/ikke.prj"_s);
    QEvent Leave(QEvent::Leave);
    // The event goes to the viewport because that is the part of a list widget that receives mouse
    // events.
    QCoreApplication::sendEvent(Group->viewport(), &Leave);
    EXPECT_EQ(First->StatusPanels().Text(), QString());

    User.Log.clear();
    emit Group->itemClicked(Group->item(0));
    // The path does not exist, so the click ends in an error that names it. The bar has to stay
    // usable after such a failure.
    EXPECT_EQ(User.Log, QStringList{u"error: Filen \"/findes/ikke.prj\" findes ikke"_s});
    EXPECT_TRUE(First->ShortcutBar()->isEnabled());
}

TEST_F(ShortcutBarTest, HidingTheBarIsRememberedForNewWindowsOnly)
{
    ASSERT_TRUE(First->ShortcutsVisible());
    EXPECT_TRUE(First->Actions().ViewShortcutsAction->isChecked());
    First->Actions().ViewShortcutsAction->trigger();
    EXPECT_FALSE(First->ShortcutsVisible());
    EXPECT_TRUE(First->ShortcutBar()->isHidden());
    EXPECT_FALSE(First->Actions().ViewShortcutsAction->isChecked());
    // The action changes one window but writes the shared preference: Second stays as it was,
    // while Third, created afterwards, starts hidden.
    EXPECT_FALSE(GlobalObjects().GetPreferences().ViewShortcuts());
    EXPECT_TRUE(Second->ShortcutsVisible());

    TDocumentForm* Third = CreateDocumentForm();
    EXPECT_FALSE(Third->ShortcutsVisible());
    EXPECT_FALSE(Third->Actions().ViewShortcutsAction->isChecked());
    First->Actions().ViewShortcutsAction->trigger();
    EXPECT_TRUE(First->ShortcutsVisible());
    EXPECT_TRUE(GlobalObjects().GetPreferences().ViewShortcuts());
}

} // namespace
