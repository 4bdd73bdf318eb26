/*
 * Shows subject groups as a tree and keeps its open nodes and selection across reloads. Each group
 * is wrapped in a hierarchy item that supplies its caption and children, and GroupOfNode turns a
 * node's data back into the group. A reload saves the state as text keys, removes the nodes,
 * unloads the groups, reads them again and restores the state from the keys. What a node looks
 * like and what a drop does is left to the callbacks set by the owner.
 */
#include "ui/catalogue/SubjectGroupTree.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include <QApplication>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// A group as the hierarchy view asks for it: its caption and the items below it.
class TSubjectGroupItem : public IHierarchyItem
{
public:
    explicit TSubjectGroupItem(TSubjectGroupBase* Group)
        : FGroup(Group)
    {
    }

    void GetText(QString& Text) override { Text = FGroup->Caption(); }
    int GetChildCount() override { return FGroup->GetItemCount(); }
    void GetChild(int Index, THierarchyItemPtr& Item) override
    {
        // The child's wrapper is made only when the view asks for it, so wrapping a group does not
        // walk the groups below it.
        Item = std::make_shared<TSubjectGroupItem>(FGroup->GetItem(Index));
    }
    // UnloadGroups casts this pointer back to TSubjectGroupBase, so it must be exactly that type's
    // address.
    void* GetData() override { return FGroup.get(); }

private:
    TInstantPtr<TSubjectGroupBase> FGroup;
};

// A group as the reloads know it again once it was read anew: its class and Id; a pseudo
// product by its product.
QString GroupKey(TSubjectGroupBase* Group)
{
    auto* Pseudo = InstantCast<TPseudoProduct>(Group);
    // A pseudo product without a product gets an empty Id, so two of these share one key and a
    // search finds the first.
    const QString Id = Pseudo ? (Pseudo->Product() ? Pseudo->Product()->Id() : QString()) : Group->Id();
    return Group->ClassName() + u':' + Id;
}

// The groups of Node's descendants, held.
void CollectGroups(const QTreeWidgetItem* Node, std::vector<TInstantPtr<TSubjectGroupBase>>& Groups)
{
    // Takes each child before its own descendants. Nodes without a group, such as placeholders,
    // add nothing, so only groups that have a node in the tree are collected.
    for (int I = 0; I < Node->childCount(); ++I) {
        if (TSubjectGroupBase* Group = TSubjectGroupTreeViewFrame::GroupOfNode(Node->child(I)))
            Groups.emplace_back(Group);
        CollectGroups(Node->child(I), Groups);
    }
}

void UnloadAll(std::vector<TInstantPtr<TSubjectGroupBase>>& Groups)
{
    // The vector holds the groups while they unload; clearing it afterwards gives up that hold.
    for (const TInstantPtr<TSubjectGroupBase>& Group : Groups)
        Group->Unload();
    Groups.clear();
}

} // namespace

TSubjectGroupTreeViewFrame::TSubjectGroupTreeViewFrame(QWidget* Parent)
    : TCustomHierarchyViewFrame(Parent)
{
    TreeView()->setDragEnabled(true);
    TreeView()->setAcceptDrops(true);
    TreeView()->setDragDropMode(QAbstractItemView::DragDrop);
    // For drags within the tree: both ends must be groups, so empty space and placeholder nodes
    // refuse the drop.
    TreeView()->OnDragOverNode = [](TTrenqoTreeView&, QTreeWidgetItem* Source, QTreeWidgetItem* Target,
                                    bool& Accept) {
        Accept = GroupOfNode(Source) && GroupOfNode(Target);
    };
    TreeView()->OnDragDropTreeNode = [this](TTrenqoTreeView&, QTreeWidgetItem* Source,
                                            QTreeWidgetItem* Target, bool) {
        TSubjectGroupBase* SourceGroup = GroupOfNode(Source);
        TSubjectGroupBase* TargetGroup = GroupOfNode(Target);
        if (SourceGroup && TargetGroup)
            GroupDropped(TargetGroup, SourceGroup);
    };
    // Objects dragged as a TCustomDragObject go to the owner's handlers; without an OnDragOverNode
    // handler they are refused.
    TreeView()->OnDragOverObject = [this](TTrenqoTreeView&, TCustomDragObject& Source,
                                          QTreeWidgetItem* Target, bool& Accept) {
        Accept = false;
        if (OnDragOverNode)
            OnDragOverNode(*this, Source, Target, Accept);
    };
    TreeView()->OnDropObject = [this](TTrenqoTreeView&, TCustomDragObject& Source, QTreeWidgetItem* Target) {
        if (OnDropOnNode)
            OnDropOnNode(*this, Source, Target);
    };
}

TSubjectGroupBase* TSubjectGroupTreeViewFrame::SelectedGroup()
{
    return GroupOfNode(GetSelectedNode());
}

void TSubjectGroupTreeViewFrame::SetRootGroup(TSubjectGroupBase* Group)
{
    SetRootItem(Group ? std::make_shared<TSubjectGroupItem>(Group) : THierarchyItemPtr());
}

TSubjectGroupBase* TSubjectGroupTreeViewFrame::GroupOfNode(const QTreeWidgetItem* Node)
{
    if (!Node)
        return nullptr;
    // The placeholder value is a marker and not an address, so it has to be sorted out before the
    // cast, just like 0.
    const quintptr Data = TTrenqoTreeView::NodeData(Node);
    if (Data == 0 || Data == PlaceholderData)
        return nullptr;
    return reinterpret_cast<TSubjectGroupBase*>(Data);
}

void TSubjectGroupTreeViewFrame::AddToSelectedGroup(TSubjectGroupBase* Group)
{
    AddToSelected(std::make_shared<TSubjectGroupItem>(Group));
}

void TSubjectGroupTreeViewFrame::InitializeAllNodes()
{
    // Sets the image of each existing group node again and calls OnInitializeNode for it, without
    // rebuilding the tree.
    for (QTreeWidgetItemIterator It(TreeView()); *It; ++It)
        if (GroupOfNode(*It))
            InitTreeNode(*It);
}

// Keeps keys and not pointers, because a reload deletes the nodes and unloads the groups. The
// selected path is built from the leaf upwards by prepending, so it reads from the top down: C
// below B below A gives A, B, C.
TSubjectGroupTreeViewFrame::TTreeState TSubjectGroupTreeViewFrame::SaveState() const
{
    TTreeState State;
    for (QTreeWidgetItemIterator It(TreeView()); *It; ++It)
        if (TSubjectGroupBase* Group = GroupOfNode(*It); Group && (*It)->isExpanded())
            State.Open.insert(GroupKey(Group));
    for (QTreeWidgetItem* Node = GetSelectedNode(); Node; Node = Node->parent())
        if (TSubjectGroupBase* Group = GroupOfNode(Node))
            State.SelectedPath.prepend(GroupKey(Group));
    return State;
}

void TSubjectGroupTreeViewFrame::RestoreState(const TTreeState& State)
{
    // Opening a node reads its children, which are then looked at in turn.
    std::vector<QTreeWidgetItem*> Pending;
    for (int I = 0; I < TreeView()->topLevelItemCount(); ++I)
        Pending.push_back(TreeView()->topLevelItem(I));
    while (!Pending.empty()) {
        QTreeWidgetItem* Node = Pending.back();
        Pending.pop_back();
        TSubjectGroupBase* Group = GroupOfNode(Node);
        // A node that was closed ends its branch, so its children are neither read nor looked at.
        if (!Group || !State.Open.contains(GroupKey(Group)))
            continue;
        TreeView()->expandItem(Node);
        for (int I = 0; I < Node->childCount(); ++I)
            Pending.push_back(Node->child(I));
    }
    QTreeWidgetItem* Selected = nullptr;
    for (const QString& Key : State.SelectedPath) {
        // Opened before its children are searched, since they may only be read on expansion.
        if (Selected && !Selected->isExpanded())
            TreeView()->expandItem(Selected);
        const int Count = Selected ? Selected->childCount() : TreeView()->topLevelItemCount();
        QTreeWidgetItem* Found = nullptr;
        for (int I = 0; I < Count && !Found; ++I) {
            QTreeWidgetItem* Child = Selected ? Selected->child(I) : TreeView()->topLevelItem(I);
            if (TSubjectGroupBase* Group = GroupOfNode(Child); Group && GroupKey(Group) == Key)
                Found = Child;
        }
        // Stops at the deepest node still there: for the path A, B, C with C gone, B is selected.
        // If even the first key is missing, the selection is not touched.
        if (!Found)
            break;
        Selected = Found;
    }
    if (Selected)
        SelectNode(Selected);
}

QTreeWidgetItem* TSubjectGroupTreeViewFrame::FindGroupNode(TSubjectGroupBase* Group)
{
    return Group ? FindKey(GroupKey(Group)) : nullptr;
}

// Builds the same form as GroupKey, so for a pseudo product Id has to be that of its product.
QTreeWidgetItem* TSubjectGroupTreeViewFrame::FindNode(const QString& ClassName, const QString& Id)
{
    return FindKey(ClassName + u':' + Id);
}

// Searches only the nodes that exist now: a group in a branch not read yet gives null. With equal
// keys the first in tree order is returned.
QTreeWidgetItem* TSubjectGroupTreeViewFrame::FindKey(const QString& Key)
{
    for (QTreeWidgetItemIterator It(TreeView()); *It; ++It)
        if (TSubjectGroupBase* Shown = GroupOfNode(*It); Shown && GroupKey(Shown) == Key)
            return *It;
    return nullptr;
}

void TSubjectGroupTreeViewFrame::ReloadNode(QTreeWidgetItem* Node)
{
    TSubjectGroupBase* Group = GroupOfNode(Node);
    if (!Group)
        return;
    // Taken while the old nodes still exist. It covers the whole tree, as the selection may lie
    // below Node or elsewhere.
    const TTreeState State = SaveState();
    // Node's own group is unloaded too, so that its list of children is read anew.
    std::vector<TInstantPtr<TSubjectGroupBase>> Groups{TInstantPtr<TSubjectGroupBase>(Group)};
    CollectGroups(Node, Groups);
    // The nodes go before the groups they point to may.
    {
        // Keeps the tree's signals from reaching handlers while the children are being removed.
        const QSignalBlocker Quiet(TreeView());
        qDeleteAll(Node->takeChildren());
    }
    UnloadAll(Groups);
    // Node itself stays and is filled again from the unloaded group; only then can RestoreState
    // find the children by their keys.
    RefreshNode(Node);
    RestoreState(State);
}

void TSubjectGroupTreeViewFrame::ReloadTree()
{
    const TTreeState State = SaveState();
    UnloadGroups();
    Refresh();
    RestoreState(State);
}

// Leaves the tree empty with its root item still set, so a Refresh has to follow before anything
// shows again, as in ReloadTree.
void TSubjectGroupTreeViewFrame::UnloadGroups()
{
    std::vector<TInstantPtr<TSubjectGroupBase>> Groups;
    // Added by itself, because the root item's group need not have a node in the tree.
    if (RootItem())
        Groups.emplace_back(static_cast<TSubjectGroupBase*>(RootItem()->GetData()));
    for (int I = 0; I < TreeView()->topLevelItemCount(); ++I) {
        QTreeWidgetItem* Top = TreeView()->topLevelItem(I);
        if (TSubjectGroupBase* Group = GroupOfNode(Top))
            Groups.emplace_back(Group);
        CollectGroups(Top, Groups);
    }
    {
        // The nodes go first, with the tree's signals blocked, so none is left pointing to a group
        // while it unloads.
        const QSignalBlocker Quiet(TreeView());
        TreeView()->clear();
    }
    UnloadAll(Groups);
}

void TSubjectGroupTreeViewFrame::SetNodeImage(QTreeWidgetItem* Node, int Image)
{
    // Image is the even number of a pair, and the selected state takes the next one: 4 stores 4
    // and 5 and gets the file icon, while 0 stores 0 and 1 and gets the folder.
    Node->setData(0, ImageRole, Image);
    Node->setData(0, SelectedImageRole, Image + 1);
    // Even images are closed groups and entries, odd ones the same while selected.
    const QStyle::StandardPixmap Pixmap = Image >= 4 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon;
    Node->setIcon(0, QApplication::style()->standardIcon(Pixmap));
}

int TSubjectGroupTreeViewFrame::NodeImage(const QTreeWidgetItem* Node)
{
    // A node without a stored image gives 0, the same as the default set by InitTreeNode.
    return Node->data(0, ImageRole).toInt();
}

void TSubjectGroupTreeViewFrame::GetHierarchyItemFromObject(void* Object, THierarchyItemPtr& Item)
{
    Item = Object ? std::make_shared<TSubjectGroupItem>(static_cast<TSubjectGroupBase*>(Object))
                  : THierarchyItemPtr();
}

void TSubjectGroupTreeViewFrame::InitTreeNode(QTreeWidgetItem* Node)
{
    // The default comes first, so that OnInitializeNode can replace it.
    SetNodeImage(Node, 0);
    if (OnInitializeNode)
        OnInitializeNode(*this, Node);
}

void TSubjectGroupTreeViewFrame::GroupDropped(TSubjectGroupBase* TargetGroup, TSubjectGroupBase* SourceGroup)
{
    if (OnGroupDropped)
        OnGroupDropped(*this, TargetGroup, SourceGroup);
}
