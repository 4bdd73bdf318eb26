/*
 * Implements the levels of the workbook tree: typed reads of a cell's variant, and lookups and
 * edits on rows, sheets and reports. GetCollectionClass decides at each container level what kind
 * of child is made. Positions place cells, rows and sheets, while the ByIndex methods count them
 * from 0, so the two must not be mixed. Captions, field names and widths live in two special rows
 * held beside a sheet's ordinary ones.
 */
#include "exchange/workbook/WorkBook.h"

#include "foundation/Csv.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

// One template serves cells, rows and sheets; the item type alone differs, and the base class does
// the storing and indexing.
template <typename TItem>
class TWorkBookItems : public TWorkBookCollection
{
public:
    using TWorkBookCollection::TWorkBookCollection;

protected:
    std::unique_ptr<TWorkBookCollectionItem> CreateItem() const override
    {
        return std::make_unique<TItem>();
    }
};

using TWorkBookCells = TWorkBookItems<TWorkBookCell>;
using TWorkBookRows = TWorkBookItems<TWorkBookRow>;
using TWorkBookSheets = TWorkBookItems<TWorkBookSheet>;

[[noreturn]] void ConversionFails(const QVariant& Value, const char* Type)
{
    // An unset variant has no type name, so the message calls it Empty.
    throw EConvertError(u"Could not convert variant of type (%1) into type (%2)"_s.arg(
        QString::fromLatin1(Value.typeName() ? Value.typeName() : "Empty"), QString::fromLatin1(Type)));
}

// Blanks and control characters at either end go, as the text of a CSV field is trimmed.
QString TrimControls(const QString& Text)
{
    qsizetype First = 0;
    // Last is one past the end. Text made of blanks alone lets First reach Last, which gives an
    // empty result; blanks between words stay.
    qsizetype Last = Text.size();
    while (First < Last && Text[First].unicode() <= u' ')
        ++First;
    while (Last > First && Text[Last - 1].unicode() <= u' ')
        --Last;
    return Text.mid(First, Last - First);
}

} // namespace

QString TWorkBookCell::AsString() const
{
    return Value.isNull() ? QString() : Value.toString();
}

int TWorkBookCell::AsInteger() const
{
    // Text converts when it reads as a number: "12" gives 12, while "x" and an unset value raise
    // EConvertError.
    bool Ok = false;
    const int Result = Value.toInt(&Ok);
    if (!Ok)
        ConversionFails(Value, "Integer");
    return Result;
}

double TWorkBookCell::AsFloat() const
{
    bool Ok = false;
    const double Result = Value.toDouble(&Ok);
    if (!Ok)
        ConversionFails(Value, "Double");
    return Result;
}

QDateTime TWorkBookCell::AsDateTime() const
{
    // A string can convert to a date by type and still not parse, so the result is tested too.
    if (!Value.canConvert<QDateTime>() || !Value.toDateTime().isValid())
        ConversionFails(Value, "Date");
    return Value.toDateTime();
}

bool TWorkBookCell::AsBoolean() const
{
    if (Value.metaType().id() == QMetaType::Bool)
        return Value.toBool();
    // The two words match in any case; other text must be a number. "True" gives true, "0" gives
    // false and "yes" raises.
    if (Value.metaType().id() == QMetaType::QString) {
        const QString Text = Value.toString();
        if (Text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (Text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return false;
    }
    bool Ok = false;
    const double Number = Value.toDouble(&Ok);
    if (!Ok)
        ConversionFails(Value, "Boolean");
    return Number != 0;
}

TWorkBookCellType TWorkBookCell::CellType() const
{
    switch (Value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        return ctInteger;
    case QMetaType::Float:
    case QMetaType::Double:
        return ctFloat;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ctDate;
    case QMetaType::Bool:
        return ctBoolean;
    case QMetaType::QString:
        return ctString;
    // An unset value ends here, but so does a type not listed above, such as a 64-bit integer.
    // ctEmpty therefore does not prove that the cell has no value.
    default:
        return ctEmpty;
    }
}

TWorkBookRow* TWorkBookCell::Row() const
{
    // The cast holds because cells are created by the collection of a row. It gives null for a
    // cell that is in no collection.
    return static_cast<TWorkBookRow*>(Owner());
}

int TWorkBookCell::RowPosition() const
{
    const TWorkBookRow* Owning = Row();
    return Owning ? Owning->Position() : -1;
}

void TWorkBookCell::GetColumnFieldName(QString& Name) const
{
    const TWorkBookRow* Owning = Row();
    TWorkBookSheet* Sheet = Owning ? Owning->Sheet() : nullptr;
    // The name comes from the sheet's header row, at this cell's column; without a row or sheet it
    // is empty.
    Name = Sheet ? Sheet->GetColumnFieldName(Position()) : QString();
}

bool TWorkBookRow::IsEmpty() const
{
    // A row without cells counts as empty.
    for (int Index = 0; Index < CellCount(); ++Index)
        if (!CellByIndex(Index)->IsEmpty())
            return false;
    return true;
}

bool TWorkBookRow::IsColumnEmpty(int Index) const
{
    // An index past the last cell counts as empty, so short rows do not keep a column in use.
    return Index >= CellCount() || CellByIndex(Index)->IsEmpty();
}

bool TWorkBookRow::DeleteColumn(int Column)
{
    TWorkBookCell* Cell = FindCell(Column);
    if (!Cell)
        return false;
    RemoveItem(Cell);
    // Closes the gap: with cells at 1, 2, 3 and 4, deleting 2 moves 3 and 4 to 2 and 3. MaxColumn
    // is read after the removal, so deleting the last cell leaves an empty range and moves
    // nothing.
    ShiftPositions(Column + 1, MaxColumn(), -1);
    return true;
}

TWorkBookSheet* TWorkBookRow::Sheet() const
{
    return static_cast<TWorkBookSheet*>(Owner());
}

std::unique_ptr<TWorkBookCollection> TWorkBookRow::GetCollectionClass()
{
    return std::make_unique<TWorkBookCells>(this);
}

TWorkBookRow& TWorkBookSheet::WidthsRow()
{
    // Built outside the sheet's collection, so this row has no owner and is not counted among the
    // sheet's rows. HeaderRow works the same way.
    if (!FWidthsRow)
        FWidthsRow = std::make_unique<TWorkBookRow>();
    return *FWidthsRow;
}

TWorkBookRow& TWorkBookSheet::HeaderRow()
{
    if (!FHeaderRow)
        FHeaderRow = std::make_unique<TWorkBookRow>();
    return *FHeaderRow;
}

int TWorkBookSheet::ColumnCount() const
{
    // This is the highest column position in use, not a number of cells: a single row with cells
    // at 1 and 4 gives 4.
    int Result = 0;
    for (int Index = 0; Index < RowCount(); ++Index)
        Result = std::max(Result, RowByIndex(Index)->MaxColumn());
    return Result;
}

TWorkBookCell* TWorkBookSheet::SetCell(int Column, int Row, const QString& Format)
{
    TWorkBookCell* Cell = RowAt(Row)->CellAt(Column);
    // The format is replaced on each call, while the value is left for the caller to set through
    // the returned cell.
    Cell->Format = Format;
    return Cell;
}

void TWorkBookSheet::SetColumnWidth(int Column, int Width)
{
    WidthsRow().CellAt(Column)->Value = Width;
}

int TWorkBookSheet::GetColumnWidth(int Column)
{
    const QVariant& Width = WidthsRow().CellAt(Column)->Value;
    // 0 means that no width has been set.
    return Width.isNull() ? 0 : Width.toInt();
}

void TWorkBookSheet::SetColumnCaption(int Column, const QString& Caption)
{
    HeaderRow().CellAt(Column)->Value = Caption;
}

QString TWorkBookSheet::GetColumnCaption(int Column)
{
    return HeaderRow().CellAt(Column)->AsString();
}

void TWorkBookSheet::SetColumnFieldName(int Column, const QString& Name)
{
    HeaderRow().CellAt(Column)->FieldName = Name;
}

QString TWorkBookSheet::GetColumnFieldName(int Column)
{
    return HeaderRow().CellAt(Column)->FieldName;
}

bool TWorkBookSheet::IsColumnEmpty(int Index) const
{
    // A sheet without rows answers true.
    for (int Row = 0; Row < RowCount(); ++Row)
        if (!RowByIndex(Row)->IsColumnEmpty(Index))
            return false;
    return true;
}

bool TWorkBookSheet::IsRowEmpty(int Index) const
{
    // An index out of range answers false, so a caller does not take a missing row for an empty
    // one.
    return Index >= 0 && Index < RowCount() && RowByIndex(Index)->IsEmpty();
}

bool TWorkBookSheet::DeleteColumn(int Column)
{
    bool Deleted = false;
    // The call stands before the "or" so that it runs for each row; the other way round, the first
    // deletion would short-circuit the rest.
    for (int Row = 0; Row < RowCount(); ++Row)
        Deleted = RowByIndex(Row)->DeleteColumn(Column) || Deleted;
    return Deleted;
}

void TWorkBookSheet::RemoveEmptyColumns()
{
    int Column = 0;
    while (Column < ColumnCount()) {
        if (IsColumnEmpty(Column))
            DeleteColumn(Column);
        else
            ++Column;
    }
}

void TWorkBookSheet::RemoveEmptyRows()
{
    int Index = 0;
    // Index stands still after a removal, because the next row has moved into that place.
    while (Index < RowCount()) {
        if (IsRowEmpty(Index))
            RemoveRow(RowByIndex(Index));
        else
            ++Index;
    }
}

std::unique_ptr<TWorkBookSheet> TWorkBookSheet::CreateFromCsv(const QStringList& Lines, QChar Delimiter)
{
    auto Sheet = std::make_unique<TWorkBookSheet>();
    QStringList Fields;
    for (int Row = 0; Row < Lines.size(); ++Row) {
        // Lines are split one at a time, so a field cannot run over a line end. Rows and columns
        // count from 0 here, whereas the folder report starts its columns at 1. The values are
        // stored as text, numbers included.
        SplitCsvText(Lines[Row], Delimiter, Fields);
        for (int Column = 0; Column < Fields.size(); ++Column)
            Sheet->SetCell(Column, Row, QString())->Value = TrimControls(Fields[Column]);
    }
    return Sheet;
}

std::unique_ptr<TWorkBookCollection> TWorkBookSheet::GetCollectionClass()
{
    return std::make_unique<TWorkBookRows>(this);
}

TWorkBookSheet* TWorkBookReport::FindSheet(const QString& Name) const
{
    // The name must match exactly, case included.
    for (int Index = 0; Index < SheetCount(); ++Index)
        if (SheetByIndex(Index)->Name == Name)
            return SheetByIndex(Index);
    return nullptr;
}

TWorkBookSheet* TWorkBookReport::GetSheet(const QString& Name)
{
    if (TWorkBookSheet* Found = FindSheet(Name))
        return Found;
    // Read before AddSheet, so that the new sheet's own initial position cannot affect the
    // maximum.
    const int Position = MaxSheetPosition() + 1;
    TWorkBookSheet* Sheet = AddSheet();
    Sheet->SetPosition(Position);
    Sheet->Name = Name;
    return Sheet;
}

std::unique_ptr<TWorkBookCollection> TWorkBookReport::GetCollectionClass()
{
    return std::make_unique<TWorkBookSheets>(this);
}
