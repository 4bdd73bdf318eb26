/*
 * Operates document windows the way a user does: projects are created, saved, closed and reopened,
 * and focus, preferences, safety copies and shared keys are followed across windows. The windows
 * are found through the global list DocumentWindows(), and a closed one is deleted through the
 * event loop, so tests run pending deletions before they look at the list again. A modal dialog
 * blocks its caller, so its answer is arranged before the call that opens it. Messages are checked
 * in the log of the scripted interaction. Preferences and the debug flag are shared by the whole
 * process.
 */
#include "ui/project/document/WindowsFixture.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"

#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentStatusBar.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/ShortcutArbiter.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/NodeView.h"
#include "ui/project/views/PieceworkView.h"
#include "ui/project/views/ProjectView.h"
#include "ui/project/views/TotalView.h"

#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/SummaryClasses.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/rtl/Exceptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Adds to the windows fixture a temporary folder for project files, which is removed together with
// the test, and helpers for modal questions and for windows that were closed.
class DocumentFormTest : public WindowsFixture
{
protected:
    // Runs the deletions of windows that closed.
    static void ProcessClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Answers the next message box with Button, then the next modal window with Then.
    static void Answer(QMessageBox::StandardButton Button, std::function<void(QWidget&)> Then = {})
    {
        // Call this before the action that opens the box, as that action does not return until the
        // box is answered. The second handler is registered from inside the first and ahead of the
        // click, because the click itself may open the next modal window.
        WhenModal([Button, Then](QWidget& Modal) {
            auto* Box = qobject_cast<QMessageBox*>(&Modal);
            ASSERT_TRUE(Box);
            if (Then)
                WhenModal(Then);
            Box->button(Button)->click();
        });
    }
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }

    QTemporaryDir Folder;
};

TEST_F(DocumentFormTest, NewProjectsAreNumberedForTheWholeRunAndASecondOneGetsItsOwnWindow)
{
    TDocumentForm* First = CreateDocumentForm();
    // A known position and size, against which the placement of the second window is compared.
    First->setGeometry(100, 100, 600, 400);
    First->show();
    EXPECT_TRUE(First->IsEmpty());
    EXPECT_EQ(First->windowTitle(), GetProductName());

    First->NewProject();
    ASSERT_FALSE(First->IsEmpty());
    const QString Name = First->ProjectFileName();
    ASSERT_TRUE(Name.startsWith(u"Projekt"_s) && Name.endsWith(u".prj"_s)) << Name.toStdString();
    // The number sits between "Projekt" (7 characters) and ".prj" (4), so its length is the total
    // minus 11: Projekt12.prj has 13 characters, which leaves the two of "12". It is read and not
    // assumed to be 1, because projects of earlier tests count too.
    const int Number = Name.mid(7, Name.size() - 11).toInt();
    EXPECT_EQ(First->windowTitle(), Name + u" - "_s + GetProductName());
    EXPECT_FALSE(First->IsModified());
    // Dropping the four characters of ".prj" gives the text of the project node.
    EXPECT_EQ(First->Project()->GetText(), Name.chopped(4));
    EXPECT_TRUE(First->IsUnnamed());

    // The window already holds a project, so this call leaves it alone and opens another window,
    // cascaded by 20 pixels in both directions.
    First->NewProject();
    ASSERT_EQ(DocumentWindows().size(), 2u);
    TDocumentForm* Second = DocumentWindows().back();
    EXPECT_EQ(Second->ProjectFileName(), u"Projekt%1.prj"_s.arg(Number + 1));
    EXPECT_EQ(Second->geometry().topLeft(), First->geometry().topLeft() + QPoint(20, 20));
    EXPECT_EQ(Second->size(), First->size());
}

TEST_F(DocumentFormTest, CloseEmptiesTheOnlyWindowAndClosesAnyOther)
{
    TDocumentForm* First = CreateDocumentForm();
    First->NewProject();
    // As the only window it stays open and merely loses its project and its title.
    First->FileCloseActionExecute();
    EXPECT_TRUE(First->IsEmpty());
    EXPECT_EQ(First->windowTitle(), GetProductName());
    ASSERT_EQ(DocumentWindows().size(), 1u);

    TDocumentForm* Second = CreateDocumentForm();
    Second->show();
    // This window never got a project, so it is the presence of another window, not the content,
    // that makes the command close it.
    Second->FileCloseActionExecute();
    // A closed window is deleted through a posted event, which has to run before the list is
    // compared.
    ProcessClosed();
    EXPECT_EQ(DocumentWindows(), std::vector<TDocumentForm*>{First});
}

TEST_F(DocumentFormTest, TheSaveQuestionKeepsAChangedProjectUnlessTheUserLetsItGo)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    Window->NewProject();
    // A new project counts as unmodified, and without a change there would be no question to
    // answer.
    Window->Project()->Changed();
    ASSERT_TRUE(Window->IsModified());
    User.Log.clear();

    Answer(QMessageBox::Cancel);
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->IsModified());

    // Yes asks where to save; cancelling that keeps the window and the changes.
    Answer(QMessageBox::Yes, [](QWidget& Modal) {
        ASSERT_TRUE(qobject_cast<QFileDialog*>(&Modal));
        static_cast<QDialog&>(Modal).reject();
    });
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(Window->IsModified());

    // No discards the changes and lets the window close without asking for a file name.
    Answer(QMessageBox::No);
    EXPECT_TRUE(Window->close());
    ProcessClosed();
    EXPECT_TRUE(DocumentWindows().empty());
}

TEST_F(DocumentFormTest, AMissingFileIsRaisedToTheCaller)
{
    TDocumentForm* Window = CreateDocumentForm();
    // The failure arrives as an exception and not as a message box, so the caller must handle it.
    // Reaching FAIL means that OpenFile returned normally. Either way the window must not be left
    // with half a project.
    try {
        Window->OpenFile(u"/ingen/sådan.prj"_s, true);
        FAIL() << "no error";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"Filen \"/ingen/sådan.prj\" findes ikke"_s);
    }
    EXPECT_TRUE(Window->IsEmpty());
}

TEST_F(DocumentFormTest, DebugMenusAndTheCalculateButtonFollowTheSwitches)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    // Remembered because the preferences outlive this test; the value is put back at the end.
    const bool AutoCalc = Preferences.OptionAutoCalc();
    for (bool Debug : {false, true}) {
        // The flag is set before each window is created, and every round gets a window of its own.
        GlobalObjects().Debug = Debug;
        TDocumentForm* Window = CreateDocumentForm();
        EXPECT_EQ(Window->Actions().ProjectMenu->menuAction()->isVisible(), Debug);
        EXPECT_EQ(Window->Actions().DebugMenu->menuAction()->isVisible(), Debug);
        for (bool On : {true, false}) {
            Preferences.SetOptionAutoCalc(On);
            Window->Actions().UpdateActions();
            // The button is for calculating by hand, so it shows when automatic calculation is
            // off.
            EXPECT_EQ(Window->Actions().ProjectCalculateAction->isVisible(), !On);
        }
        // Deleted directly, so no posted deletion has to be processed between the rounds.
        delete Window;
    }
    GlobalObjects().Debug = false;
    Preferences.SetOptionAutoCalc(AutoCalc);
}

} // namespace

namespace {

TEST_F(DocumentFormTest, TheExplorerLendsItsEditingActionsToTheWindowWhileItHasTheFocus)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    QApplication::setActiveWindow(Window);
    // Focus changes take effect in an active window, so the test waits for activation before it
    // moves the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    Window->NewProject();
    // Two distinct actions for the same command: the window's own and the explorer's. The menu and
    // the toolbar should hold one of them at a time, depending on the focus.
    QAction* Own = Window->Actions().EditCutAction;
    QAction* Explorers = Window->ProjectView()->EditCutAction;
    // The menu is found by position; the check of its title catches a changed menu order.
    QMenu* Edit = Window->menuBar()->actions().at(1)->menu();
    ASSERT_EQ(Edit->title(), u"&Rediger"_s);

    Window->ProjectView()->Explorer()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Edit->actions().contains(Explorers));
    EXPECT_FALSE(Edit->actions().contains(Own));
    EXPECT_TRUE(Window->Actions().MainToolBar->actions().contains(Explorers));

    // A menu that opens takes the focus for a moment only.
    QFocusEvent ToMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    // The event is sent by hand, so no menu has to open. Its popup reason is what sets it apart
    // from a real move to another pane, which swaps the actions as shown next.
    QCoreApplication::sendEvent(Window->ProjectView()->Explorer(), &ToMenu);
    EXPECT_TRUE(Edit->actions().contains(Explorers));

    Window->ProjectView()->DetailPages()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Edit->actions().contains(Own));
    EXPECT_FALSE(Edit->actions().contains(Explorers));
    // The explorer's own menu keeps its action.
    EXPECT_TRUE(Window->ProjectView()->ExplorerMenu()->actions().contains(Explorers));
    EXPECT_FALSE(Window->ProjectView()->ExplorerMenu()->actions().contains(Own));
}

TEST_F(DocumentFormTest, AClosedProjectGivesTheLentActionsBack)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    QMenu* Edit = Window->menuBar()->actions().at(1)->menu();
    // Both places that borrow actions are checked, since each has to get all four of the window's
    // own back.
    const QList<QWidget*> Holders{Edit, Window->Actions().MainToolBar};
    const QList<QAction*> Own{Window->Actions().EditCutAction, Window->Actions().EditCopyAction,
                              Window->Actions().EditPasteAction, Window->Actions().EditDeleteAction};
    // The second round shows that lending still works after the actions were returned once, with a
    // new project view in the same window.
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round);
        Window->NewProject();
        Window->ProjectView()->Explorer()->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(Edit->actions().contains(Window->ProjectView()->EditCutAction));
        // Closes while the explorer has the focus and its actions are lent out, so they must come
        // back without the focus first moving to another pane.
        Window->FileCloseActionExecute();
        QApplication::processEvents();
        for (const QWidget* Holder : Holders)
            for (QAction* Action : Own)
                EXPECT_TRUE(Holder->actions().contains(Action))
                    << Holder->objectName().toStdString() << " " << Action->objectName().toStdString();
    }
    // No setFocus this time: a new project alone is enough for the explorer's actions to be lent.
    Window->NewProject();
    QApplication::processEvents();
    for (const QWidget* Holder : Holders)
        EXPECT_TRUE(Holder->actions().contains(Window->ProjectView()->EditCutAction));
}

} // namespace

namespace {

TEST_F(DocumentFormTest, ASavedProjectClosesAndOpensAgainAsItWas)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    Window->NewProject();
    Window->Actions().UpdateActions();
    // Saving is offered although the project is unmodified, because it has no file yet. After
    // SaveProjectAs the same unmodified state disables the action.
    EXPECT_TRUE(Window->Actions().FileSaveAction->isEnabled()) << "a new project was never saved";
    TInstantPtr<TFolder> Kitchen = InstantCreate<TFolder>();
    Kitchen->SetText(u"Køkken"_s);
    Window->Project()->Add(Kitchen.get());
    const QString FileName = PathOf(u"Hus.prj"_s);
    Window->SaveProjectAs(FileName, DefaultProjectFiler());
    EXPECT_FALSE(Window->IsUnnamed());
    EXPECT_FALSE(Window->IsModified());
    EXPECT_EQ(Window->windowTitle(), u"Hus.prj - "_s + GetProductName());
    Window->Actions().UpdateActions();
    EXPECT_FALSE(Window->Actions().FileSaveAction->isEnabled()) << "saved and unchanged";

    // Nothing is unsaved, so no question comes up and no answer has to be arranged.
    Window->FileCloseActionExecute();
    ASSERT_TRUE(Window->IsEmpty());
    Window->OpenFile(FileName, true);
    // The empty window takes the file; a second one is not opened for it.
    ASSERT_EQ(DocumentWindows().size(), 1u);
    ASSERT_FALSE(Window->IsEmpty());
    EXPECT_EQ(Window->windowTitle(), u"Hus.prj - "_s + GetProductName());
    ASSERT_EQ(Window->Project()->GetNodeCount(), 1);
    EXPECT_EQ(Window->Project()->GetNodes(0)->GetText(), u"Køkken"_s);
    EXPECT_FALSE(Window->IsModified());
    // The window opens on the overview; the content page, once selected, shows the node the
    // explorer selected: the project with its folder.
    const auto* Page = Window->ProjectView()->findChild<TNodeContentViewForm*>();
    ASSERT_TRUE(Page);
    EXPECT_EQ(Window->ProjectView()->DetailPages()->currentIndex(), 0);
    // PageOf translates a view into its tab index, so the test does not depend on the order of the
    // pages.
    Window->ProjectView()->DetailPages()->setCurrentIndex(Window->ProjectView()->PageOf(Page));
    EXPECT_EQ(Page->Node(), Window->Project());
    EXPECT_EQ(Page->ContentGrid()->model()->rowCount(), 1);
    // Covers everything up to here, so a problem logged while saving or loading fails the test
    // even if the project looks right.
    EXPECT_TRUE(User.Log.filter(u"error"_s).isEmpty()) << User.Log.join(u'\n').toStdString();
    // Shown with the focus in the explorer, the page's columns fitted to its width as shown.
    QApplication::processEvents();
    EXPECT_EQ(Window->focusWidget(), Window->ProjectView()->Explorer());
    TContentGrid* Grid = Page->ContentGrid();
    // Reads the width of every column, counting a hidden one as 0, so that two snapshots can be
    // compared as plain lists.
    const auto Widths = [Header = Grid->header()] {
        QList<int> Sizes;
        for (int Section = 0; Section < Header->count(); ++Section)
            Sizes << (Header->isSectionHidden(Section) ? 0 : Header->sectionSize(Section));
        return Sizes;
    };
    const QList<int> Shown = Widths();
    // Fitting the columns again must change nothing. A difference would mean that they had been
    // fitted to some other width, for instance before the page had its final size.
    Grid->SetAutoWidth(true);
    EXPECT_EQ(Widths(), Shown);

    // The same file again only brings its window forward; another opens in a new window.
    Window->OpenFile(FileName, true);
    EXPECT_EQ(DocumentWindows().size(), 1u);
    // Saving under a new name makes this window the one for Kopi.prj. Hus.prj is then open nowhere
    // and this window is occupied, so the next OpenFile needs a second window.
    Window->SaveProjectAs(PathOf(u"Kopi.prj"_s), DefaultProjectFiler());
    Window->OpenFile(FileName, true);
    ASSERT_EQ(DocumentWindows().size(), 2u);
    EXPECT_EQ(DocumentWindows().back()->windowTitle(), u"Hus.prj - "_s + GetProductName());
}

TEST_F(DocumentFormTest, ADamagedFileSaysSoAndTheWindowKeepsWhatWasRead)
{
    const QString FileName = PathOf(u"Skadet.prj"_s);
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // The file exists but its content is no project, so this takes another path than a missing
    // file: the error is logged as a message and not thrown.
    File.write("ikke et projekt");
    File.close();
    TDocumentForm* Window = CreateDocumentForm();
    Window->OpenFile(FileName, true);
    const QStringList Errors = User.Log.filter(u"error: "_s);
    ASSERT_EQ(Errors.size(), 1) << User.Log.join(u'\n').toStdString();
    // Only the end is compared, as the text before it is the reason for the failure and may vary.
    EXPECT_TRUE(Errors[0].endsWith(u"\r\rFilen er muligvis beskadiget. Projektet bør gemmes påny."_s))
        << Errors[0].toStdString();
    EXPECT_FALSE(Window->IsEmpty());
}

} // namespace

namespace {

TEST_F(DocumentFormTest, ASafetyCopyThatFailsAgainIsReportedOnceAndTheTimerGoesOn)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    // An interval of 0 turns the safety copies off, so the window starts without a running timer.
    Preferences.SetBackupInterval(0);
    TDocumentForm* Window = CreateDocumentForm();
    EXPECT_FALSE(Window->BackupTimerActive());
    Preferences.SetBackupInterval(15);
    // Passes the changed interval on to a window that is already open.
    Window->UpdateBackupTimer();
    EXPECT_TRUE(Window->BackupTimerActive());
    Window->NewProject();

    // A file where the folder of the safety copies should be: every copy fails.
    const QString Data = AppDataFolder();
    // The folder name ends in a separator, which chopped(1) removes to get a name a file can have.
    // The parent is created first, or the file could not be opened for writing. Opening it also
    // fails if the data folder already exists, so the ASSERT guards that precondition.
    QDir().mkpath(QFileInfo(Data.chopped(1)).path());
    QFile Blocker(Data.chopped(1));
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    Blocker.close();
    User.Log.clear();
    for (int Interval = 0; Interval < 3; ++Interval) {
        // Calls the timer's handler directly instead of waiting for the interval. Each call fails,
        // yet the timer must stay active.
        Window->BackupTimerTimer();
        EXPECT_TRUE(Window->BackupTimerActive());
    }
    // Three failures but one message: repeats are kept quiet so that the user is not disturbed at
    // every interval.
    EXPECT_EQ(User.Log.filter(u"error: "_s).size(), 1) << User.Log.join(u'\n').toStdString();
    // With the obstacle gone and the folder in place, the next tick must write the copy without
    // any restart of the timer.
    Blocker.remove();
    QDir().mkpath(Data);
    Window->BackupTimerTimer();
    EXPECT_TRUE(QFile::exists(Window->Project()->SafetyCopyFileName()));
}

} // namespace

namespace {

TEST_F(DocumentFormTest, NewPreferencesReachEveryWindowAndARecalculationRequestIsMetOnce)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    TDocumentForm* First = CreateDocumentForm();
    First->NewProject();
    // The first window is occupied by now, so this call opens the second.
    First->NewProject();
    ASSERT_EQ(DocumentWindows().size(), 2u);
    Preferences.SetBackupInterval(0);
    // Changing how discounts count affects calculated amounts, so the preferences now ask for a
    // recalculation.
    Preferences.SetOptionIgnoreDiscount(true);
    ASSERT_TRUE(Preferences.NeedsRecalculation());
    for (TDocumentForm* Window : DocumentWindows()) {
        // Makes every project dirty, so that a recalculation can be seen by the flag being
        // cleared.
        Window->Project()->Invalidate(true);
        ASSERT_TRUE(Window->Project()->GetIsDirty());
    }

    ApplyPreferencesToAllWindows();
    // The request is cleared after it has served all windows; clearing it after the first would
    // leave the others dirty.
    EXPECT_FALSE(Preferences.NeedsRecalculation());
    for (TDocumentForm* Window : DocumentWindows()) {
        EXPECT_FALSE(Window->BackupTimerActive());
        EXPECT_FALSE(Window->Project()->GetIsDirty());
        EXPECT_EQ(Window->StatusPanels().ApplicationStatusPanel()->text(), u"Rabatter ignoreres"_s);
        // Dirty once more, so that the second call, which has no request to meet, can be seen to
        // leave the projects alone.
        Window->Project()->Invalidate(true);
    }

    // Without a request nothing is recalculated; the interval applies again.
    Preferences.SetBackupInterval(5);
    ApplyPreferencesToAllWindows();
    for (TDocumentForm* Window : DocumentWindows()) {
        EXPECT_TRUE(Window->BackupTimerActive());
        EXPECT_TRUE(Window->Project()->GetIsDirty());
    }
}

} // namespace

namespace {

TEST_F(DocumentFormTest, TheExplorersWidthGoesToTheViewSettingsWhenTheUserMovesTheSplitter)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->resize(800, 500);
    Window->show();
    Window->NewProject();
    auto* Splitter = Window->ProjectView()->findChild<QSplitter*>(u"Splitter"_s);
    ASSERT_TRUE(Splitter);
    // setSizes does not emit splitterMoved, so the signal a drag would send is emitted by hand.
    Splitter->setSizes({260, 500});
    emit Splitter->splitterMoved(260, 1);
    // Compared with the actual width and not with 260, because the splitter may adjust the sizes
    // it is asked for.
    EXPECT_EQ(GlobalObjects().GetPreferences().GetViewSettings().GetProjectExplorerWidth(),
              Window->ProjectView()->Explorer()->width());
    EXPECT_NE(Window->ProjectView()->Explorer()->width(), 200);
}

} // namespace

namespace {

TEST_F(DocumentFormTest, AChangedSubjectShowsOnEveryPageOfEveryWindow)
{
    TDocumentForm* First = CreateDocumentForm();
    First->NewProject();
    First->NewProject();
    // Every window's views are made invalid first, so that a valid one afterwards proves that the
    // notification reached that window.
    for (TDocumentForm* Window : DocumentWindows())
        Window->ProjectView()->InvalidateViews(false);
    TAbacusSubjectNotifiers::Instance().NotifyViews();
    // Lets work that the notification may have queued run before the views are checked.
    QCoreApplication::processEvents();
    for (TDocumentForm* Window : DocumentWindows())
        EXPECT_TRUE(Window->ProjectView()->ActiveView()->Valid());
}

} // namespace

namespace {

TEST_F(DocumentFormTest, AWindowShowsOnlyTheFileOfExactlyItsName)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->NewProject();
    Window->SaveProjectAs(PathOf(u"Hus.prj"_s), DefaultProjectFiler());
    EXPECT_EQ(FindDocumentWindow(PathOf(u"Hus.prj"_s)), Window);
    // Path.path() with /ny/../ in it names the same file once the path is cleaned, even though no
    // folder ny was created.
    EXPECT_EQ(FindDocumentWindow(Folder.path() + u"/ny/../Hus.prj"_s), Window);
    // A name that differs in case alone counts as another file.
    EXPECT_EQ(FindDocumentWindow(PathOf(u"hus.prj"_s)), nullptr);
}

} // namespace

namespace {

// The keys that the explorer, the window and the pages share go to the pane with the focus.
TEST_F(DocumentFormTest, ThePagesKeysBelongToThePageThatHasTheFocus)
{
    const TDemoCatalogueState Catalogue;
    RegisterSummaryClasses();
    TFactorCalculationAgent::Install();
    // Installed before the window is created. The test later asks it directly through ActionFor,
    // so no key presses have to be simulated.
    TShortcutArbiter::Install();
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    Window->NewProject();
    TProjectViewForm& View = *Window->ProjectView();
    // Hides the fixture's temporary directory of the same name for the rest of this test.
    auto Folder = InstantCreate<TFolder>();
    Window->Project()->Add(Folder.get());
    // The folder was added after the project got its tree, so the tree is rebuilt before the
    // folder's node is looked up and selected.
    View.BuildTree();
    View.Explorer()->setCurrentItem(View.TreeNodeOf(Folder.get()));
    auto* Totals = View.findChild<TNodeTotalViewForm*>();
    ASSERT_TRUE(Totals);
    View.DetailPages()->setCurrentIndex(View.PageOf(Totals));
    // A rate of the folder's own on a cost row: every rate command of the page applies.
    Totals->SetEditMode(true);
    TInstantExposer& Rows = Totals->TotalExposer();
    int Cost = 0;
    // Looks for the first detail row at cost level. The bound is tested before ItemAt is called;
    // if there is no such row, Cost ends equal to the record count and the ASSERT below stops the
    // test.
    while (Cost < Rows.RecordCount() && !(Totals->ItemAt(Cost)->Kind() == TFactorTotalItem::ikDetail &&
                                          Totals->ItemAt(Cost)->Level() == lvCost))
        ++Cost;
    ASSERT_LT(Cost, Rows.RecordCount());
    // Computes the index anew at each call, since a model index should not be kept across a change
    // of the model such as the setData below.
    const auto Rate = [Totals, Cost] {
        TTrenqoDBGrid& Grid = *Totals->TotalGrid();
        return Grid.NodeOfRecord(Cost, Grid.SectionOf(Grid.ColumnByField(u"ArticleRate"_s)));
    };
    ASSERT_TRUE(Rows.setData(Rate(), u"7"_s));
    // Reactions to the new rate run before the cell is made current, so the selection is not
    // overtaken by a late refresh.
    QCoreApplication::processEvents();
    Totals->TotalGrid()->setCurrentIndex(Rate());
    // Both the page and the view around it refresh their actions, because the cases below compare
    // actions from either side.
    Totals->UpdateActions();
    View.UpdateActions();

    struct TCase
    {
        QKeySequence Key;
        QWidget* Focus;
        QAction* Expected;
    };
    // Insert appears twice with different expectations, so the focus widget must decide. Deleting
    // uses the plain key in the grid, but Ctrl+Delete in the explorer.
    const TCase Cases[] = {
        {Qt::Key_Insert, View.Explorer(), View.FolderInsertAction},
        {Qt::Key_Insert, Totals->TotalGrid(), Totals->TotalAddAction()},
        {Qt::Key_Delete, Totals->TotalGrid(), Totals->TotalRemoveAction()},
        {Qt::CTRL | Qt::Key_Delete, View.Explorer(), View.EditDeleteAction},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Key.toString().toStdString() + " in " + Case.Focus->objectName().toStdString());
        QAction* Found = TShortcutArbiter::ActionFor(Case.Key, Case.Focus);
        EXPECT_EQ(Found, Case.Expected) << (Found ? Found->text().toStdString() : "none");
    }

    // The piecework page's Insert adds a user row while its grid has the focus.
    auto* Piecework = View.findChild<TNodePieceworkViewForm*>();
    ASSERT_TRUE(Piecework);
    View.DetailPages()->setCurrentIndex(View.PageOf(Piecework));
    // The page was just selected; its rows and then its actions are brought up to date before the
    // arbiter is asked.
    Piecework->Refresh();
    Piecework->UpdateActions();
    EXPECT_EQ(TShortcutArbiter::ActionFor(Qt::Key_Insert, Piecework->ItemsGrid()),
              Piecework->AddCustomPieceworkItemAction());
    // Switching the page changes nothing for the explorer, which still gets its own action for
    // Insert.
    EXPECT_EQ(TShortcutArbiter::ActionFor(Qt::Key_Insert, View.Explorer()), View.FolderInsertAction);
}

} // namespace
