#include "exchange/import/TabularPreview.h"

#include "exchange/workbook/WorkBook.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void TTabularPreview::Load(const QStringList& Lines, QChar Separator)
{
    beginResetModel();
    FRows.clear();
    FColumns.clear();
    const std::unique_ptr<TWorkBookSheet> Sheet = TWorkBookSheet::CreateFromCsv(Lines, Separator);
    // The sheet moves the columns right of an empty one to the left: which input column each
    // field shows is noted first. A column is gone when it is empty, and none of the others
    // changes by that; the sheet never drops its highest column.
    const int Highest = Sheet->ColumnCount();
    for (int Column = 0; Column <= Highest && Sheet->RowCount() > 0; ++Column)
        if (Column == Highest || !Sheet->IsColumnEmpty(Column))
            FColumns.push_back(Column + 1);
    Sheet->RemoveEmptyColumns();
    Sheet->RemoveEmptyRows();
    for (int Index = 0; Index < Sheet->RowCount(); ++Index) {
        const TWorkBookRow* Row = Sheet->RowByIndex(Index);
        QStringList Cells;
        for (int Cell = 0; Cell < Row->CellCount(); ++Cell)
            Cells.append(Row->CellByIndex(Cell)->AsString());
        FRows.push_back({Index + 1, Cells});
    }
    endResetModel();
}

QString TTabularPreview::FieldName(int Field)
{
    return u"Field"_s + QString::number(Field + 1);
}

QString TTabularPreview::Value(int Record, int Field) const
{
    return FRows[size_t(Record)].Cells.value(Field);
}

QStringList TTabularPreview::Cells(int Field) const
{
    QStringList Result;
    for (const TRow& Row : FRows) {
        if (Field < Row.Cells.size())
            Result.append(Row.Cells[Field]);
    }
    return Result;
}

int TTabularPreview::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : RecordCount();
}

int TTabularPreview::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FieldCount() + 1;
}

QVariant TTabularPreview::data(const QModelIndex& Index, int Role) const
{
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid) ||
        (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return {};
    if (Index.column() == 0)
        return RecordNumber(Index.row());
    return Value(Index.row(), Index.column() - 1);
}

QVariant TTabularPreview::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section > FieldCount())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    return Section == 0 ? u"RecNo"_s : FieldName(Section - 1);
}

bool TTabularPreview::removeRows(int Row, int Count, const QModelIndex& Parent)
{
    if (Parent.isValid() || Row < 0 || Count < 1 || Row + Count > RecordCount())
        return false;
    beginRemoveRows(Parent, Row, Row + Count - 1);
    FRows.erase(FRows.begin() + Row, FRows.begin() + Row + Count);
    endRemoveRows();
    return true;
}
