// TProjectViewForm's modes: hidden node actions, read-only and browse mode
// (ui/project/views/ProjectView.h).
#include "ui/project/views/ProjectView.h"

#include "ui/project/views/ContentView.h"
#include "ui/project/views/DescriptionView.h"

#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>

void TProjectViewForm::SetHideNodeActions(bool Value)
{
    if (Value == FHideNodeActions)
        return;
    FHideNodeActions = Value;
    UpdateNodeActions();
}

// Sets the visibility of the form's own node actions and passes the same state to the content
// pages, which are told apart from the other pages by a cast.
void TProjectViewForm::UpdateNodeActions()
{
    for (QAction* Action : {FolderAddAction, FolderInsertAction, EditDeleteAction, NodeRenameAction,
                            NodeFindAction, NodeReplaceAction, NodeFreezeAction, NodeSendToFileAction,
                            NodeSendToWebAction, NodePublishAction, NodePropertiesAction})
        Action->setVisible(!FHideNodeActions);
    for (TNodeViewForm* View : FViews)
        if (auto* Content = qobject_cast<TNodeContentViewForm*>(View))
            Content->SetShowNodeActions(!FHideNodeActions);
}

void TProjectViewForm::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    ReadOnlyChanged();
}

// Applies FReadOnly to the tree and the pages. Selecting several nodes and dragging them are open
// only while the tree can be edited.
void TProjectViewForm::ReadOnlyChanged()
{
    FExplorer->SetReadOnly(FReadOnly);
    FExplorer->SetMultiSelect(!FReadOnly);
    FExplorer->setDragEnabled(!FReadOnly);
    // A content page is read-only when either mode asks for it. With FReadOnly false and
    // FBrowseMode true it stays locked while the other pages open; BrowseModeChanged uses the same
    // rule, so the two modes can be switched in either order.
    for (TNodeViewForm* View : FViews)
        View->SetReadOnly(FReadOnly || (FBrowseMode && qobject_cast<TNodeContentViewForm*>(View)));
}

void TProjectViewForm::SetBrowseMode(bool Value)
{
    if (Value == FBrowseMode)
        return;
    FBrowseMode = Value;
    BrowseModeChanged();
}

void TProjectViewForm::BrowseModeChanged()
{
    FTitleLabel->setVisible(!FBrowseMode);
    TNodeContentViewForm* Shown = nullptr;
    for (TNodeViewForm* View : FViews) {
        auto* Content = qobject_cast<TNodeContentViewForm*>(View);
        const bool Browsed = Content || qobject_cast<TNodeDescriptionViewForm*>(View);
        // Browsing leaves only the content and description tabs visible; outside browse mode every
        // tab is shown.
        FDetailPages->setTabVisible(PageOf(View), !FBrowseMode || Browsed);
        if (!Content)
            continue;
        Shown = Content;
        Content->SetLayoutToolsVisible(!FBrowseMode);
        Content->SetReadOnly(FReadOnly || FBrowseMode);
    }
    // Entering browse mode turns to the content page found last in FViews, since the current tab
    // may just have been hidden. Leaving it returns to the first tab.
    if (FBrowseMode && Shown)
        FDetailPages->setCurrentIndex(PageOf(Shown));
    else if (!FBrowseMode && !FViews.empty())
        FDetailPages->setCurrentIndex(0);
    // Browsing, every node shows the plain folder.
    for (QTreeWidgetItemIterator It(FExplorer); *It; ++It)
        if (TAbacusNode* Node = NodeOf(*It))
            FillTreeNode(*It, Node);
}

// Works on the first content page only. A page that has no node yet is given the project first, so
// that there is something to show subjects of.
void TProjectViewForm::ShowSubjects(int Kind)
{
    for (TNodeViewForm* View : FViews)
        if (auto* Content = qobject_cast<TNodeContentViewForm*>(View)) {
            FDetailPages->setCurrentIndex(PageOf(Content));
            if (!Content->Node())
                Content->SetNode(GetProject());
            Content->ShowSubjects(Kind);
            return;
        }
}

// Selects Node in the tree, or the nearest folder above it that has a tree node, and answers false
// with nothing changed when there is none.
bool TProjectViewForm::SelectNode(TAbacusNode* Node)
{
    QTreeWidgetItem* TreeNode = nullptr;
    // Node itself is tried whatever its type, its ancestors only when they are folders. For a line
    // without a tree node in folder A, the search ends at A.
    for (TAbacusNode* Each = Node; Each && !TreeNode; Each = Each->GetParent())
        if (InstantCast<TFolder>(Each) || Each == Node)
            TreeNode = TreeNodeOf(Each);
    if (!TreeNode)
        return false;
    for (QTreeWidgetItem* Parent = TreeNode->parent(); Parent; Parent = Parent->parent())
        Parent->setExpanded(true);
    // The first content page is brought to the front before the tree selection moves.
    TNodeContentViewForm* Content = nullptr;
    for (auto It = FViews.begin(); It != FViews.end() && !Content; ++It)
        if ((Content = qobject_cast<TNodeContentViewForm*>(*It)))
            FDetailPages->setCurrentIndex(PageOf(Content));
    FExplorer->setCurrentItem(TreeNode);
    FExplorer->scrollToItem(TreeNode);
    // The tree stands on a folder above Node here, so the content page is sent the rest of the
    // way. This comes after setCurrentItem, when the tree is already on that folder.
    if (Content && NodeOf(TreeNode) != Node)
        Content->GoToNode(Node);
    return true;
}
