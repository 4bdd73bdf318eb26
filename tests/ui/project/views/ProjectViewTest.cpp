/*
 * Drives the project window on a small folder tree and checks that explorer, model, title, actions
 * and hosted pages stay in step. A test sets the explorer's current item or calls a command
 * directly, then compares the folders' parents and order with the captions read back from the
 * explorer. The enabled state of actions is read after UpdateActions, and an answer to a question
 * or dialog is prepared before the command that opens it. Nodes added straight to the model need
 * BuildTree or RefreshTreeNode before the explorer is asked about them. Clipboard content is
 * shared through the global objects, so it is cleared between tests.
 */
#include "ui/project/views/ViewFixture.h"

#include "ui/project/dialogs/DemoCatalogueState.h"

#include "ui/project/views/ProjectView.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"
#include "ui/project/dialogs/FolderDelegateEditForm.h"
#include "ui/project/dialogs/FolderEditForms.h"

#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ExplorerImages.h"
#include "ui/project/views/NodeView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A project "Tilbud" with the folders A (holding a line and the folder A1) and B.
class ProjectViewTest : public ViewFixture
{
protected:
    // The nodes are put together before SetProject, so the explorer holds them from the start and
    // the tests need no BuildTree of their own. The order of adding fixes the indexes: A is node 0
    // of the project and B node 1, while A holds A1 at 0 and the line at 1.
    void SetUp() override
    {
        ViewFixture::SetUp();
        Project->SetText(u"Tilbud"_s);
        Folder->SetText(u"A"_s);
        A1 = InstantCreate<TFolder>();
        A1->SetText(u"A1"_s);
        Folder->Add(A1.get());
        Line = InstantCreate<TLine>();
        Folder->Add(Line.get());
        B = InstantCreate<TFolder>();
        B->SetText(u"B"_s);
        Project->Add(B.get());
        View = std::make_unique<TProjectViewForm>();
        View->SetProject(Project);
        View->show();
    }
    // The view goes first, while the project and the global objects it works on still exist. The
    // clipboard outlives the view, so a folder cut in one test would otherwise still be there to
    // paste in the next.
    void TearDown() override
    {
        View.reset();
        GlobalObjects().GetClipboard().Clear();
        ViewFixture::TearDown();
    }
    // Goes through the explorer's current item as a user's click does, so the view's own reaction
    // to a new selection is tested too. The tree node is looked up on each call because a rebuilt
    // branch replaces its tree nodes.
    void Select(TAbacusNode* Node) { View->Explorer()->setCurrentItem(View->TreeNodeOf(Node)); }
    // The explorer's captions in tree order, indented by depth.
    QStringList Tree() const
    {
        QStringList Captions;
        // The iterator visits a parent before its children and includes those in closed branches,
        // so the result does not depend on what is expanded.
        for (QTreeWidgetItemIterator It(View->Explorer()); *It; ++It) {
            int Depth = 0;
            // Depth counts the parents above the tree node: none for the project, two for A1,
            // which therefore gets four spaces before its caption.
            for (QTreeWidgetItem* P = (*It)->parent(); P; P = P->parent())
                ++Depth;
            Captions << QString(Depth * 2, u' ') + (*It)->text(0);
        }
        return Captions;
    }

    // Held by the fixture so that a node can still be asked for its parent after a command has
    // taken it out of the project.
    TInstantPtr<TFolder> A1;
    TInstantPtr<TFolder> B;
    TInstantPtr<TLine> Line;
    std::unique_ptr<TProjectViewForm> View;
    // Takes answers in advance through AnswerConfirm and logs each question as "confirm: " and its
    // text.
    TScriptedInteraction User;
};

TEST_F(ProjectViewTest, TheExplorerShowsTheFoldersAndTheSelectionInTheTitle)
{
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  A"_s, u"    A1"_s, u"  B"_s}));
    // Nothing has been selected yet: a newly shown project starts with its root as the selection.
    EXPECT_EQ(View->SelectedNode(), Project.get());
    Select(B.get());
    EXPECT_EQ(View->SelectedFolder(), B.get());
    EXPECT_TRUE(View->TitleLabel()->text().endsWith(u"B"_s)) << View->TitleLabel()->text().toStdString();
}

// The root is selected at first, so adding works but inserting does not: a folder inserted before
// the root would have to stand beside it.
TEST_F(ProjectViewTest, NewFoldersGoAtTheEndOrBeforeTheSelectionButNotBesideTheRoot)
{
    View->UpdateActions();
    EXPECT_FALSE(View->FolderInsertAction->isEnabled());
    EXPECT_FALSE(View->EditDeleteAction->isEnabled());
    EXPECT_FALSE(View->EditCutAction->isEnabled());
    View->FolderAddActionExecute();
    // A and B were there already, so the new folder lands at index 2 and becomes the selection.
    EXPECT_EQ(Project->GetNodeCount(), 3);
    EXPECT_EQ(Project->GetNodes(2)->GetText(), u"Ny mappe"_s);
    EXPECT_EQ(View->SelectedNode(), Project->GetNodes(2));

    Select(B.get());
    View->UpdateActions();
    EXPECT_TRUE(View->FolderInsertAction->isEnabled());
    View->FolderInsertActionExecute();
    // Inserting before B takes index 1 and moves B to 2; the folder added earlier now stands at 3.
    EXPECT_EQ(Project->GetNodes(1)->GetText(), u"Ny mappe"_s);
    EXPECT_EQ(Project->GetNodes(2), B.get());
    EXPECT_EQ(Tree(),
              (QStringList{u"Tilbud"_s, u"  A"_s, u"    A1"_s, u"  Ny mappe"_s, u"  B"_s, u"  Ny mappe"_s}));
}

// The same command runs twice. Refused, it leaves both folders and the selection on A, so the
// second run asks about A again without a new Select; agreed to, it takes A and the A1 below it
// out of the tree.
TEST_F(ProjectViewTest, DeletingAsksWithNoAsTheDefault)
{
    Select(Folder.get());
    User.AnswerConfirm(false);
    View->EditDeleteActionExecute();
    EXPECT_EQ(Project->GetNodeCount(), 2);
    User.AnswerConfirm(true);
    View->EditDeleteActionExecute();
    EXPECT_EQ(Project->GetNodeCount(), 1);
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  B"_s}));
    EXPECT_EQ(User.Log.filter(u"confirm"_s), (QStringList(2, u"confirm: Slet \"A\"?"_s)));
}

TEST_F(ProjectViewTest, ACutFolderMovesWithItsLinesAndACopyPastesAsOftenAsWanted)
{
    Select(Folder.get());
    View->EditCutActionExecute();
    Select(B.get());
    View->EditPasteActionExecute();
    ASSERT_EQ(Project->GetNodeCount(), 1);
    ASSERT_EQ(B->GetNodeCount(), 1);
    // Compared by pointer: a cut and paste moves the folder object itself, and its line and A1
    // come along as its children.
    EXPECT_EQ(B->GetNodes(0), Folder.get());
    EXPECT_EQ(Line->GetParent(), Folder.get());
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  B"_s, u"    A"_s, u"      A1"_s}));

    Select(A1.get());
    View->EditCopyActionExecute();
    Select(Project.get());
    // Both copies land directly below the project, which shows that pasting neither moves the
    // selection to the new folder nor empties the clipboard after a copy.
    View->EditPasteActionExecute();
    View->EditPasteActionExecute();
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  B"_s, u"    A"_s, u"      A1"_s, u"  A1"_s, u"  A1"_s}));
    // Each paste makes a folder of its own: neither is the copied A1, and the two differ from each
    // other.
    EXPECT_NE(Project->GetNodes(1), A1.get());
    EXPECT_NE(Project->GetNodes(1), Project->GetNodes(2));
}

// The cut is made on the page and the paste in the explorer, so both must use one clipboard. The
// explorer has to drop A1 below A although its own cut command never ran.
TEST_F(ProjectViewTest, AFolderCutOnTheContentPageLeavesItsBranchWhenPastedElsewhere)
{
    TNodeContentViewForm* Content = AttachContentPage(*View);
    Select(Folder.get());
    Content->GoToNode(A1.get());
    Content->EditCutActionExecute();
    Select(B.get());
    View->EditPasteActionExecute();
    EXPECT_EQ(A1->GetParent(), B.get());
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  A"_s, u"  B"_s, u"    A1"_s}));
}

TEST_F(ProjectViewTest, ARebuiltBranchOpensTheFoldersBelowItThatWereOpen)
{
    // A1 and B each get a child, A1x and Bx, so that both have a branch that can be open or
    // closed.
    for (TFolder* Parent : {A1.get(), B.get()}) {
        TInstantPtr<TFolder> Child = InstantCreate<TFolder>();
        Child->SetText(Parent->GetText() + u"x"_s);
        Parent->Add(Child.get());
    }
    View->BuildTree();
    View->TreeNodeOf(Folder.get())->setExpanded(true);
    View->TreeNodeOf(A1.get())->setExpanded(true);
    // Refreshing from the root replaces the whole tree below it, so the open state has to be
    // carried over by node and not by tree node. B was never opened and must not open now.
    View->RefreshTreeNode(true, View->TreeNodeOf(Project.get()));
    for (const auto& [Node, Open] : {std::pair<TAbacusNode*, bool>{Project.get(), true},
                                     {Folder.get(), true},
                                     {A1.get(), true},
                                     {B.get(), false}})
        EXPECT_EQ(View->TreeNodeOf(Node)->isExpanded(), Open) << Node->Caption().toStdString();
}

TEST_F(ProjectViewTest, ACutFolderIsPastedNeitherIntoItselfNorBelowItself)
{
    Select(Folder.get());
    View->EditCutActionExecute();
    for (const auto& [Target, Possible] : {std::pair<TAbacusNode*, bool>{Folder.get(), false},
                                           {A1.get(), false},
                                           {Project.get(), true},
                                           {B.get(), true}}) {
        Select(Target);
        View->UpdateActions();
        EXPECT_EQ(View->EditPasteAction->isEnabled(), Possible) << Target->Caption().toStdString();
    }
    // The command is called directly, past its disabled action, so it must itself refuse to paste
    // A below its own child. Otherwise A and A1 would each hold the other.
    Select(A1.get());
    View->EditPasteActionExecute();
    EXPECT_EQ(Folder->GetParent(), Project.get());
    EXPECT_EQ(A1->GetParent(), Folder.get());
}

// The cut folder is deleted while it waits on the clipboard. Afterwards the paste action is
// disabled, and the command called directly adds nothing to B.
TEST_F(ProjectViewTest, ADeletedFolderLeavesTheClipboard)
{
    Select(Folder.get());
    View->EditCutActionExecute();
    User.AnswerConfirm(true);
    View->EditDeleteActionExecute();
    Select(B.get());
    View->UpdateActions();
    EXPECT_FALSE(View->EditPasteAction->isEnabled());
    View->EditPasteActionExecute();
    EXPECT_EQ(B->GetNodeCount(), 0);
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  B"_s}));
}

TEST_F(ProjectViewTest, ARenamedTreeNodeRenamesItsFolder)
{
    // Setting the text of the tree node stands for an edit in the explorer; the view has to write
    // the new caption back to the folder.
    QTreeWidgetItem* TreeNode = View->TreeNodeOf(B.get());
    TreeNode->setText(0, u"Køkken"_s);
    EXPECT_EQ(B->GetText(), u"Køkken"_s);
}

// A page that records what its host asks of it.
class THostedView : public TNodeViewForm
{
public:
    int Refreshes = 0;
    // The page keeps the user: neither another node nor another page.
    bool Keep = false;
    // The host asks this before it shows another node or another page. On false it returns to the
    // old selection or tab.
    bool CanLeave() override { return !Keep; }

protected:
    void DoRefresh(TLapTimer&) override { ++Refreshes; }
};

TEST_F(ProjectViewTest, HostedPagesShowTheSelectedFolderAndReachTheExplorer)
{
    auto* Page = new THostedView;
    View->AttachView(Page, u"Indhold"_s);
    EXPECT_EQ(View->DetailPages()->count(), 1);
    EXPECT_EQ(View->ActiveView(), Page);
    EXPECT_TRUE(Page->IsActive());

    Select(B.get());
    EXPECT_EQ(Page->Node(), B.get());
    EXPECT_TRUE(Page->Valid());
    B->SetText(u"Bad"_s);
    // The page reports its own change, and the explorer must then show the folder's new text.
    Page->OnChanged(*Page);
    EXPECT_EQ(View->TreeNodeOf(B.get())->text(0), u"Bad"_s);
    // The request travels from the page to its host and back: the host marks its pages as
    // outdated, this one included.
    Page->RequestInvalidateAll();
    EXPECT_FALSE(Page->Valid());
    Page->GotoNode(A1.get());
    EXPECT_EQ(View->SelectedNode(), A1.get());
}

// A refused change must be undone everywhere: the selection, the title and the page go back to B,
// and the active page stays the first.
TEST_F(ProjectViewTest, APageThatKeepsTheUserHoldsItsNodeAndItsTab)
{
    auto* First = new THostedView;
    auto* Second = new THostedView;
    View->AttachView(First, u"Overblik"_s);
    View->AttachView(Second, u"Indhold"_s);
    Select(B.get());
    ASSERT_EQ(First->Node(), B.get());
    First->Keep = true;
    Select(A1.get());
    EXPECT_EQ(View->SelectedNode(), B.get());
    EXPECT_EQ(View->TitleLabel()->text(), u"B"_s);
    EXPECT_EQ(First->Node(), B.get());
    View->DetailPages()->setCurrentIndex(1);
    EXPECT_EQ(View->ActiveView(), First);

    First->Keep = false;
    // The same call now succeeds. Setting a tab index that is already current does nothing, so the
    // refused attempt must have put the first tab back.
    View->DetailPages()->setCurrentIndex(1);
    EXPECT_EQ(View->ActiveView(), Second);
    // The second page gets the current node when it becomes active, and it follows the selection
    // from then on.
    EXPECT_EQ(Second->Node(), B.get());
    Select(A1.get());
    EXPECT_EQ(Second->Node(), A1.get());
}

TEST_F(ProjectViewTest, GoingToALineSelectsItsFolderAndPlacesTheContentCursorOnIt)
{
    auto* Other = new THostedView;
    View->AttachView(Other, u"Overblik"_s);
    TNodeContentViewForm* Content = AttachContentPage(*View);
    // With all branches closed, reaching A1 later has to open A as well.
    View->CollapseAllActionExecute();
    Select(B.get());
    ASSERT_EQ(View->ActiveView(), Other);
    // The line has no tree node of its own, so its folder A is selected instead. The view also
    // changes to the content page, where the line can be shown under the cursor.
    Other->GotoNode(Line.get());
    EXPECT_EQ(View->SelectedNode(), Folder.get());
    EXPECT_EQ(View->ActiveView(), Content);
    EXPECT_EQ(Content->Node(), Folder.get());
    EXPECT_EQ(Content->CurrentNode(), Line.get());
    Other->GotoNode(A1.get());
    EXPECT_EQ(View->SelectedNode(), A1.get());
    EXPECT_TRUE(View->TreeNodeOf(Folder.get())->isExpanded());
    // A folder that is not in the project has no tree node, so SelectNode answers false.
    EXPECT_FALSE(View->SelectNode(InstantCreate<TFolder>().get()));
}

TEST_F(ProjectViewTest, BrowseModeShowsOnlyTheContentPageReadOnlyWithPlainPictures)
{
    auto* Other = new THostedView;
    View->AttachView(Other, u"Overblik"_s);
    TNodeContentViewForm* Content = AttachContentPage(*View);
    // The kind is set directly on the model, so the tree is rebuilt to give B the offer picture,
    // 4. That makes the change to the plain picture 0 visible in browse mode.
    B->SetFolderKind(TFolder::fkOffer);
    View->BuildTree();
    const auto Image = [this](TAbacusNode* Node) {
        return View->TreeNodeOf(Node)->data(0, TProjectViewForm::ImageIndexRole).toInt();
    };
    ASSERT_EQ(Image(B.get()), 4);

    View->SetBrowseMode(true);
    EXPECT_FALSE(View->DetailPages()->isTabVisible(0));
    EXPECT_TRUE(View->DetailPages()->isTabVisible(1));
    EXPECT_EQ(View->ActiveView(), Content);
    EXPECT_TRUE(Content->GetReadOnly());
    // Only the content page is made read-only; the other page is merely hidden.
    EXPECT_FALSE(Other->GetReadOnly());
    EXPECT_TRUE(Content->TopPanel()->isHidden());
    EXPECT_FALSE(Content->GridFieldChooserAction()->isVisible());
    EXPECT_TRUE(View->TitleLabel()->isHidden());
    for (TAbacusNode* Node : std::initializer_list<TAbacusNode*>{Project.get(), Folder.get(), B.get()})
        EXPECT_EQ(Image(Node), 0);

    View->SetBrowseMode(false);
    EXPECT_TRUE(View->DetailPages()->isTabVisible(0));
    // Leaving browse mode also brings back the page that was active before it.
    EXPECT_EQ(View->ActiveView(), Other);
    EXPECT_FALSE(Content->GetReadOnly());
    EXPECT_FALSE(Content->TopPanel()->isHidden());
    EXPECT_FALSE(View->TitleLabel()->isHidden());
    EXPECT_EQ(Image(B.get()), 4);
}

TEST_F(ProjectViewTest, ReadOnlyLeavesOnlyTheCommandsThatChangeNothing)
{
    auto* Page = new THostedView;
    View->AttachView(Page, u"Indhold"_s);
    View->SetReadOnly(true);
    EXPECT_TRUE(Page->GetReadOnly());
    EXPECT_TRUE(View->Explorer()->ReadOnly());
    EXPECT_FALSE(View->Explorer()->MultiSelect());
    Select(A1.get());
    // Copying first gives the clipboard something to paste. The paste action is then disabled
    // because of read-only mode and not for want of content, as its return further down confirms.
    View->EditCopyActionExecute();
    View->UpdateActions();
    for (QAction* Action : {View->FolderAddAction, View->FolderInsertAction, View->EditCutAction,
                            View->EditDeleteAction, View->EditPasteAction, View->NodeRenameAction,
                            View->NodeFreezeAction, View->NodeCleanUpAction, View->NodePublishAction})
        EXPECT_FALSE(Action->isEnabled()) << Action->text().toStdString();
    for (QAction* Action : {View->EditCopyAction, View->ExpandAllAction, View->NodePropertiesAction})
        EXPECT_TRUE(Action->isEnabled()) << Action->text().toStdString();

    View->SetReadOnly(false);
    View->UpdateActions();
    EXPECT_TRUE(View->EditPasteAction->isEnabled());
    EXPECT_TRUE(View->NodePublishAction->isEnabled());
    EXPECT_TRUE(View->Explorer()->MultiSelect());
}

// By itself a Qt item view answers Ctrl+C by copying the current item's text and Ctrl+A by
// selecting everything. Here the text put on the clipboard beforehand must survive and the two
// selected folders must stay two.
TEST_F(ProjectViewTest, CtrlKeysInTheExplorerAreLeftToItsCommands)
{
    QGuiApplication::clipboard()->setText(u"vorher"_s);
    View->Explorer()->setFocus();
    Select(Folder.get());
    // Adds B to the selection while A stays current; with two folders selected the copy action is
    // disabled.
    View->TreeNodeOf(B.get())->setSelected(true);
    View->UpdateActions();
    ASSERT_FALSE(View->EditCopyAction->isEnabled());
    // Sent as they reach the tree when no enabled command took them.
    for (const Qt::Key Key : {Qt::Key_C, Qt::Key_A}) {
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::ControlModifier);
        QCoreApplication::sendEvent(View->Explorer(), &Press);
    }
    // The application takes the held modifier keys from the last key pressed: none any more.
    QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(View->Explorer(), &Escape);
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"vorher"_s);
    EXPECT_EQ(View->Explorer()->selectedItems().size(), 2);
}

TEST_F(ProjectViewTest, HiddenNodeActionsLeaveTheClipboardAndTheTreeCommands)
{
    View->SetHideNodeActions(true);
    // Attached after the setting was made, the page must take it over; further down, the page
    // already attached must follow the change back.
    TNodeContentViewForm* Content = AttachContentPage(*View);
    EXPECT_FALSE(Content->ShowNodeActions());
    for (QAction* Action :
         {View->FolderAddAction, View->FolderInsertAction, View->EditDeleteAction, View->NodeRenameAction,
          View->NodeFindAction, View->NodeReplaceAction, View->NodeFreezeAction, View->NodeSendToFileAction,
          View->NodeSendToWebAction, View->NodePublishAction, View->NodePropertiesAction})
        EXPECT_FALSE(Action->isVisible()) << Action->text().toStdString();
    for (QAction* Action : {View->EditCutAction, View->EditCopyAction, View->ExpandAllAction})
        EXPECT_TRUE(Action->isVisible()) << Action->text().toStdString();
    Select(A1.get());
    View->UpdateActions();
    QStringList Shown;
    // A submenu whose commands are all hidden must disappear too, or the menu would offer empty
    // entries.
    for (QAction* Item : View->ExplorerMenu()->actions())
        if (Item->menu() && Item->isVisible())
            Shown << Item->text();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u", "_s).toStdString();
    View->SetHideNodeActions(false);
    EXPECT_TRUE(Content->ShowNodeActions());
    View->UpdateActions();
    for (QAction* Item : View->ExplorerMenu()->actions())
        if (Item->menu() && Item->isVisible())
            Shown << Item->text();
    EXPECT_EQ(Shown, (QStringList{u"Om&dan"_s, u"&Send til"_s}));
}

} // namespace

namespace {

// Adds the folder edit forms and the factor calculation agent to the same project, so that the
// properties command can open real dialogs.
class ExplorerPropertiesTest : public ProjectViewTest
{
protected:
    void SetUp() override
    {
        ProjectViewTest::SetUp();
        RegisterFolderEditForms();
        TFactorCalculationAgent::Install();
    }
    // The next form edits several folders together and makes them all offers.
    static void ConfirmOfferKindForAll()
    {
        // Has to be set up before the command that opens the form, since a modal form does not
        // return until it is closed.
        WhenModal([](QWidget& Modal) {
            auto* Form = qobject_cast<TFolderDelegateEditForm*>(&Modal);
            ASSERT_TRUE(Form);
            Form->FolderKindEdit->setCurrentIndex(TFolder::fkOffer);
            // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so
            // the signal is sent by hand to make the form take note of the new kind.
            Q_EMIT Form->FolderKindEdit->activated(TFolder::fkOffer);
            Form->OkButton()->click();
        });
    }
};

TEST_F(ExplorerPropertiesTest, OneFolderOpensInItsFormAndTheExplorerShowsTheChange)
{
    Select(A1.get());
    View->UpdateActions();
    // Triggering a disabled action does nothing, so the form would never open and the handler
    // would be left waiting.
    ASSERT_TRUE(View->NodePropertiesAction->isEnabled());
    WhenModal([](QWidget& Modal) {
        auto* Form = qobject_cast<TFolderEditForm*>(&Modal);
        ASSERT_TRUE(Form);
        Form->TextEdit->setText(u"Bad"_s);
        Form->OkButton()->click();
    });
    View->NodePropertiesAction->trigger();
    EXPECT_EQ(A1->GetText(), u"Bad"_s);
    EXPECT_EQ(View->TreeNodeOf(A1.get())->text(0), u"Bad"_s);
    EXPECT_EQ(View->TitleLabel()->text(), u"Bad"_s);
}

TEST_F(ExplorerPropertiesTest, SeveralFoldersAreEditedTogetherAndTakeTheNewKind)
{
    // Making A current replaces the old selection, and B is then added to it. A1 is below A but
    // not selected, so it must keep the standard kind.
    View->Explorer()->setCurrentItem(View->TreeNodeOf(Folder.get()));
    View->TreeNodeOf(B.get())->setSelected(true);
    ASSERT_EQ(View->Explorer()->selectedItems().size(), 2);
    ConfirmOfferKindForAll();
    View->NodePropertiesActionExecute();
    EXPECT_EQ(Folder->FolderKind(), TFolder::fkOffer);
    EXPECT_EQ(B->FolderKind(), TFolder::fkOffer);
    EXPECT_EQ(A1->FolderKind(), TFolder::fkStandard);
}

TEST_F(ExplorerPropertiesTest, AFolderEditedTogetherWithItsChildKeepsTheExplorerWhole)
{
    // The parent's branch is rebuilt first: the child's tree node it held is gone by then.
    View->Explorer()->setCurrentItem(View->TreeNodeOf(Folder.get()));
    View->TreeNodeOf(A1.get())->setSelected(true);
    ConfirmOfferKindForAll();
    View->NodePropertiesActionExecute();
    EXPECT_EQ(A1->FolderKind(), TFolder::fkOffer);
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  A"_s, u"    A1"_s, u"  B"_s}));
    // The tree node is looked up again after the rebuild and must already carry the offer picture.
    EXPECT_EQ(View->TreeNodeOf(A1.get())->data(0, TProjectViewForm::ImageIndexRole).toInt(), 4);
}

} // namespace

namespace {

TEST_F(ProjectViewTest, EachFolderShowsThePictureOfItsKindAndFactors)
{
    TInstantPtr<TFolder> Offer = InstantCreate<TFolder>();
    Offer->SetFolderKind(TFolder::fkOffer);
    B->Add(Offer.get());
    A1->SetLabourHourPrice(500);
    View->BuildTree();
    // A plain folder shows picture 0, one with a labour hour price of its own 2, and an offer 4.
    const std::pair<TAbacusNode*, int> Cases[] = {{Folder.get(), 0}, {A1.get(), 2}, {Offer.get(), 4}};
    for (const auto& [Node, Image] : Cases) {
        QTreeWidgetItem* TreeNode = View->TreeNodeOf(Node);
        ASSERT_TRUE(TreeNode) << Node->Caption().toStdString();
        EXPECT_EQ(TreeNode->data(0, TProjectViewForm::ImageIndexRole).toInt(), Image)
            << Node->Caption().toStdString();
        // Equal cache keys mean that the tree node uses the very icon TExplorerImages hands out,
        // not just one that looks like it.
        EXPECT_EQ(TreeNode->icon(0).cacheKey(), TExplorerImages::Icon(Image).cacheKey());
    }
    // Every row as high as its node asks, pictures of every kind alike.
    View->Explorer()->expandAll();
    for (const auto& [Node, Image] : Cases) {
        const QModelIndex Index = View->Explorer()->indexFromItem(View->TreeNodeOf(Node));
        ASSERT_GT(View->Explorer()->sizeHintForIndex(Index).height(), 0);
        EXPECT_EQ(View->Explorer()->visualRect(Index).height(),
                  View->Explorer()->sizeHintForIndex(Index).height())
            << Node->Caption().toStdString();
    }
    // Selected, a folder is drawn open.
    const QIcon& Closed = TExplorerImages::Icon(0);
    EXPECT_NE(Closed.pixmap(16, QIcon::Normal).toImage(), Closed.pixmap(16, QIcon::Selected).toImage());
}

TEST_F(ProjectViewTest, ADroppedFolderIsCopiedMovedOrLeftAsTheDropMenuSays)
{
    QTreeWidgetItem* Root = View->TreeNodeOf(Project.get());
    TTrenqoTreeView& Explorer = *View->Explorer();
    // Only folders take a drop, and no node goes below itself.
    EXPECT_TRUE(Explorer.DragOverNode(View->TreeNodeOf(B.get()), View->TreeNodeOf(A1.get()), false));
    EXPECT_FALSE(Explorer.DragOverNode(Root, View->TreeNodeOf(B.get()), false));
    const QStringList Before = Tree();

    // The tree moves its own node at the drop, before the user has chosen anything. The choice in
    // the menu then decides whether the model follows or the tree goes back.
    Explorer.DropNode(View->TreeNodeOf(B.get()), View->TreeNodeOf(A1.get()), false);
    EXPECT_TRUE(View->DropMenu()->isVisible());
    View->DropCancelAction->trigger();
    EXPECT_EQ(Tree(), Before) << "the tree's own move is undone";
    EXPECT_EQ(B->GetParent(), Project.get());

    Explorer.DropNode(View->TreeNodeOf(B.get()), View->TreeNodeOf(A1.get()), true);
    View->DropCopyAction->trigger();
    EXPECT_EQ(B->GetParent(), Project.get());
    // A1 now holds a new folder with B's text, while B itself still lies below the project. The
    // move that follows puts B beside its copy, so the tree shows two of them.
    ASSERT_EQ(A1->GetNodeCount(), 1);
    EXPECT_NE(A1->GetNodes(0), B.get());
    EXPECT_EQ(A1->GetNodes(0)->GetText(), u"B"_s);

    Explorer.DropNode(View->TreeNodeOf(B.get()), View->TreeNodeOf(A1.get()), false);
    View->DropMoveAction->trigger();
    EXPECT_EQ(B->GetParent(), A1.get());
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  A"_s, u"    A1"_s, u"      B"_s, u"      B"_s}));

    // A menu closed without a choice leaves everything as it was.
    Explorer.DropNode(View->TreeNodeOf(Folder.get()), Root, false);
    View->DropMenu()->hide();
    // Lets anything the closing menu has put off to the event loop happen before the result is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(Folder->GetParent(), Project.get());
    EXPECT_EQ(Tree().size(), 5);
}

TEST_F(ProjectViewTest, ModuleLinesShowInTheExplorerOnlyWhileTheProjectCalculatesAsItGoes)
{
    // Kept in a named variable so that the catalogue state lasts until the end of the test.
    const TDemoCatalogueState Catalogue;
    TInstantPtr<TLine> Module = InstantCreate<TLine>();
    B->Add(Module.get());
    Module->ChangeSubjectNumber(u"860000000001"_s);
    ASSERT_TRUE(Module->Subject());
    Project->SetAutoCalc(false);
    View->BuildTree();
    EXPECT_EQ(Tree(), (QStringList{u"Tilbud"_s, u"  A"_s, u"    A1"_s, u"  B"_s}));

    Project->SetAutoCalc(true);
    // Refreshing B's branch alone is enough to bring in its module line.
    View->RefreshTreeNode(true, View->TreeNodeOf(B.get()));
    QTreeWidgetItem* TreeNode = View->TreeNodeOf(Module.get());
    ASSERT_TRUE(TreeNode);
    EXPECT_EQ(TreeNode->parent(), View->TreeNodeOf(B.get()));
    // The pictures of lines start at FirstLineImage and advance by two for each step in subject
    // type.
    EXPECT_EQ(TreeNode->data(0, TProjectViewForm::ImageIndexRole).toInt(),
              TExplorerImages::FirstLineImage + 2 * stModule);
    // A free line stays out.
    EXPECT_EQ(Tree().size(), 5);
    // Like a folder, the line opens on the pages; it holds no folders of its own.
    auto* Page = new THostedView;
    View->AttachView(Page, u"Indhold"_s);
    // A folder is copied so that there is something to paste; the paste action is then disabled
    // because of the selected line.
    Select(Folder.get());
    View->EditCopyActionExecute();
    Select(Module.get());
    EXPECT_EQ(Page->Node(), Module.get());
    View->UpdateActions();
    EXPECT_FALSE(View->FolderAddAction->isEnabled());
    EXPECT_FALSE(View->EditPasteAction->isEnabled());
    // Inserting stays possible, since the new folder goes before the line in B and not into it.
    EXPECT_TRUE(View->FolderInsertAction->isEnabled());
}

// A1 gets the number of a stored module, and the command is started from the root, so it has to
// look through the folders below. A refusal leaves A1 where it was.
TEST_F(ProjectViewTest, FoldersNumberedAsStoredModulesBecomeLinesOfThemWhenTheUserAgrees)
{
    const TDemoCatalogueState Catalogue;
    A1->SetNumber(u"860000000001"_s);
    Select(Project.get());
    View->UpdateActions();
    ASSERT_TRUE(View->NodeConvertToModulesAction->isEnabled());
    User.AnswerConfirm(false);
    View->NodeConvertToModulesAction->trigger();
    EXPECT_EQ(A1->GetParent(), Folder.get());

    User.AnswerConfirm(true);
    View->NodeConvertToModulesAction->trigger();
    EXPECT_TRUE(User.Log.contains(u"confirm: Udskift modul-lignende mapper med moduler?"_s));
    EXPECT_EQ(A1->GetParent(), nullptr);
    // A held A1 and a line. The count is still 2 because a new line has taken A1's place at index
    // 0, while A1 itself no longer has a parent.
    ASSERT_EQ(Folder->GetNodeCount(), 2);
    ASSERT_TRUE(InstantCast<TLine>(Folder->GetNodes(0)));
    // The project calculates as it goes, so the explorer shows the module's line.
    EXPECT_EQ(Tree(),
              (QStringList{u"Tilbud"_s, u"  A"_s, u"    "_s + Folder->GetNodes(0)->Caption(), u"  B"_s}));
}

// Converting rebuilds the tree, and the selection falls back from A to the project. The page must
// follow without a new Select and list the project's two folders, A and B.
TEST_F(ProjectViewTest, AfterConvertingTheContentPageShowsTheRebuiltTreesSelection)
{
    const TDemoCatalogueState Catalogue;
    TNodeContentViewForm* Content = AttachContentPage(*View);
    A1->SetNumber(u"860000000001"_s);
    Select(Folder.get());
    ASSERT_EQ(Content->Node(), Folder.get());
    User.AnswerConfirm(true);
    View->NodeConvertToModulesAction->trigger();
    ASSERT_EQ(View->SelectedNode(), Project.get());
    EXPECT_EQ(Content->Node(), Project.get());
    EXPECT_TRUE(Content->Valid());
    EXPECT_EQ(Content->ContentExposer().RecordCount(), 2);
}

} // namespace

TEST_F(ProjectViewTest, TheContentColumnsKeepTheirOrderFromFolderToFolder)
{
    TNodeContentViewForm* Content = AttachContentPage(*View);
    // Walks the columns from left to right as shown, turns each position into its section and
    // leaves out hidden ones, so the list gives the order the user sees.
    const auto Order = [&] {
        QStringList Fields;
        QHeaderView* Header = Content->ContentGrid()->header();
        for (int Visual = 0; Visual < Header->count(); ++Visual)
            if (const int Section = Header->logicalIndex(Visual); !Header->isSectionHidden(Section))
                Fields << Content->ContentGrid()->ColumnAt(Section)->FieldName();
        return Fields;
    };
    // The project is already selected, and selecting it again would change nothing; going by way
    // of B makes the page really show it anew.
    Select(B.get());
    Select(Project.get());
    QApplication::processEvents();
    const QStringList First = Order();
    ASSERT_FALSE(First.isEmpty());
    EXPECT_EQ(First.first(), u"Number"_s);
    // A holds a folder and a line and B is empty, so the order must hold whatever the folder
    // contains.
    for (TAbacusNode* Node : {static_cast<TAbacusNode*>(Folder.get()), static_cast<TAbacusNode*>(B.get())}) {
        Select(Node);
        QApplication::processEvents();
        EXPECT_EQ(Order(), First);
    }
}
