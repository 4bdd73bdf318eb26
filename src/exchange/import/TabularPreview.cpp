/*
 * Turns delimited text lines into the rows and columns of a table model for the import grid. Load
 * splits the lines, drops the columns and rows without values, and fills FRows and FColumns, which
 * the other methods read. A field is a 0-based position in FColumns, while the model's column 0 is
 * the record number, so model column and field differ by one. Rows may be shorter than FColumns,
 * and the accessors allow for that.
 */
#include "exchange/import/TabularPreview.h"

#include "foundation/Csv.h"
#include "foundation/TextSchemes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void TTabularPreview::Load(const QStringList& Lines, QChar Separator)
{
    beginResetModel();
    FRows.clear();
    FColumns.clear();
    // The cells of every line with any field, as a workbook sheet reads the lines; the preview
    // takes them straight, since a sheet's cell objects cost several times the split itself.
    std::vector<QStringList> Cells;
    Cells.reserve(std::size_t(Lines.size()));
    QStringList Fields;
    int Highest = 0;
    for (const QString& Line : Lines) {
        SplitCsvText(Line, Separator, Fields);
        if (Fields.isEmpty())
            continue;
        QStringList& Row = Cells.emplace_back();
        Row.reserve(Fields.size());
        for (const QString& Field : std::as_const(Fields))
            Row.append(TrimControls(Field).toString());
        Highest = std::max(Highest, int(Row.size()) - 1);
    }
    // A column is gone when it is empty in every row, and none of the others changes by that;
    // the highest column always stays, as in the sheet. Each field notes the input column it
    // shows.
    std::vector<int> Kept;
    // For "a;;c" and "b;;d" split at ";", Highest is 2 and column 1 is empty throughout, so Kept
    // is 0 and 2 and FColumns is 1 and 3. Without the test for empty Cells, an input with no cells
    // would still get one column, as Highest starts at 0.
    for (int Column = 0; Column <= Highest && !Cells.empty(); ++Column)
        if (Column == Highest || std::any_of(Cells.begin(), Cells.end(), [Column](const QStringList& Row) {
                return Column < Row.size() && !Row[Column].isEmpty();
            })) {
            Kept.push_back(Column);
            FColumns.push_back(Column + 1);
        }
    const bool AllKept = int(Kept.size()) == Highest + 1;
    for (QStringList& Row : Cells) {
        if (std::all_of(Row.cbegin(), Row.cend(), [](const QString& Cell) { return Cell.isEmpty(); }))
            continue;
        if (!AllKept) {
            QStringList Shown;
            // Kept is ascending, so a short row only loses cells at its end and the rest stay
            // under their own field.
            for (const int Column : Kept)
                if (Column < Row.size())
                    Shown.append(Row[Column]);
            Row = std::move(Shown);
        }
        // Numbers run over the rows that are kept, not over the input lines.
        FRows.push_back({int(FRows.size()) + 1, std::move(Row)});
    }
    endResetModel();
}

QString TTabularPreview::FieldName(int Field)
{
    return u"Field"_s + QString::number(Field + 1);
}

QString TTabularPreview::Value(int Record, int Field) const
{
    // QStringList::value gives an empty string past the end of a short row; Record itself must be
    // in range.
    return FRows[size_t(Record)].Cells.value(Field);
}

QStringList TTabularPreview::Cells(int Field) const
{
    QStringList Result;
    for (const TRow& Row : FRows) {
        // Short rows are skipped rather than given as empty cells, so the list can be shorter than
        // RecordCount and its index is no record index.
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
    // Section equal to FieldCount is still valid, being the last field after the record number.
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section > FieldCount())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    return Section == 0 ? u"RecNo"_s : FieldName(Section - 1);
}

bool TTabularPreview::removeRows(int Row, int Count, const QModelIndex& Parent)
{
    // A range that is partly outside is refused whole, so nothing is removed.
    if (Parent.isValid() || Row < 0 || Count < 1 || Row + Count > RecordCount())
        return false;
    // The model must announce the removal before FRows changes, and the last row it takes is
    // inclusive. The remaining rows keep their Number, and FColumns stays, so the profile's
    // mappings still fit.
    beginRemoveRows(Parent, Row, Row + Count - 1);
    FRows.erase(FRows.begin() + Row, FRows.begin() + Row + Count);
    endRemoveRows();
    return true;
}
