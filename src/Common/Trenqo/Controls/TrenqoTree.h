#pragma once

#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

// Sorts a node's children by caption in the user's locale; not recursive.
void SortChildrenByCaption(QTreeWidgetItem* Parent);

// The tree view of the explorer and of the group frames: node hints, a delayed change event,
// multi-select, double clicks on a node's label, an expansion that a handler may refuse, and
// drags of a node onto another node of the same tree, copied (Ctrl) or moved. A copy adds no
// node by itself (the window makes its own copies and the target is refreshed when the drag
// ends); a move takes the node under the target. What another control drags (a drag object of
// the program) is offered to the node under the mouse through OnDragOverObject and OnDropObject.
class TCustomDragObject;

class TTrenqoTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    using TNodeEvent = std::function<void(TTrenqoTreeView& Sender, QTreeWidgetItem* Node)>;
    using TExpandingEvent = std::function<void(TTrenqoTreeView& Sender, QTreeWidgetItem* Node, bool& Allow)>;
    using TAcceptDropEvent = std::function<void(TTrenqoTreeView& Sender, QTreeWidgetItem* Source,
                                                QTreeWidgetItem* Target, bool& Accept)>;
    using TDropEvent = std::function<void(TTrenqoTreeView& Sender, QTreeWidgetItem* Source,
                                          QTreeWidgetItem* Target, bool Copy)>;
    using TAcceptObjectEvent = std::function<void(TTrenqoTreeView& Sender, TCustomDragObject& Source,
                                                  QTreeWidgetItem* Target, bool& Accept)>;
    using TObjectDropEvent =
        std::function<void(TTrenqoTreeView& Sender, TCustomDragObject& Source, QTreeWidgetItem* Target)>;
    // Before a node is drawn; the handler may change its colours and font.
    using TCustomDrawEvent =
        std::function<void(TTrenqoTreeView& Sender, QTreeWidgetItem* Node, QStyleOptionViewItem& Option)>;

    enum TDropOperation { doNone = 0, doCopy = 1, doMove = 2 };

    explicit TTrenqoTreeView(QWidget* Parent = nullptr);
    ~TTrenqoTreeView() override;

    // Milliseconds between a change of the current node and OnChange; 0 calls it at once.
    int ChangeDelay() const { return FChangeDelay; }
    void SetChangeDelay(int Milliseconds) { FChangeDelay = Milliseconds; }
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void SetMultiSelect(bool Value);
    // The column as wide as the widest shown node, so that a long or deep name widens it and
    // the tree scrolls instead of cutting the name. The nodes are measured once after they
    // change (added, removed, renamed, expanded or collapsed), not at every layout.
    bool FitsContents() const { return FFitsContents; }
    void SetFitsContents(bool Value);
    bool ShowNodeHint() const { return FShowNodeHint; }
    void SetShowNodeHint(bool Value) { FShowNodeHint = Value; }
    // Captions cannot be edited in place.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TDropOperation DropOperation() const { return FDropOperation; }

    // The object a node stands for, kept as a plain number (~0 is free for placeholders).
    static quintptr NodeData(const QTreeWidgetItem* Node);
    static void SetNodeData(QTreeWidgetItem* Node, quintptr Data);

    // The steps of a drag inside the tree, called by the drag events (a refused drop answers
    // false and forgets the operation).
    bool DragOverNode(QTreeWidgetItem* Source, QTreeWidgetItem* Target, bool Copy);
    void DropNode(QTreeWidgetItem* Source, QTreeWidgetItem* Target, bool Copy);
    void EndDrag(QTreeWidgetItem* NodeUnderMouse);
    // The same for another control's drag object: accepted only on a node and by OnDragOverObject.
    bool DragObjectOverNode(TCustomDragObject& Source, QTreeWidgetItem* Target);
    void DropObjectOnNode(TCustomDragObject& Source, QTreeWidgetItem* Target);

    TNodeEvent OnChange;
    TNodeEvent OnNodeDblClick;
    TNodeEvent OnRefreshNode;
    TExpandingEvent OnExpanding;
    TAcceptDropEvent OnDragOverNode;
    TDropEvent OnDragDropTreeNode;
    TNodeEvent OnEndDragTreeNode;
    TAcceptObjectEvent OnDragOverObject;
    TObjectDropEvent OnDropObject;
    TCustomDrawEvent OnAdvancedCustomDrawItem;

protected:
    virtual void DoNodeDblClick(QTreeWidgetItem* Node);
    virtual void DoRefreshNode(QTreeWidgetItem* Node);

    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void startDrag(Qt::DropActions SupportedActions) override;
    bool viewportEvent(QEvent* Event) override;
    void updateGeometries() override;

private:
    QTreeWidgetItem* DraggedNode(const QMimeData* Data) const;
    // The drag object of another control's drag; none for a node of this tree.
    TCustomDragObject* ForeignObject(const QMimeData* Data) const;
    void NodeExpanded(QTreeWidgetItem* Node);
    void FireChange();
    void NodesChanged();

    int FChangeDelay = 0;
    bool FFitsContents = false;
    bool FNodesChanged = false;
    bool FShowNodeHint = false;
    bool FReadOnly = false;
    TDropOperation FDropOperation = doNone;
    QTimer FChangeTimer;
};
