#include "ui/catalogue/SubjectGroupTree.h"

#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidgetItemIterator>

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
        Item = std::make_shared<TSubjectGroupItem>(FGroup->GetItem(Index));
    }
    void* GetData() override { return FGroup.get(); }

private:
    TInstantPtr<TSubjectGroupBase> FGroup;
};

} // namespace

TSubjectGroupTreeViewFrame::TSubjectGroupTreeViewFrame(QWidget* Parent)
    : TCustomHierarchyViewFrame(Parent)
{
    TreeView()->setDragEnabled(true);
    TreeView()->setAcceptDrops(true);
    TreeView()->setDragDropMode(QAbstractItemView::DragDrop);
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
    for (QTreeWidgetItemIterator It(TreeView()); *It; ++It)
        if (GroupOfNode(*It))
            InitTreeNode(*It);
}

void TSubjectGroupTreeViewFrame::SetNodeImage(QTreeWidgetItem* Node, int Image)
{
    Node->setData(0, ImageRole, Image);
    Node->setData(0, SelectedImageRole, Image + 1);
    // Even images are closed groups and entries, odd ones the same while selected.
    const QStyle::StandardPixmap Pixmap = Image >= 4 ? QStyle::SP_FileIcon : QStyle::SP_DirIcon;
    Node->setIcon(0, QApplication::style()->standardIcon(Pixmap));
}

int TSubjectGroupTreeViewFrame::NodeImage(const QTreeWidgetItem* Node)
{
    return Node->data(0, ImageRole).toInt();
}

void TSubjectGroupTreeViewFrame::GetHierarchyItemFromObject(void* Object, THierarchyItemPtr& Item)
{
    Item = Object ? std::make_shared<TSubjectGroupItem>(static_cast<TSubjectGroupBase*>(Object))
                  : THierarchyItemPtr();
}

void TSubjectGroupTreeViewFrame::InitTreeNode(QTreeWidgetItem* Node)
{
    SetNodeImage(Node, 0);
    if (OnInitializeNode)
        OnInitializeNode(*this, Node);
}

void TSubjectGroupTreeViewFrame::GroupDropped(TSubjectGroupBase* TargetGroup, TSubjectGroupBase* SourceGroup)
{
    if (OnGroupDropped)
        OnGroupDropped(*this, TargetGroup, SourceGroup);
}
