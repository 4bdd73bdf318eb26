/*
 * Turns a summary into rows for a Qt tree view. SetSummary() takes a flat list of nodes and links
 * them into a tree by their ids; FRows owns the rows, while FTop, the Children lists and the model
 * indexes hold plain pointers to them. Those pointers last until the next SetSummary(), which is
 * why it runs as a model reset. data() reads a cell's value from the node property named like the
 * column's field and asks the controller, if one is set, for colours, icon and mark.
 */
#include "ui/project/summaries/SummaryTreeModel.h"

#include "Common/Summaries/Summary.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "platform/rtl/Format.h"

#include <QApplication>
#include <QBrush>
#include <QGuiApplication>
#include <QHash>
#include <QMetaProperty>
#include <QPalette>
#include <QStyle>

namespace {

QColor BackgroundColour(const TSummaryCellStyle& Style)
{
    switch (Style.Background) {
    case TSummaryCellStyle::bgHighlight:
        return QGuiApplication::palette().color(QPalette::Highlight);
    case TSummaryCellStyle::bgWhite:
        return QColor(Qt::white);
    case TSummaryCellStyle::bgLevel:
        return LevelColor(Style.Level, 0);
    case TSummaryCellStyle::bgLightGrey:
        return QColor(240, 240, 240);
    case TSummaryCellStyle::bgDefault:
        break;
    }
    // An invalid colour makes data() return nothing, so that the view keeps its own background.
    return {};
}

QColor TextColour(const TSummaryCellStyle& Style)
{
    switch (Style.Text) {
    case TSummaryCellStyle::txBlue:
        return QColor(0, 0, 255);
    case TSummaryCellStyle::txWhite:
        return QColor(Qt::white);
    case TSummaryCellStyle::txAqua:
        return QColor(0, 255, 255);
    case TSummaryCellStyle::txBlack:
        break;
    }
    return QColor(Qt::black);
}

} // namespace

TSummaryTreeModel::TSummaryTreeModel(std::vector<TSummaryColumn> Columns, QObject* Parent)
    : QAbstractItemModel(Parent)
    , FColumns(std::move(Columns))
{
}

TSummaryTreeModel::~TSummaryTreeModel() = default;

void TSummaryTreeModel::SetSummary(TSummary* Summary, int Depth)
{
    beginResetModel();
    FRows.clear();
    FTop.clear();
    if (Summary) {
        std::vector<std::unique_ptr<TSummaryTreeNode>> Nodes;
        FillTreeNodes(*Summary, Nodes, Depth);
        QHash<qint64, TRow*> ById;
        for (std::unique_ptr<TSummaryTreeNode>& Node : Nodes) {
            auto Row = std::make_unique<TRow>();
            // Parents have to come before their children in Nodes: an id not yet in ById gives
            // null, and the row would land at the top level.
            Row->Parent = ById.value(Node->ParentId());
            std::vector<TRow*>& Siblings = Row->Parent ? Row->Parent->Children : FTop;
            // Position among the siblings, taken before the row is added: the third child gets 2.
            // parent() needs it to build an index.
            Row->Index = static_cast<int>(Siblings.size());
            Siblings.push_back(Row.get());
            ById.insert(Node->Id(), Row.get());
            // Moved only now, as the ids above are read through Node.
            Row->Node = std::move(Node);
            FRows.push_back(std::move(Row));
        }
    }
    endResetModel();
}

TSummaryCell TSummaryTreeModel::CellAt(const QModelIndex& Index) const
{
    if (!Index.isValid() || Index.column() >= columnCount())
        return {};
    const TRow* Row = RowOf(Index);
    return {Row->Node->Entry(), !Row->Children.empty(), &FColumns[Index.column()]};
}

const std::vector<TSummaryTreeModel::TRow*>& TSummaryTreeModel::ChildrenOf(const QModelIndex& Parent) const
{
    return Parent.isValid() ? RowOf(Parent)->Children : FTop;
}

QModelIndex TSummaryTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // Only column 0 has children, the usual Qt convention for trees; rowCount() keeps to it as
    // well.
    if (Parent.isValid() && Parent.column() != 0)
        return {};
    const std::vector<TRow*>& Rows = ChildrenOf(Parent);
    if (Row < 0 || Row >= static_cast<int>(Rows.size()) || Column < 0 || Column >= columnCount())
        return {};
    return createIndex(Row, Column, Rows[Row]);
}

QModelIndex TSummaryTreeModel::parent(const QModelIndex& Child) const
{
    if (!Child.isValid())
        return {};
    TRow* Parent = RowOf(Child)->Parent;
    // Uses the parent's own place among its siblings, and column 0, where the children hang. An
    // empty index means a top row.
    return Parent ? createIndex(Parent->Index, 0, Parent) : QModelIndex();
}

int TSummaryTreeModel::rowCount(const QModelIndex& Parent) const
{
    if (Parent.isValid() && Parent.column() != 0)
        return 0;
    return static_cast<int>(ChildrenOf(Parent).size());
}

int TSummaryTreeModel::columnCount(const QModelIndex&) const
{
    return static_cast<int>(FColumns.size());
}

QVariant TSummaryTreeModel::Value(const TRow& Row, const TSummaryColumn& Column) const
{
    const QMetaObject& Meta = TSummaryTreeNode::staticMetaObject;
    // The field name is looked up as a property of the node's meta object; a name it doesn't have
    // gives an empty value.
    const int Property = Meta.indexOfProperty(Column.FieldName.toLatin1().constData());
    if (Property < 0)
        return {};
    return Meta.property(Property).readOnGadget(Row.Node.get());
}

QVariant TSummaryTreeModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid())
        return {};
    const TRow& Row = *RowOf(Index);
    const TSummaryColumn& Column = FColumns[Index.column()];
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QVariant Raw = Value(Row, Column);
        // Only doubles are formatted; values of other types pass as they are.
        if (Raw.typeId() != QMetaType::Double)
            return Raw;
        // A factor has three decimals, as in the grids.
        if (Role == Qt::DisplayRole && Column.Tag == -1)
            return FormatFloat(u"0.000", Raw.toDouble());
        return TSummaryViewController::DisplayText(Column, Raw.toDouble(), Role == Qt::EditRole);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!FController)
            return {};
        const TSummaryCellStyle Style = FController->DrawCell(CellAt(Index), false);
        const QColor Colour = Role == Qt::BackgroundRole ? BackgroundColour(Style) : TextColour(Style);
        return Colour.isValid() ? QVariant(QBrush(Colour)) : QVariant();
    }
    case Qt::DecorationRole: {
        // Below 0 means no icon, 0 the warning and anything higher the critical one; without a
        // controller it stays at -1.
        const int Image = FController ? FController->SeverityImage(CellAt(Index)) : -1;
        if (Image < 0)
            return {};
        return QApplication::style()->standardIcon(Image == 0 ? QStyle::SP_MessageBoxWarning
                                                              : QStyle::SP_MessageBoxCritical);
    }
    case Qt::TextAlignmentRole:
        // Figures stand at the right, as the footers under them do.
        if (Value(Row, Column).typeId() == QMetaType::Double)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case LevelMarkRole:
        return FController && FController->HasLevelMark(CellAt(Index));
    default:
        return {};
    }
}

QVariant TSummaryTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= columnCount())
        return {};
    // The field names serve as headings here; TSummaryTreeEditModel puts captions in their place.
    return FColumns[Section].FieldName;
}
