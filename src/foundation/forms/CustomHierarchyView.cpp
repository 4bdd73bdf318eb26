/*
 * Shows a hierarchy in a tree widget and fills it branch by branch. Changing the root item or its
 * visibility leads to Refresh, which clears the tree and adds the first level; opening a node
 * later goes through TreeViewExpanding to ExpandNode, which swaps the placeholder for real
 * children. A node keeps only the address its item returned from GetData, which serves both to get
 * the item again and to recognise the node in searches. Code that adds or searches children must
 * therefore tell loaded nodes from unloaded ones with IsNodeLoaded.
 */
#include "foundation/forms/CustomHierarchyView.h"

#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCustomHierarchyViewFrame::TCustomHierarchyViewFrame(QWidget* Parent)
    : QWidget(Parent)
    , FTreeView(new TTrenqoTreeView(this))
{
    resize(251, 438);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FTreeView);
    FTreeView->SetShowNodeHint(true);
    FTreeView->setFrameShape(QFrame::NoFrame);
    FTreeView->SetReadOnly(true);
    FTreeView->setIndentation(19);
    FTreeView->OnExpanding = [this](TTrenqoTreeView&, QTreeWidgetItem* Node, bool& Allow) {
        TreeViewExpanding(Node, Allow);
    };
    FTreeView->OnChange = [this](TTrenqoTreeView&, QTreeWidgetItem*) {
        TreeViewChange();
    };
}

void TCustomHierarchyViewFrame::SetRootItem(const THierarchyItemPtr& Item)
{
    if (Item == FRootItem)
        return;
    FRootItem = Item;
    RootItemChanged();
}

void TCustomHierarchyViewFrame::SetShowRootNode(bool Value)
{
    if (Value == FShowRootNode)
        return;
    FShowRootNode = Value;
    Refresh();
}

void TCustomHierarchyViewFrame::RootItemChanged()
{
    // Refresh comes first, so listeners hear of the emptied selection before the new root, and
    // OnRootItemChanged finds the tree already rebuilt.
    Refresh();
    if (OnRootItemChanged)
        OnRootItemChanged(*this);
}

void TCustomHierarchyViewFrame::SelectedItemChanged()
{
    if (OnSelectedItemChanged)
        OnSelectedItemChanged(*this);
}

void TCustomHierarchyViewFrame::GetHierarchyItemFromObject(void*, THierarchyItemPtr&)
{
    throw Exception(u"GetHierarchyItemFromObject not implemented."_s);
}

void TCustomHierarchyViewFrame::Refresh()
{
    FTreeView->setUpdatesEnabled(false);
    // The destructor turns painting on again on every way out, including the early return without
    // a root and an exception from an item.
    struct TUpdate
    {
        TTrenqoTreeView* Tree;
        ~TUpdate() { Tree->setUpdatesEnabled(true); }
    } Update{FTreeView};
    {
        // Signals are silenced so that clearing can't report selection changes while nodes are
        // being deleted; the call after the block reports the change once, when no node is left.
        const QSignalBlocker Blocker(FTreeView);
        FTreeView->clear();
    }
    SelectedItemChanged();
    if (!FRootItem)
        return;
    if (FShowRootNode) {
        QTreeWidgetItem* Root = AddItemNode(nullptr, FRootItem);
        FTreeView->expandItem(Root);
    } else {
        AddChildItems(nullptr, FRootItem);
    }
}

THierarchyItemPtr TCustomHierarchyViewFrame::ItemOfNode(const QTreeWidgetItem* Node)
{
    THierarchyItemPtr Item;
    GetHierarchyItemFromObject(reinterpret_cast<void*>(TTrenqoTreeView::NodeData(Node)), Item);
    return Item;
}

void TCustomHierarchyViewFrame::SetUpNode(QTreeWidgetItem* Node, IHierarchyItem& Item)
{
    qDeleteAll(Node->takeChildren());
    // An item with 3 children gets one placeholder, so IsNodeLoaded gives false; an item with none
    // gets no child and counts as loaded.
    if (Item.GetChildCount() > 0) {
        auto* Placeholder = new QTreeWidgetItem(Node);
        TTrenqoTreeView::SetNodeData(Placeholder, PlaceholderData);
    }
    InitTreeNode(Node);
}

QTreeWidgetItem* TCustomHierarchyViewFrame::AddItemNode(QTreeWidgetItem* ParentNode,
                                                        const THierarchyItemPtr& Item)
{
    // Without loading first, the new node would join the placeholder: with two children the branch
    // would pass as loaded, and its other items would not be fetched on opening.
    if (ParentNode && !IsNodeLoaded(ParentNode))
        ExpandNode(ParentNode);
    QString Text;
    Item->GetText(Text);
    auto* Node =
        ParentNode ? new QTreeWidgetItem(ParentNode, {Text}) : new QTreeWidgetItem(FTreeView, {Text});
    TTrenqoTreeView::SetNodeData(Node, reinterpret_cast<quintptr>(Item->GetData()));
    SetUpNode(Node, *Item);
    // Sorting after each insertion puts the children in caption order, whatever order GetChild
    // gives them in.
    if (ParentNode)
        SortChildrenByCaption(ParentNode);
    return Node;
}

void TCustomHierarchyViewFrame::AddChildItems(QTreeWidgetItem* ParentNode, const THierarchyItemPtr& Item)
{
    const THourglass Hourglass;
    if (!Item)
        return;
    // The node must be emptied before the loop: with the placeholder still there, AddItemNode
    // would take the node for unloaded and call back here through ExpandNode without end.
    if (ParentNode)
        qDeleteAll(ParentNode->takeChildren());
    const int Count = Item->GetChildCount();
    for (int Index = 0; Index < Count; ++Index) {
        THierarchyItemPtr Child;
        Item->GetChild(Index, Child);
        AddItemNode(ParentNode, Child);
    }
}

bool TCustomHierarchyViewFrame::IsNodeLoaded(const QTreeWidgetItem* Node) const
{
    return !(Node->childCount() == 1 && TTrenqoTreeView::NodeData(Node->child(0)) == PlaceholderData);
}

bool TCustomHierarchyViewFrame::ExpandNode(QTreeWidgetItem* Node)
{
    // The result becomes Allow: if the item has lost its children since the placeholder was made,
    // the node ends up empty and its opening is refused.
    AddChildItems(Node, ItemOfNode(Node));
    return Node->childCount() > 0;
}

QTreeWidgetItem* TCustomHierarchyViewFrame::GetSelectedNode() const
{
    return FTreeView->currentItem();
}

void TCustomHierarchyViewFrame::GetSelectedItem(THierarchyItemPtr& Item)
{
    if (QTreeWidgetItem* Node = GetSelectedNode())
        GetHierarchyItemFromObject(reinterpret_cast<void*>(TTrenqoTreeView::NodeData(Node)), Item);
    else
        Item = nullptr;
}

void TCustomHierarchyViewFrame::SelectNode(QTreeWidgetItem* Node)
{
    FTreeView->setCurrentItem(Node);
}

void TCustomHierarchyViewFrame::DeleteNode(QTreeWidgetItem* Node)
{
    // Deleting a tree item also detaches it and deletes its subtree; a null node, as when nothing
    // is selected, is a no-op.
    delete Node;
}

void TCustomHierarchyViewFrame::DeleteSelectedNode()
{
    DeleteNode(GetSelectedNode());
}

void TCustomHierarchyViewFrame::AddToSelected(const THierarchyItemPtr& Item)
{
    // Without a selected node the item's node goes to the top level.
    if (QTreeWidgetItem* Node = FindOrAddChild(GetSelectedNode(), Item))
        SelectNode(Node);
}

QTreeWidgetItem* TCustomHierarchyViewFrame::FindChildNode(QTreeWidgetItem* ParentNode,
                                                          const THierarchyItemPtr& Item, bool Recursive)
{
    if (!ParentNode || !Item || !IsNodeLoaded(ParentNode))
        return nullptr;
    const quintptr Data = reinterpret_cast<quintptr>(Item->GetData());
    for (int I = 0; I < ParentNode->childCount(); ++I) {
        QTreeWidgetItem* Child = ParentNode->child(I);
        if (TTrenqoTreeView::NodeData(Child) == Data)
            return Child;
        // Depth first: a child's loaded subtree is searched before its next sibling.
        if (Recursive && Child->childCount() > 0) {
            if (QTreeWidgetItem* Found = FindChildNode(Child, Item, true))
                return Found;
        }
    }
    return nullptr;
}

QTreeWidgetItem* TCustomHierarchyViewFrame::FindOrAddChild(QTreeWidgetItem* ParentNode,
                                                           const THierarchyItemPtr& Item)
{
    if (!ParentNode) {
        const quintptr Data = reinterpret_cast<quintptr>(Item->GetData());
        for (int I = 0; I < FTreeView->topLevelItemCount(); ++I) {
            if (TTrenqoTreeView::NodeData(FTreeView->topLevelItem(I)) == Data)
                return FTreeView->topLevelItem(I);
        }
        return AddItemNode(nullptr, Item);
    }
    // Loaded before the search, since FindChildNode gives null for an unloaded branch and an
    // existing child would then be added a second time.
    if (!IsNodeLoaded(ParentNode))
        ExpandNode(ParentNode);
    if (QTreeWidgetItem* Found = FindChildNode(ParentNode, Item, false))
        return Found;
    return AddItemNode(ParentNode, Item);
}

void TCustomHierarchyViewFrame::RefreshNode(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    // Noted before the collapse. SetUpNode discards the subtree, so the node is closed and
    // reopened to load its children again; branches that were open further down come back closed.
    const bool Expanded = Node->isExpanded();
    const THierarchyItemPtr Item = ItemOfNode(Node);
    FTreeView->collapseItem(Node);
    SetUpNode(Node, *Item);
    QString Text;
    Item->GetText(Text);
    Node->setText(0, Text);
    if (Expanded)
        FTreeView->expandItem(Node);
}

void TCustomHierarchyViewFrame::RefreshSelectedNode()
{
    RefreshNode(GetSelectedNode());
}

void TCustomHierarchyViewFrame::TreeViewChange()
{
    SelectedItemChanged();
}

void TCustomHierarchyViewFrame::TreeViewExpanding(QTreeWidgetItem* Node, bool& Allow)
{
    // A node already loaded keeps the Allow value passed in and is not fetched again.
    if (!IsNodeLoaded(Node))
        Allow = ExpandNode(Node);
}
