/*
 * Presents a flat list of rows as a tree, without copying any cell data. BuildNodes reads the key
 * and parent fields through the exposer and yields one node for each source row, plus the list of
 * top-level rows; the rest of the model answers from these two. An index carries its parent's
 * source row plus one as internal id, 0 meaning top-level, and its own row counts among its
 * siblings. Structural changes rebuild everything inside a model reset, so indexes held from
 * before are void afterwards.
 */
#include "platform/binding/InstantTreeModel.h"

#include "platform/binding/InstantExposer.h"

#include <QHash>

namespace {

// Keys compare as texts; object keys by identity.
QString KeyText(const QVariant& Value)
{
    const QMetaType Type = Value.metaType();
    // The value is read as a raw pointer, so two objects with the same text stay distinct. A null
    // pointer gives an empty text, which BuildNodes takes as no key.
    if (Type.flags() & (QMetaType::PointerToQObject | QMetaType::PointerToGadget)) {
        const void* Pointer = *static_cast<void* const*>(Value.constData());
        return Pointer ? QStringLiteral("@%1").arg(quintptr(Pointer), 0, 16) : QString();
    }
    return Value.toString();
}

} // namespace

TInstantTreeModel::TInstantTreeModel(QObject* Parent)
    : QAbstractProxyModel(Parent)
{
}

void TInstantTreeModel::SetExposer(TInstantExposer* Exposer)
{
    // Must come before setSourceModel, whose BuildNodes call reads FExposer rather than the source
    // model.
    FExposer = Exposer;
    setSourceModel(Exposer);
}

void TInstantTreeModel::setSourceModel(QAbstractItemModel* Model)
{
    // Has to happen while sourceModel() still returns the old model; otherwise that one would go
    // on triggering rebuilds here.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    beginResetModel();
    QAbstractProxyModel::setSourceModel(Model);
    std::vector<int> Roots;
    FNodes = BuildNodes(Roots);
    FRoots = std::move(Roots);
    endResetModel();
    if (!Model)
        return;
    // Any change of the rows may change the tree; cell changes are passed on row by row.
    connect(Model, &QAbstractItemModel::modelReset, this, &TInstantTreeModel::Rebuild);
    connect(Model, &QAbstractItemModel::layoutChanged, this, &TInstantTreeModel::Rebuild);
    connect(Model, &QAbstractItemModel::rowsInserted, this, &TInstantTreeModel::Rebuild);
    connect(Model, &QAbstractItemModel::rowsRemoved, this, &TInstantTreeModel::Rebuild);
    connect(Model, &QAbstractItemModel::dataChanged, this, &TInstantTreeModel::SourceDataChanged);
    connect(Model, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
}

void TInstantTreeModel::SetKeyFieldName(const QString& Name)
{
    FKeyField = TInstantPropertyPath(Name);
    Rebuild();
}

void TInstantTreeModel::SetParentFieldName(const QString& Name)
{
    FParentField = TInstantPropertyPath(Name);
    Rebuild();
}

std::vector<TInstantTreeModel::TNode> TInstantTreeModel::BuildNodes(std::vector<int>& Roots) const
{
    std::vector<TNode> Nodes;
    if (!FExposer)
        return Nodes;
    const int Count = FExposer->RecordCount();
    Nodes.resize(std::size_t(Count));
    QHash<QString, int> RowOfKey;
    RowOfKey.reserve(Count);
    // Keys are collected in a pass of their own because a parent may stand below its child in the
    // exposer. Where two rows share a key, the first one gets the children.
    for (int Row = 0; Row < Count; ++Row) {
        const QString Key = KeyText(FKeyField.Read(FExposer->ObjectAt(Row)));
        if (!Key.isEmpty() && !RowOfKey.contains(Key))
            RowOfKey.insert(Key, Row);
    }
    for (int Row = 0; Row < Count; ++Row) {
        const QString ParentKey = KeyText(FParentField.Read(FExposer->ObjectAt(Row)));
        // An empty parent key and one that no row has both give -1, a top-level row.
        Nodes[std::size_t(Row)].Parent = ParentKey.isEmpty() ? -1 : RowOfKey.value(ParentKey, -1);
    }
    // A row whose parent chain comes back to itself becomes a top-level row.
    for (int Row = 0; Row < Count; ++Row) {
        int Steps = 0;
        for (int Up = Nodes[std::size_t(Row)].Parent; Up >= 0; Up = Nodes[std::size_t(Up)].Parent) {
            // With rows 0 and 1 naming each other, row 0 meets itself and is cut loose; row 1 then
            // finds a chain that ends and stays its child. The step count stops a walk that enters
            // a circle Row is not part of, which would never end.
            if (Up == Row || ++Steps > Count) {
                Nodes[std::size_t(Row)].Parent = -1;
                break;
            }
        }
    }
    // Runs once the parents are final. With rows A, B, C, where B and C name A, C gets Parent 0
    // and Row 1, so its index is row 1 with internal id 1.
    for (int Row = 0; Row < Count; ++Row) {
        TNode& Node = Nodes[std::size_t(Row)];
        std::vector<int>& Siblings = Node.Parent < 0 ? Roots : Nodes[std::size_t(Node.Parent)].Children;
        Node.Row = int(Siblings.size());
        Siblings.push_back(Row);
    }
    return Nodes;
}

void TInstantTreeModel::Rebuild()
{
    beginResetModel();
    std::vector<int> Roots;
    FNodes = BuildNodes(Roots);
    FRoots = std::move(Roots);
    endResetModel();
}

void TInstantTreeModel::SourceDataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight,
                                          const QList<int>& Roles)
{
    std::vector<int> Roots;
    std::vector<TNode> Nodes = BuildNodes(Roots);
    // Parent and Row together determine the child lists, so Children need not be compared.
    const bool SameTree =
        Roots == FRoots && Nodes.size() == FNodes.size() &&
        std::equal(Nodes.begin(), Nodes.end(), FNodes.begin(),
                   [](const TNode& A, const TNode& B) { return A.Parent == B.Parent && A.Row == B.Row; });
    if (!SameTree) {
        Rebuild();
        return;
    }
    // Neighbouring source rows may lie under different parents, while a dataChanged range must
    // have one parent; hence a signal for each row.
    for (int Row = TopLeft.row(); Row <= BottomRight.row(); ++Row)
        Q_EMIT dataChanged(IndexOfSourceRow(Row, TopLeft.column()),
                           IndexOfSourceRow(Row, BottomRight.column()), Roles);
}

int TInstantTreeModel::NodeOf(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return -1;
    // Undoes the plus one of createIndex: id 0 gives -1, for which ChildrenOf returns the
    // top-level rows.
    const int Parent = int(Index.internalId()) - 1;
    return ChildrenOf(Parent)[std::size_t(Index.row())];
}

int TInstantTreeModel::SourceRow(const QModelIndex& Index) const
{
    return Index.isValid() && Index.model() == this ? NodeOf(Index) : -1;
}

QModelIndex TInstantTreeModel::IndexOfSourceRow(int SourceRow, int Column) const
{
    if (SourceRow < 0 || SourceRow >= int(FNodes.size()))
        return {};
    const TNode& Node = FNodes[std::size_t(SourceRow)];
    return createIndex(Node.Row, Column, quintptr(Node.Parent + 1));
}

QModelIndex TInstantTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // Only column 0 has children, here and in rowCount, as Qt's tree views expect.
    if (Parent.isValid() && Parent.column() != 0)
        return {};
    const int ParentNode = NodeOf(Parent);
    if (Row < 0 || Row >= int(ChildrenOf(ParentNode).size()) || Column < 0 || Column >= columnCount())
        return {};
    return createIndex(Row, Column, quintptr(ParentNode + 1));
}

QModelIndex TInstantTreeModel::parent(const QModelIndex& Child) const
{
    if (!Child.isValid() || Child.internalId() == 0)
        return {};
    // The internal id already names the parent's source row, so no search is needed; the parent
    // index is in column 0.
    return IndexOfSourceRow(int(Child.internalId()) - 1, 0);
}

int TInstantTreeModel::rowCount(const QModelIndex& Parent) const
{
    if (Parent.isValid() && Parent.column() != 0)
        return 0;
    return int(ChildrenOf(NodeOf(Parent)).size());
}

int TInstantTreeModel::columnCount(const QModelIndex&) const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

bool TInstantTreeModel::hasChildren(const QModelIndex& Parent) const
{
    return rowCount(Parent) > 0;
}

Qt::ItemFlags TInstantTreeModel::flags(const QModelIndex& Index) const
{
    // A flat source may set this flag on its items, and a view would then never ask for their
    // children.
    return QAbstractProxyModel::flags(Index) & ~Qt::ItemNeverHasChildren;
}

QModelIndex TInstantTreeModel::mapToSource(const QModelIndex& ProxyIndex) const
{
    if (!sourceModel() || !ProxyIndex.isValid())
        return {};
    return sourceModel()->index(NodeOf(ProxyIndex), ProxyIndex.column());
}

QModelIndex TInstantTreeModel::mapFromSource(const QModelIndex& SourceIndex) const
{
    if (!SourceIndex.isValid())
        return {};
    return IndexOfSourceRow(SourceIndex.row(), SourceIndex.column());
}
