#pragma once

#include "foundation/forms/CustomHierarchyView.h"

#include <QSet>
#include <QStringList>

#include <functional>

class QTreeWidgetItem;
class TCustomDragObject;
class TSubjectGroupBase;

// The tree of subject groups (labour groups, product groups with their pseudo products); each
// branch is read when it is first opened. Nodes carry their group; the root group is held by
// the tree's owner, which keeps it alive as long as the tree shows it. Nodes are dragged onto
// nodes; what another control drags is offered to the node under the mouse.
class TSubjectGroupTreeViewFrame : public TCustomHierarchyViewFrame
{
    Q_OBJECT

public:
    using TNodeEvent = std::function<void(TSubjectGroupTreeViewFrame& Sender, QTreeWidgetItem* Node)>;
    using TGroupDroppedEvent = std::function<void(
        TSubjectGroupTreeViewFrame& Sender, TSubjectGroupBase* TargetGroup, TSubjectGroupBase* SourceGroup)>;
    using TDragOverNodeEvent = std::function<void(
        TSubjectGroupTreeViewFrame& Sender, TCustomDragObject& Source, QTreeWidgetItem* Node, bool& Accept)>;
    using TDropOnNodeEvent = std::function<void(TSubjectGroupTreeViewFrame& Sender,
                                                TCustomDragObject& Source, QTreeWidgetItem* Node)>;

    explicit TSubjectGroupTreeViewFrame(QWidget* Parent = nullptr);

    // The group of the selected node; none when no node is selected.
    TSubjectGroupBase* SelectedGroup();
    // None clears the tree.
    void SetRootGroup(TSubjectGroupBase* Group);
    // None for no node and for a placeholder.
    static TSubjectGroupBase* GroupOfNode(const QTreeWidgetItem* Node);
    // The node of Group under the selected node (added when it is not there), then selected.
    void AddToSelectedGroup(TSubjectGroupBase* Group);
    // Every loaded node of the tree set up again (images after a change of state).
    void InitializeAllNodes();
    // Node's branch read again from the database, its group and the groups shown below it
    // unloaded first; the nodes that were open, and the selected one, are found again.
    void ReloadNode(QTreeWidgetItem* Node);
    // The whole tree read again the same way.
    void ReloadTree();
    // The tree emptied and every group it showed unloaded, the root's too: a loaded group and
    // the children that name it hold one another until then.
    void UnloadGroups();
    // The loaded node of Group (compared by class and Id); none when the tree does not show it.
    QTreeWidgetItem* FindGroupNode(TSubjectGroupBase* Group);
    // The loaded node of the group of the class with the Id, or for "TPseudoProduct" of the
    // pseudo entry of the product with the Id.
    QTreeWidgetItem* FindNode(const QString& ClassName, const QString& Id);
    // A node's image and its image while selected, kept under ImageRole and SelectedImageRole.
    static constexpr int ImageRole = Qt::UserRole + 10;
    static constexpr int SelectedImageRole = Qt::UserRole + 11;
    static void SetNodeImage(QTreeWidgetItem* Node, int Image);
    static int NodeImage(const QTreeWidgetItem* Node);

    TNodeEvent OnInitializeNode;
    TGroupDroppedEvent OnGroupDropped;
    // Another control's drag object over a node, and dropped on it.
    TDragOverNodeEvent OnDragOverNode;
    TDropOnNodeEvent OnDropOnNode;

protected:
    // What the reloads find again: the open nodes and the path to the selected one, by key.
    struct TTreeState
    {
        QSet<QString> Open;
        QStringList SelectedPath;
    };
    TTreeState SaveState() const;
    void RestoreState(const TTreeState& State);
    QTreeWidgetItem* FindKey(const QString& Key);

    void GetHierarchyItemFromObject(void* Object, THierarchyItemPtr& Item) override;
    void InitTreeNode(QTreeWidgetItem* Node) override;
    virtual void GroupDropped(TSubjectGroupBase* TargetGroup, TSubjectGroupBase* SourceGroup);
};
