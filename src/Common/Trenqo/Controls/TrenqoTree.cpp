/*
 * Extends Qt's tree widget with events for changed, expanded, double-clicked and dragged nodes,
 * its own drawing and a column that can fit its contents. A drag starts in startDrag, which waits
 * in exec while the move and drop handlers run; these judge nodes of this tree with DragOverNode
 * and anything else with DragObjectOverNode. FDropOperation and the drag object's TargetNode carry
 * the outcome back to EndDrag. For fitting, changes only raise FNodesChanged, and the next
 * geometry update does the measuring. Most event handlers are called through RunGuarded, with the
 * surrounding flags preset so that a failure has a defined result.
 */
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include "Common/Trenqo/Controls/DragObjects.h"
#include "Common/Trenqo/Controls/TrenqoGridDelegate.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

constexpr int DataRole = Qt::UserRole + 1;

// Lets the tree's handler adjust a filled-in style option for each node, then draws it, taking the
// shorter plain text route where the result allows it.
class TTreeDelegate : public QStyledItemDelegate
{
public:
    explicit TTreeDelegate(TTrenqoTreeView& Tree)
        : QStyledItemDelegate(&Tree)
        , FTree(Tree)
    {
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        QStyleOptionViewItem Node(Option);
        initStyleOption(&Node, Index);
        // Runs before the plain text test, so whatever the handler changes also decides how the
        // node is drawn. If it fails, drawing goes on with the option as it then stands.
        if (FTree.OnAdvancedCustomDrawItem)
            RunGuarded([&] { FTree.OnAdvancedCustomDrawItem(FTree, FTree.itemFromIndex(Index), Node); });
        const QWidget* Widget = Node.widget;
        const QStyle& Style = Widget ? *Widget->style() : *QApplication::style();
        if (TTrenqoGridDelegate::IsPlainText(Node))
            TTrenqoGridDelegate::DrawPlainText(*Painter, Node, Style);
        else
            Style.drawControl(QStyle::CE_ItemViewItem, &Node, Painter, Widget);
    }

private:
    TTrenqoTreeView& FTree;
};

} // namespace

// Sorts the direct children only; deeper nodes move along with their parents. The children are
// taken out, ordered by the locale's rules and added back, and those with equal captions keep
// their order.
void SortChildrenByCaption(QTreeWidgetItem* Parent)
{
    if (!Parent)
        return;
    QList<QTreeWidgetItem*> Children = Parent->takeChildren();
    std::stable_sort(Children.begin(), Children.end(),
                     [](const QTreeWidgetItem* A, const QTreeWidgetItem* B) {
                         return QString::localeAwareCompare(A->text(0), B->text(0)) < 0;
                     });
    Parent->addChildren(Children);
}

TTrenqoTreeView::TTrenqoTreeView(QWidget* Parent)
    : QTreeWidget(Parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new TTreeDelegate(*this));
    // Windows that let nodes be dragged switch it on.
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    FChangeTimer.setSingleShot(true);
    connect(&FChangeTimer, &QTimer::timeout, this, &TTrenqoTreeView::FireChange);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        // Each change restarts the timer, so only the last of a quick series is reported: with a
        // delay of 300 ms, changes at 0, 100 and 200 ms give one call at 500 ms.
        if (FChangeDelay > 0)
            FChangeTimer.start(FChangeDelay);
        else
            FireChange();
    });
    connect(this, &QTreeWidget::itemExpanded, this, &TTrenqoTreeView::NodeExpanded);
    // These signals cover what can alter the widest visible node: nodes added, removed, edited or
    // rearranged, and branches opened or closed.
    for (const auto Changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), Changed, this, &TTrenqoTreeView::NodesChanged);
    connect(model(), &QAbstractItemModel::dataChanged, this, &TTrenqoTreeView::NodesChanged);
    connect(model(), &QAbstractItemModel::layoutChanged, this, &TTrenqoTreeView::NodesChanged);
    connect(model(), &QAbstractItemModel::modelReset, this, &TTrenqoTreeView::NodesChanged);
    connect(this, &QTreeView::expanded, this, &TTrenqoTreeView::NodesChanged);
    connect(this, &QTreeView::collapsed, this, &TTrenqoTreeView::NodesChanged);
    SetReadOnly(false);
}

TTrenqoTreeView::~TTrenqoTreeView()
{
    // The tree widget empties its model as it goes, after this part of the view is gone.
    disconnect(model(), nullptr, this, nullptr);
}

void TTrenqoTreeView::SetFitsContents(bool Value)
{
    FFitsContents = Value;
    // The header's own fitting would measure every node again whenever a section's size is
    // asked after any change of the view (its current node, its geometry).
    header()->setSectionResizeMode(Value ? QHeaderView::Fixed : QHeaderView::Interactive);
    NodesChanged();
}

void TTrenqoTreeView::NodesChanged()
{
    if (!FFitsContents)
        return;
    FNodesChanged = true;
    // Measured at the next layout, which every change asks for or is about to.
    scheduleDelayedItemsLayout();
}

void TTrenqoTreeView::updateGeometries()
{
    // The flag is cleared before the section is resized, so the geometry updates that the resize
    // brings about do not measure again. The header's minimum size is the lower limit, also for an
    // empty tree.
    if (FFitsContents && std::exchange(FNodesChanged, false))
        header()->resizeSection(0, std::max(sizeHintForColumn(0), header()->minimumSectionSize()));
    QTreeWidget::updateGeometries();
}

void TTrenqoTreeView::SetMultiSelect(bool Value)
{
    setSelectionMode(Value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TTrenqoTreeView::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    // Double-click is not among the triggers, since a double-click on a node goes to
    // DoNodeDblClick.
    setEditTriggers(Value ? QAbstractItemView::NoEditTriggers
                          : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

quintptr TTrenqoTreeView::NodeData(const QTreeWidgetItem* Node)
{
    // No node and a node without data both give 0, so 0 cannot be told apart from nothing stored.
    return Node ? Node->data(0, DataRole).value<quintptr>() : 0;
}

void TTrenqoTreeView::SetNodeData(QTreeWidgetItem* Node, quintptr Data)
{
    // Node must not be null. A changed value is also announced through dataChanged, which makes a
    // fitting tree measure again.
    Node->setData(0, DataRole, QVariant::fromValue(Data));
}

void TTrenqoTreeView::FireChange()
{
    // The node is read when the event fires, so a delayed call reports the node current by then,
    // which may be null.
    if (OnChange)
        RunGuarded([&] { OnChange(*this, currentItem()); });
}

void TTrenqoTreeView::NodeExpanded(QTreeWidgetItem* Node)
{
    // A handler that fails refuses the expansion.
    bool Allow = !OnExpanding;
    if (OnExpanding)
        RunGuarded([&] {
            // The answer goes through a local, so a handler that says yes and then fails is still
            // a refusal.
            bool Allowed = true;
            OnExpanding(*this, Node, Allowed);
            Allow = Allowed;
        });
    // Qt reports the expansion after it has happened, so refusing means closing the node again.
    if (!Allow)
        collapseItem(Node);
}

void TTrenqoTreeView::DoNodeDblClick(QTreeWidgetItem* Node)
{
    if (OnNodeDblClick)
        OnNodeDblClick(*this, Node);
}

void TTrenqoTreeView::DoRefreshNode(QTreeWidgetItem* Node)
{
    if (OnRefreshNode)
        OnRefreshNode(*this, Node);
}

void TTrenqoTreeView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QTreeWidgetItem* Node = itemAt(Event->position().toPoint());
    // itemAt finds a node anywhere along its row; the rectangle leaves out the indentation, where
    // a double-click keeps Qt's handling. On the node itself that handling is skipped, so it does
    // not expand or collapse.
    if (Node && visualItemRect(Node).contains(Event->position().toPoint())) {
        RunGuarded([&] { DoNodeDblClick(Node); });
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(Event);
}

bool TTrenqoTreeView::DragOverNode(QTreeWidgetItem* Source, QTreeWidgetItem* Target, bool Copy)
{
    // A node cannot go into itself or below itself.
    bool Accept = Source && Target;
    // Climbs from the target to the root: dragging A onto C in A/B/C passes C and B, meets A and
    // refuses. Dropping a node on itself fails at the first step.
    for (QTreeWidgetItem* Up = Target; Accept && Up; Up = Up->parent())
        Accept = Up != Source;
    // The handler is asked only about drops that are possible, with Accept already true, so it
    // needs to act only to refuse.
    if (Accept && OnDragOverNode)
        OnDragOverNode(*this, Source, Target, Accept);
    // Kept for EndDrag, which has to know whether the last accepted operation was a copy.
    FDropOperation = Accept ? (Copy ? doCopy : doMove) : doNone;
    return Accept;
}

void TTrenqoTreeView::DropNode(QTreeWidgetItem* Source, QTreeWidgetItem* Target, bool Copy)
{
    if (OnDragDropTreeNode)
        OnDragDropTreeNode(*this, Source, Target, Copy);
    // The tree itself only moves nodes; what a copy creates is up to the handler. A drop on the
    // present parent changes nothing, not even the order.
    if (Copy || !Source || !Target || Source->parent() == Target)
        return;
    QTreeWidgetItem* Parent = Source->parent();
    // A top-level node has no parent item and has to be taken from the tree. Taking it hands over
    // ownership, which addChild passes to the target, where the node becomes the last child.
    QTreeWidgetItem* Taken = Parent ? Parent->takeChild(Parent->indexOfChild(Source))
                                    : takeTopLevelItem(indexOfTopLevelItem(Source));
    Target->addChild(Taken);
}

void TTrenqoTreeView::EndDrag(QTreeWidgetItem* NodeUnderMouse)
{
    // A copy may have given the node under the mouse new contents, so it is refreshed before the
    // end of the drag is reported.
    if (FDropOperation == doCopy && NodeUnderMouse)
        DoRefreshNode(NodeUnderMouse);
    FDropOperation = doNone;
    if (OnEndDragTreeNode)
        OnEndDragTreeNode(*this, NodeUnderMouse);
}

bool TTrenqoTreeView::DragObjectOverNode(TCustomDragObject& Source, QTreeWidgetItem* Target)
{
    // Only a handler knows what another control's object means.
    if (!Target || !OnDragOverObject)
        return false;
    bool Accept = true;
    OnDragOverObject(*this, Source, Target, Accept);
    return Accept;
}

void TTrenqoTreeView::DropObjectOnNode(TCustomDragObject& Source, QTreeWidgetItem* Target)
{
    if (OnDropObject)
        OnDropObject(*this, Source, Target);
}

TCustomDragObject* TTrenqoTreeView::ForeignObject(const QMimeData* Data) const
{
    TCustomDragObject* Object = TDragObjectMimeData::DragObjectOf(Data);
    // A node dragged from another tree counts as foreign too, since DraggedNode accepts only nodes
    // of this one.
    return Object && !DraggedNode(Data) ? Object : nullptr;
}

QTreeWidgetItem* TTrenqoTreeView::DraggedNode(const QMimeData* Data) const
{
    auto* DragObject = dynamic_cast<TTreeNodeDragObject*>(TDragObjectMimeData::DragObjectOf(Data));
    return DragObject && DragObject->Control() == this ? DragObject->Node() : nullptr;
}

void TTrenqoTreeView::dragEnterEvent(QDragEnterEvent* Event)
{
    // Entering only settles whether this kind of drag can be of interest; the node under the mouse
    // is judged at every move.
    if (DraggedNode(Event->mimeData()) || (ForeignObject(Event->mimeData()) && OnDragOverObject))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TTrenqoTreeView::dragMoveEvent(QDragMoveEvent* Event)
{
    const bool Copy = Event->modifiers() & Qt::ControlModifier;
    QTreeWidgetItem* Target = itemAt(Event->position().toPoint());
    // Stays false when a handler fails, so the position is refused.
    bool Accept = false;
    RunGuarded([&] {
        if (TCustomDragObject* Object = ForeignObject(Event->mimeData()))
            Accept = DragObjectOverNode(*Object, Target);
        else
            Accept = DragOverNode(DraggedNode(Event->mimeData()), Target, Copy);
    });
    if (!Accept) {
        Event->ignore();
        return;
    }
    Event->setDropAction(Copy ? Qt::CopyAction : Qt::MoveAction);
    Event->accept();
}

void TTrenqoTreeView::dropEvent(QDropEvent* Event)
{
    QTreeWidgetItem* Target = itemAt(Event->position().toPoint());
    if (TCustomDragObject* Object = ForeignObject(Event->mimeData())) {
        bool Accept = false;
        RunGuarded([&] {
            // The drop is judged again rather than relying on the last move.
            Accept = DragObjectOverNode(*Object, Target);
            if (Accept)
                DropObjectOnNode(*Object, Target);
        });
        if (Accept)
            Event->acceptProposedAction();
        else
            Event->ignore();
        return;
    }
    QTreeWidgetItem* Source = DraggedNode(Event->mimeData());
    const bool Copy = Event->modifiers() & Qt::ControlModifier;
    bool Accept = false;
    RunGuarded([&] {
        // Ctrl may have been pressed or released since the last move, so this also sets
        // FDropOperation afresh for EndDrag.
        Accept = DragOverNode(Source, Target, Copy);
        if (Accept)
            DropNode(Source, Target, Copy);
    });
    if (!Accept) {
        Event->ignore();
        return;
    }
    // Leaves the target where startDrag picks it up once exec returns.
    if (auto* DragObject =
            dynamic_cast<TTreeNodeDragObject*>(TDragObjectMimeData::DragObjectOf(Event->mimeData())))
        DragObject->TargetNode = Target;
    Event->setDropAction(Copy ? Qt::CopyAction : Qt::MoveAction);
    Event->accept();
}

void TTrenqoTreeView::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* Source = currentItem();
    if (!Source)
        return;
    auto DragObject = std::make_unique<TTreeNodeDragObject>(this, Source);
    // The mime data takes over the drag object, so a plain pointer is kept for reading the
    // outcome.
    TTreeNodeDragObject* Object = DragObject.get();
    auto* Drag = new QDrag(this);
    Drag->setMimeData(new TDragObjectMimeData(std::move(DragObject)));
    // Blocks until the drag ends; a drop on this tree runs dropEvent before it returns.
    const Qt::DropAction Result = Drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    QTreeWidgetItem* Target = Object->TargetNode;
    RunGuarded([&] {
        EndDrag(Target);
        // The object is told whether the drop was accepted; IgnoreAction means the drag was
        // cancelled or refused.
        Object->Finished(this, Result != Qt::IgnoreAction);
    });
}

bool TTrenqoTreeView::viewportEvent(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip && FShowNodeHint) {
        auto* Help = static_cast<QHelpEvent*>(Event);
        if (QTreeWidgetItem* Node = itemAt(Help->pos()))
            QToolTip::showText(Help->globalPos(), Node->text(0), viewport());
        else
            QToolTip::hideText();
        // Reporting the event as handled keeps Qt from showing a tool tip of its own as well.
        return true;
    }
    return QTreeWidget::viewportEvent(Event);
}
