#include "exchange/import/TabularPreview.h"

#include "foundation/Csv.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void TTabularPreview::Load(const QStringList& Lines, QChar Separator)
{
    beginResetModel();
    FRows.clear();
    FColumns.clear();
    std::vector<bool> Filled;
    QStringList Cells;
    for (const QString& Line : Lines) {
        SplitCsvText(Line, Separator, Cells);
        bool Any = false;
        for (qsizetype I = 0; I < Cells.size(); ++I) {
            Cells[I] = Cells[I].trimmed();
            if (Cells[I].isEmpty())
                continue;
            Any = true;
            if (Filled.size() <= size_t(I))
                Filled.resize(size_t(I) + 1);
            Filled[size_t(I)] = true;
        }
        if (Any)
            FRows.push_back({int(FRows.size()) + 1, Cells});
    }
    for (size_t I = 0; I < Filled.size(); ++I) {
        if (Filled[I])
            FColumns.push_back(int(I) + 1);
    }
    endResetModel();
}

QString TTabularPreview::FieldName(int Field)
{
    return u"Field"_s + QString::number(Field + 1);
}

QString TTabularPreview::Value(int Record, int Field) const
{
    return FRows[size_t(Record)].Cells.value(InputColumn(Field) - 1);
}

QStringList TTabularPreview::Cells(int Field) const
{
    QStringList Result;
    const qsizetype Index = InputColumn(Field) - 1;
    for (const TRow& Row : FRows) {
        if (Index < Row.Cells.size())
            Result.append(Row.Cells[Index]);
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
