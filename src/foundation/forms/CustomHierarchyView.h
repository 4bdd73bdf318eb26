#pragma once

#include "foundation/forms/Hierarchy.h"

#include <QWidget>

#include <functional>

class QTreeWidgetItem;
class TTrenqoTreeView;

// A tree of hierarchy items that loads each branch when it is first opened: until then a node
// whose item has children holds one placeholder child (empty text, data ~0), which shows the
// expand button. The frame holds the root item only; the items of nodes are asked for again
// from the nodes' data through GetHierarchyItemFromObject, which descendants supply.
class TCustomHierarchyViewFrame : public QWidget
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TCustomHierarchyViewFrame& Sender)>;

    explicit TCustomHierarchyViewFrame(QWidget* Parent = nullptr);

    TTrenqoTreeView* TreeView() const { return FTreeView; }
    const THierarchyItemPtr& RootItem() const { return FRootItem; }
    // A different item (by reference) rebuilds the tree.
    void SetRootItem(const THierarchyItemPtr& Item);
    bool ShowRootNode() const { return FShowRootNode; }
    void SetShowRootNode(bool Value);

    // Rebuilds the whole tree.
    void Refresh();
    QTreeWidgetItem* GetSelectedNode() const;
    void GetSelectedItem(THierarchyItemPtr& Item);
    void SelectNode(QTreeWidgetItem* Node);
    // Removes nodes from the tree only; the objects behind them stay.
    void DeleteNode(QTreeWidgetItem* Node);
    void DeleteSelectedNode();
    // The node of Item under the selected node (added when it is not there), then selected.
    void AddToSelected(const THierarchyItemPtr& Item);
    // Unloaded branches are not searched (nor loaded).
    QTreeWidgetItem* FindChildNode(QTreeWidgetItem* ParentNode, const THierarchyItemPtr& Item,
                                   bool Recursive);
    QTreeWidgetItem* FindOrAddChild(QTreeWidgetItem* ParentNode, const THierarchyItemPtr& Item);
    // Brings one node in line with its item again.
    void RefreshNode(QTreeWidgetItem* Node);
    void RefreshSelectedNode();

    TNotifyEvent OnRootItemChanged;
    TNotifyEvent OnSelectedItemChanged;

    // The data of a placeholder node.
    static constexpr quintptr PlaceholderData = ~quintptr(0);

protected:
    virtual void RootItemChanged();
    virtual void SelectedItemChanged();
    // The base raises "GetHierarchyItemFromObject not implemented.".
    virtual void GetHierarchyItemFromObject(void* Object, THierarchyItemPtr& Item);
    virtual void InitTreeNode(QTreeWidgetItem* Node) { Q_UNUSED(Node); }

    void TreeViewChange();
    void TreeViewExpanding(QTreeWidgetItem* Node, bool& Allow);
    bool IsNodeLoaded(const QTreeWidgetItem* Node) const;

private:
    QTreeWidgetItem* AddItemNode(QTreeWidgetItem* ParentNode, const THierarchyItemPtr& Item);
    void SetUpNode(QTreeWidgetItem* Node, IHierarchyItem& Item);
    void AddChildItems(QTreeWidgetItem* ParentNode, const THierarchyItemPtr& Item);
    bool ExpandNode(QTreeWidgetItem* Node);
    THierarchyItemPtr ItemOfNode(const QTreeWidgetItem* Node);

    TTrenqoTreeView* FTreeView;
    THierarchyItemPtr FRootItem;
    bool FShowRootNode = false;
};
