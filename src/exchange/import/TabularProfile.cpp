/*
 * Guesses which target field each input column feeds and keeps the result as mappings. LoadPreview
 * drives it: it fills the preview, sums up each field's cells as TColumnAnalytics, lets
 * FindColumnFor pick a target by kind and length, runs AutoMapHook and then removes duplicate
 * targets. Mappings are keyed by the input column number and name their target by FieldName, so
 * each lookup goes from field to input column to mapping to target column.
 */
#include "exchange/import/TabularProfile.h"

#include "exchange/import/TabularPreview.h"
#include "foundation/utils/Utility.h"

#include <algorithm>

// The reference holds only until the next AddColumn, which may move the items; the same goes for
// pointers from FindByFieldName.
TTabularColumn& TTabularColumnCollection::AddColumn(const QString& FieldName, const QString& Caption,
                                                    unsigned char Kind, int MinLength, int MaxLength)
{
    return FItems.emplace_back(TTabularColumn{FieldName, Caption, Kind, MinLength, MaxLength});
}

const TTabularColumn* TTabularColumnCollection::FindByFieldName(const QString& Name) const
{
    const auto Found = std::find_if(FItems.begin(), FItems.end(),
                                    [&Name](const TTabularColumn& C) { return C.FieldName == Name; });
    return Found == FItems.end() ? nullptr : &*Found;
}

// Does not look for an earlier mapping of the column; MapField removes that first, which keeps it
// at one per input column.
void TTabularMappingCollection::AddMapping(int ColumnNumber, const QString& FieldName)
{
    FItems.push_back({ColumnNumber, FieldName});
}

const TTabularMapping* TTabularMappingCollection::FindByColumn(int ColumnNumber) const
{
    const auto Found = std::find_if(FItems.begin(), FItems.end(), [ColumnNumber](const TTabularMapping& M) {
        return M.ColumnNumber == ColumnNumber;
    });
    return Found == FItems.end() ? nullptr : &*Found;
}

void TTabularMappingCollection::RemoveColumn(int ColumnNumber)
{
    std::erase_if(FItems,
                  [ColumnNumber](const TTabularMapping& M) { return M.ColumnNumber == ColumnNumber; });
}

TColumnAnalytics TColumnAnalytics::Of(const QStringList& Cells, int RowCount)
{
    TColumnAnalytics Result;
    qint64 Total = 0;
    for (const QString& Cell : Cells) {
        // Each cell counts as one kind, the first that fits, so the order of the tests matters for
        // a text that more than one of them accepts.
        if (Cell.isEmpty())
            ++Result.EmptyCount;
        else if (IsDecimalText(Cell))
            ++Result.DecimalCount;
        else if (IsDigitText(Cell))
            ++Result.IntegerCount;
        else if (IsDateTimeText(Cell))
            ++Result.DateCount;
        else
            ++Result.TextCount;
        const int Length = int(Cell.size());
        Total += Length;
        Result.MaxLength = std::max(Result.MaxLength, Length);
        // An empty cell has length 0 and so brings MinLength down to 0.
        Result.MinLength = std::min(Result.MinLength, Length);
    }
    // Rows too short to reach the column count in the divisor: lengths 4 and 6 in an input of 5
    // rows give 2.
    Result.AverageLength = RowCount > 0 ? int(Total / RowCount) : 0;
    return Result;
}

namespace {

// A limit of 0 is skipped. With MinLength 8, one empty cell is enough to refuse the column, since
// the shortest length is then 0.
bool LengthsFit(const TTabularColumn& Column, const TColumnAnalytics& A)
{
    return !(Column.MaxLength != 0 && Column.MaxLength < A.MaxLength) &&
           !(Column.MinLength != 0 && Column.MinLength > A.MinLength);
}

// Every cell with a value must be of the column's kind: one integer among texts rules out both
// Text and Integer. Empty cells do not count against a kind, but a column of nothing else fits
// none, as each kind needs at least one cell.
bool Accepts(const TTabularColumn& Column, const TColumnAnalytics& A)
{
    switch (Column.Kind) {
    case TTabularColumn::Text:
        return A.TextCount > 0 && A.IntegerCount == 0 && A.DateCount == 0 && A.DecimalCount == 0 &&
               LengthsFit(Column, A);
    case TTabularColumn::Integer:
        return A.IntegerCount > 0 && A.DateCount == 0 && A.DecimalCount == 0 && A.TextCount == 0 &&
               LengthsFit(Column, A);
    // Decimal columns are matched without regard to their length limits.
    case TTabularColumn::Decimal:
        return A.DecimalCount > 0 && A.DateCount == 0 && A.IntegerCount == 0 && A.TextCount == 0;
    default:
        return false;
    }
}

} // namespace

// Columns added earlier win when several accept the analysis. The same target can be found for
// several fields; LoadPreview sorts that out afterwards.
const TTabularColumn* TTabularProfile::FindColumnFor(const TColumnAnalytics& Analytics) const
{
    for (int I = 0; I < FColumns.Count(); ++I) {
        if (Accepts(FColumns.Items(I), Analytics))
            return &FColumns.Items(I);
    }
    return nullptr;
}

void TTabularProfile::AutoMapHook(TTabularPreview&) {}

void TTabularProfile::LoadPreview(TTabularPreview& Preview, const QStringList& Lines, QChar Separator)
{
    // Mappings of an earlier input would feed the importers from columns of another file.
    FMappings.Clear();
    Preview.Load(Lines, Separator);
    for (int Field = 0; Field < Preview.FieldCount(); ++Field)
        MapField(Preview, Field,
                 FindColumnFor(TColumnAnalytics::Of(Preview.Cells(Field), Preview.RecordCount())));
    AutoMapHook(Preview);
    // If fields 0 and 2 both map to the same target, field 0 unmaps field 2, which then has no
    // column when its own turn comes. This runs after the hook so that duplicates the hook makes
    // are removed too.
    for (int Field = 0; Field < Preview.FieldCount(); ++Field) {
        const TTabularColumn* Column = ColumnOfField(Preview, Field);
        if (!Column)
            continue;
        for (int Other = 0; Other < Preview.FieldCount(); ++Other) {
            if (Other == Field)
                continue;
            const TTabularMapping* Mapping = FMappings.FindByColumn(Preview.InputColumn(Other));
            if (Mapping && Mapping->FieldName == Column->FieldName)
                MapField(Preview, Other, nullptr);
        }
    }
}

// Does not stop two input columns from sharing a target; the readers can join such columns.
void TTabularProfile::MapField(const TTabularPreview& Preview, int Field, const TTabularColumn* Column)
{
    const int ColumnNumber = Preview.InputColumn(Field);
    const TTabularMapping* Mapping = FMappings.FindByColumn(ColumnNumber);
    // Leaving an unchanged mapping alone also keeps its place in the collection, which is the
    // order in which TTabularCsvFileReader::GetValue takes the columns. A changed one moves to the
    // end.
    if (Mapping && Column && Mapping->FieldName == Column->FieldName)
        return;
    FMappings.RemoveColumn(ColumnNumber);
    if (Column)
        FMappings.AddMapping(ColumnNumber, Column->FieldName);
}

const TTabularColumn* TTabularProfile::ColumnOfField(const TTabularPreview& Preview, int Field) const
{
    const TTabularMapping* Mapping = FMappings.FindByColumn(Preview.InputColumn(Field));
    return Mapping ? FColumns.FindByFieldName(Mapping->FieldName) : nullptr;
}

int TTabularProfile::FieldOfColumnName(const TTabularPreview& Preview, const QString& Name) const
{
    for (int Field = 0; Field < Preview.FieldCount(); ++Field) {
        const TTabularColumn* Column = ColumnOfField(Preview, Field);
        if (Column && Column->FieldName == Name)
            return Field;
    }
    return -1;
}
