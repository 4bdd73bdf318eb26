/*
 * Turns the flat rows of an exposer into a two-level tree and puts a grid on top of it. Top-level
 * rows read and write through the exposer's row of the same number, while child rows come from a
 * cache of assemblies that is filled row by row on demand and emptied at each reset. An index's
 * internal id tells the levels apart: 0 marks a top-level row, n a child of top-level row n - 1.
 * The grid gives its data set to the tree, maps nodes back to exposer records for its base class,
 * and adds dragging, key handling and host-run cell editing.
 */
#include "ui/catalogue/SubjectTreeModel.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Trenqo/Controls/DragObjects.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantField.h"
#include "platform/binding/InstantPropertyAccess.h"

#include <QDrag>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

TSubjectTreeModel::TSubjectTreeModel(QObject* Parent)
    : QAbstractItemModel(Parent)
{
}

TSubjectTreeModel::~TSubjectTreeModel() = default;

void TSubjectTreeModel::SetExposer(TInstantExposer* Exposer)
{
    // An earlier exposer may live on after the switch, and its signals would still reset this
    // model if they stayed connected.
    if (FExposer)
        disconnect(FExposer, nullptr, this, nullptr);
    beginResetModel();
    FExposer = Exposer;
    // One empty entry per record. The size of this list is the number of top-level rows, so it has
    // to match the exposer's record count, and it is filled between the begin and end calls so
    // that views see the new count only after the reset.
    FChildren.assign(std::size_t(FExposer ? FExposer->RecordCount() : 0), {});
    endResetModel();
    if (!Exposer)
        return;
    // Sorting, inserting and removing all end in a full reset because the cache is addressed by
    // row number: if row 2 went away, the assemblies cached for row 3 would show under the wrong
    // element.
    connect(Exposer, &QAbstractItemModel::modelReset, this, &TSubjectTreeModel::Reset);
    connect(Exposer, &QAbstractItemModel::layoutChanged, this, &TSubjectTreeModel::Reset);
    connect(Exposer, &QAbstractItemModel::rowsInserted, this, &TSubjectTreeModel::Reset);
    connect(Exposer, &QAbstractItemModel::rowsRemoved, this, &TSubjectTreeModel::Reset);
    connect(Exposer, &QAbstractItemModel::dataChanged, this, &TSubjectTreeModel::SourceDataChanged);
    // Sections are the same in both models, so the header signal passes through unchanged.
    connect(Exposer, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void TSubjectTreeModel::Reset()
{
    beginResetModel();
    FChildren.assign(std::size_t(FExposer ? FExposer->RecordCount() : 0), {});
    endResetModel();
}

void TSubjectTreeModel::SourceDataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                                          const QList<int>& Roles)
{
    // The incoming indexes belong to the exposer, and a view may only get indexes of its own
    // model, so both corners are made anew as top-level cells. Child rows that are already made
    // stay as they are.
    Q_EMIT dataChanged(index(TopLeft.row(), TopLeft.column()),
                       index(BottomRight.row(), BottomRight.column()), Roles);
}

int TSubjectTreeModel::SourceRow(const QModelIndex& Index) const
{
    if (!Index.isValid() || Index.model() != this)
        return -1;
    // Top-level row 4 has id 0 and gives its own row, 4. Each child of that row has id 5 and gives
    // 4 as well.
    return Index.internalId() == 0 ? Index.row() : int(Index.internalId()) - 1;
}

TAssembly* TSubjectTreeModel::AssemblyOf(const QModelIndex& Index) const
{
    if (!Index.isValid() || Index.model() != this || Index.internalId() == 0)
        return nullptr;
    // The id names the element's row and the index's row the place in its list. Neither is
    // range-checked here, so the index must come from index() since the last reset.
    return ChildrenOf(int(Index.internalId()) - 1).Assemblies[std::size_t(Index.row())].get();
}

TInstantObject* TSubjectTreeModel::ObjectOf(const QModelIndex& Index) const
{
    if (TAssembly* Assembly = AssemblyOf(Index))
        return Assembly;
    return FExposer ? FExposer->ObjectAt(SourceRow(Index)) : nullptr;
}

QModelIndex TSubjectTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // rowCount is 0 for a child row as parent, which stops the tree at two levels. Asking for a
    // child index also makes that row's children, through rowCount.
    if (Column < 0 || Column >= columnCount() || Row < 0 || Row >= rowCount(Parent))
        return {};
    // The parent's row is stored plus one because 0 already means top level: a child of row 0 gets
    // id 1.
    return createIndex(Row, Column, Parent.isValid() ? quintptr(Parent.row() + 1) : 0);
}

QModelIndex TSubjectTreeModel::parent(const QModelIndex& Child) const
{
    if (!Child.isValid() || Child.internalId() == 0)
        return {};
    // The parent is given in column 0, the column under which rowCount reports children.
    return createIndex(int(Child.internalId()) - 1, 0, quintptr(0));
}

int TSubjectTreeModel::rowCount(const QModelIndex& Parent) const
{
    if (!Parent.isValid())
        return int(FChildren.size());
    if (Parent.internalId() != 0 || Parent.column() != 0)
        return 0;
    // Counting makes the child list, so a caller that only wants to know whether to draw an
    // expander should use hasChildren.
    return int(ChildrenOf(Parent.row()).Assemblies.size());
}

int TSubjectTreeModel::columnCount(const QModelIndex& Parent) const
{
    if (Parent.isValid() && Parent.column() != 0)
        return 0;
    return FExposer ? FExposer->columnCount() : 0;
}

bool TSubjectTreeModel::MayHaveChildren(int Row) const
{
    auto* Product = FExposer ? InstantCast<TProduct>(FExposer->ObjectAt(Row)) : nullptr;
    // The provider is tested first, so a product that has one is answered without counting its
    // assemblies. Such a row may offer to open and then turn out to be empty.
    return Product && (Product->HasAssemblyProvider() || Product->GetAssemblyCount() > 0);
}

bool TSubjectTreeModel::hasChildren(const QModelIndex& Parent) const
{
    if (!Parent.isValid())
        return !FChildren.empty();
    if (Parent.internalId() != 0 || Parent.column() != 0)
        return false;
    const TChildren& Children = FChildren[std::size_t(Parent.row())];
    // Once the children are made their real number counts, so an expander shown on a guess goes
    // away when the list proves empty.
    return Children.Made ? !Children.Assemblies.empty() : MayHaveChildren(Parent.row());
}

const TSubjectTreeModel::TChildren& TSubjectTreeModel::ChildrenOf(int Row) const
{
    TChildren& Children = FChildren[std::size_t(Row)];
    if (Children.Made)
        return Children;
    // Set before the reading starts, so a call for the same row during it does not begin again,
    // and a row without assemblies is remembered as empty instead of being read each time.
    Children.Made = true;
    // MayHaveChildren is false without an exposer, so FExposer is used here only when it is set. A
    // null Element leaves the list empty.
    auto* Element = MayHaveChildren(Row) ? InstantCast<TElement>(FExposer->ObjectAt(Row)) : nullptr;
    for (int Index = 0; Element && Index < Element->GetAssemblyCount(); ++Index)
        Children.Assemblies.emplace_back(Element->GetAssembly(Index));
    return Children;
}

QString TSubjectTreeModel::AssemblyText(TAssembly* Assembly, const QString& FieldName)
{
    if (FieldName == u"DisplayNumber")
        return Assembly->AssemblyCode();
    if (FieldName == u"Caption")
        return Assembly->AssemblyType() ? Assembly->AssemblyType()->Caption()
                                        : SStateUnknownSupplier.toString();
    if (FieldName == u"DisplayArticleValue")
        return FormatAmount(Assembly->GetArticlePriceValue());
    if (FieldName == u"DisplayLabourValue")
        return FormatAmount(Assembly->GetLabourPriceValue());
    if (FieldName == u"Alias")
        return Assembly->GetAlias();
    // Answered here so that the name does not fall through to the property path below.
    if (FieldName == u"ElementStatus")
        return {};
    return TInstantPropertyPath(FieldName).Read(Assembly).toString();
}

QVariant TSubjectTreeModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || !FExposer)
        return {};
    // Taken before the levels part, so subjects and assemblies ask the same callback. Without a
    // callback these two roles are empty, whatever the exposer would have given.
    if (Role == Qt::DecorationRole || Role == Qt::ToolTipRole) {
        TInstantObject* Object = ObjectOf(Index);
        return OnGetData && Object ? OnGetData(*Object, FExposer->Fields(Index.column()).FieldName(), Role)
                                   : QVariant();
    }
    if (TAssembly* Assembly = AssemblyOf(Index)) {
        // The three accepted roles get the same formatted text, so a price read through ValueRole
        // on a child row is a string too.
        if (Role != Qt::DisplayRole && Role != Qt::EditRole && Role != TInstantExposer::ValueRole)
            return {};
        return AssemblyText(Assembly, FExposer->Fields(Index.column()).FieldName());
    }
    return FExposer->data(FExposer->index(Index.row(), Index.column()), Role);
}

bool TSubjectTreeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    // flags() already includes OnCanEdit's answer. Without OnSetValue each edit is refused, and
    // none is passed on to the exposer.
    if (Role != Qt::EditRole || !OnSetValue || !(flags(Index) & Qt::ItemIsEditable))
        return false;
    TInstantObject* Object = ObjectOf(Index);
    if (!Object || !OnSetValue(*Object, FExposer->Fields(Index.column()).FieldName(), Value))
        return false;
    // The whole row is announced, so that other cells that depend on the edited value are drawn
    // again as well.
    Q_EMIT dataChanged(Index.siblingAtColumn(0), Index.siblingAtColumn(columnCount(Index.parent()) - 1));
    return true;
}

Qt::ItemFlags TSubjectTreeModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid() || !FExposer)
        return Qt::NoItemFlags;
    Qt::ItemFlags Flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    // A flat model can mark its rows as never having children, and a tree view does not open a row
    // with that flag, so it is taken off.
    if (Index.internalId() == 0)
        Flags = (FExposer->flags(FExposer->index(Index.row(), Index.column())) & ~Qt::ItemNeverHasChildren) |
                Qt::ItemIsDragEnabled;
    if (!OnCanEdit)
        return Flags;
    TInstantObject* Object = ObjectOf(Index);
    const bool Editable = Object && OnCanEdit(*Object, FExposer->Fields(Index.column()).FieldName());
    // Once OnCanEdit is set its answer replaces the exposer's flag both ways: it can open a cell
    // the exposer locks and lock one the exposer opens.
    return Editable ? Flags | Qt::ItemIsEditable : Flags & ~Qt::ItemIsEditable;
}

QVariant TSubjectTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    return FExposer ? FExposer->headerData(Section, Orientation, Role) : QVariant();
}

// Only the exposer's records are sorted. The tree follows through the exposer's signals, and
// assemblies keep the order in which their element lists them.
void TSubjectTreeModel::sort(int Column, Qt::SortOrder Order)
{
    if (FExposer)
        FExposer->sort(Column, Order);
}

TSubjectGrid::TSubjectGrid(QWidget* Parent)
    : TTrenqoDBGrid(Parent)
{
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

std::unique_ptr<TSubjectListDragObject> TSubjectGrid::DragSelection()
{
    auto Object = std::make_unique<TSubjectListDragObject>(this);
    QList<TInstantObject*> Rows = SelectedRowObjects();
    if (Rows.isEmpty() && currentIndex().isValid())
        Rows << RowObject(currentIndex());
    // The row taken from the current index may have no object, so nulls are dropped here and the
    // result can be empty.
    for (TInstantObject* Row : Rows)
        if (Row)
            Object->Subjects.emplace_back(Row);
    return Object;
}

void TSubjectGrid::startDrag(Qt::DropActions)
{
    std::unique_ptr<TSubjectListDragObject> Object = DragSelection();
    if (Object->Subjects.empty())
        return;
    auto* Drag = new QDrag(this);
    // Ownership of the drag object moves to the mime data and from there to the QDrag, so Object
    // is null from here on and the test for emptiness has to come before.
    Drag->setMimeData(new TDragObjectMimeData(std::move(Object)));
    Drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

void TSubjectGrid::SetDataSet(TInstantExposer* DataSet)
{
    TTrenqoCustomGrid::SetDataSet(DataSet);
    FTree.SetExposer(DataSet);
    setModel(DataSet ? &FTree : nullptr);
    // Columns are applied again after each model reset. UniqueConnection keeps repeated calls of
    // SetDataSet from applying them twice per reset.
    if (DataSet)
        connect(&FTree, &QAbstractItemModel::modelReset, this, &TTrenqoCustomGrid::ApplyColumns,
                Qt::UniqueConnection);
    ApplyColumns();
}

int TSubjectGrid::RecordOf(const QModelIndex& Node) const
{
    return FTree.SourceRow(Node);
}

QModelIndex TSubjectGrid::NodeOfRecord(int Record, int Section) const
{
    // With an assembly of record 4 focused, a request for record 4 returns that assembly's row;
    // the base class would answer with the element's row and pull the focus up. A negative Section
    // means the first shown column.
    const QModelIndex Current = currentIndex();
    if (Current.parent().isValid() && FTree.SourceRow(Current) == Record)
        return Current.siblingAtColumn(Section < 0 ? std::max(0, FirstShownSection()) : Section);
    return TTrenqoDBGrid::NodeOfRecord(Record, Section);
}

QList<TInstantObject*> TSubjectGrid::SelectedRowObjects() const
{
    QList<TInstantObject*> Objects;
    if (!selectionModel())
        return Objects;
    QModelIndexList Rows = selectionModel()->selectedRows();
    // The selection model gives no display order, so rows are sorted by their place on screen.
    // Rows scrolled out above have negative tops and still sort first.
    std::sort(Rows.begin(), Rows.end(), [this](const QModelIndex& A, const QModelIndex& B) {
        return visualRect(A).top() < visualRect(B).top();
    });
    for (const QModelIndex& Row : Rows)
        if (TInstantObject* Object = RowObject(Row))
            Objects << Object;
    return Objects;
}

bool TSubjectGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // AllEditTriggers is what a call of edit() from code passes. Views also call this with
    // NoEditTriggers on plain mouse events, which must not open the host's window.
    const bool Opens =
        Trigger == AllEditTriggers || (Trigger != NoEditTriggers && (editTriggers() & Trigger));
    if (Opens && OnEditCell && CanEditCell(Index) && OnEditCell(Index))
        return false;
    return TTrenqoDBGrid::edit(Index, Trigger, Event);
}

void TSubjectGrid::keyPressEvent(QKeyEvent* Event)
{
    // Children and the expanded state belong to column 0, so the keys work on that cell whichever
    // column has the focus.
    const QModelIndex Row = currentIndex().siblingAtColumn(0);
    // Arrow keys can carry the keypad flag, which would make the exact comparisons with
    // ControlModifier below fail.
    const Qt::KeyboardModifiers Modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    if (!Row.isValid() || IsEditorOpen()) {
        TTrenqoDBGrid::keyPressEvent(Event);
        return;
    }
    if (Event->key() == Qt::Key_Space && Modifiers == Qt::NoModifier && model()->hasChildren(Row)) {
        setExpanded(Row, !isExpanded(Row));
    } else if (Event->key() == Qt::Key_Right && Modifiers == Qt::ControlModifier) {
        expand(Row);
    } else if (Event->key() == Qt::Key_Left && Modifiers == Qt::ControlModifier) {
        // Ctrl+Left on an open row closes it. On an assembly's row it closes the element and moves
        // the focus there in the same column, as the focused row would be hidden. On a closed
        // top-level row nothing changes, but the key still counts as handled.
        if (isExpanded(Row))
            collapse(Row);
        else if (Row.parent().isValid()) {
            collapse(Row.parent());
            setCurrentIndex(Row.parent().siblingAtColumn(currentIndex().column()));
        }
    } else {
        TTrenqoDBGrid::keyPressEvent(Event);
        return;
    }
    Event->accept();
}
