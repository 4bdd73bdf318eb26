/*
 * Feeds a report's sheets and cells to a TXLSWrite, whose rows and columns count from 0 where the
 * workbook's count from 1. VisitReport comes first: it checks the size of each sheet and collects
 * the names while no file is open, so a sheet that is too large stops the export early. VisitSheet
 * then opens the file or moves to the next sheet and writes the captions, and the Write methods
 * place the values through WriterRow.
 */
#include "exchange/workbook/WorkBookXLSFilter.h"

#include "platform/rtl/CodePages.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxSheetName = 31;

QString VersionName(TXLSVersion Version)
{
    switch (Version) {
    case TXLSVersion::xls40:
        return u"Excel 4.0"_s;
    case TXLSVersion::xls50:
        return u"Excel 5.0/95"_s;
    case TXLSVersion::xls97:
        break;
    }
    return u"Excel 97-2003"_s;
}

} // namespace

TWorkBookXLSFilter::TWorkBookXLSFilter(QString FileName)
    : TWorkBookFileFilter(std::move(FileName))
{
    FWriter.FileName = this->FileName();
    // The names come from the report, or from the one sheet written without it.
    FWriter.Sheets.clear();
    // The captions go out as row 0, which WriterRow maps to 0 - 1 + 1 = 0 only with this bit set;
    // without it they would land in row -1.
    FilterOptions |= 1;
    InitWriter(FWriter);
}

void TWorkBookXLSFilter::InitWriter(TXLSWrite& Writer)
{
    Writer.Formats.Add().TextFormat = tf2Dec1000;
}

QString TWorkBookXLSFilter::SheetName(const QString& Name, const QStringList& Taken, bool Unicode)
{
    // Cleaned only after the conversion: the "?" that a missing character becomes is itself
    // forbidden, and names that differ only there must stay apart.
    QString Result = Unicode ? Name : AnsiToString(StringToAnsi(Name));
    for (const auto& [From, To] : {std::pair{u'\\', u'-'},
                                   {u'/', u'-'},
                                   {u':', u'-'},
                                   {u'?', u'!'},
                                   {u'*', u'+'},
                                   {u'[', u'('},
                                   {u']', u')'}})
        Result.replace(QChar(From), QChar(To));
    Result = Result.left(MaxSheetName);
    if (Result.isEmpty())
        return Result;
    // Suffixes go onto the first cleaned name, not onto the last attempt, so a third "Ark" becomes
    // "Ark (3)" and not "Ark (2) (3)". The base is cut to make room: of 31 characters 27 stay
    // before " (2)", and 26 before " (10)".
    const QString Base = Result;
    for (int Counter = 2; Taken.contains(Result, Qt::CaseInsensitive); ++Counter) {
        const QString Suffix = u" (%1)"_s.arg(Counter);
        Result = Base.left(MaxSheetName - Suffix.size()) + Suffix;
    }
    return Result;
}

QString TWorkBookXLSFilter::NameOf(const TWorkBookSheet& Sheet) const
{
    return SheetName(Sheet.Name, FWriter.Sheets, FWriter.XLSVersion() == TXLSVersion::xls97);
}

void TWorkBookXLSFilter::CheckSize(const TWorkBookSheet& Sheet) const
{
    // The highest row position counts, not the number of rows, as positions may have gaps. With
    // the header bit set, a last row 10 lands in writer row 10 and so needs 11 rows.
    const int Rows = Sheet.RowCount() > 0 ? WriterRow(Sheet.MaxRow()) + 1 : Sheet.HasHeader() ? 1 : 0;
    const int Columns = std::max(Sheet.ColumnCount(), Sheet.HasHeader() ? Sheet.MaxHeaderColumn() : 0);
    if (Rows <= FWriter.MaxRows() && Columns <= TXLSWrite::MaxColumns)
        return;
    const QLocale Locale;
    throw EWorkBookSizeError(
        u"Arket \"%1\" har %2 rækker og %3 kolonner, men et ark i en %4-fil kan højst have "
        u"%5 rækker og %6 kolonner. Filen \"%7\" er ikke gemt."_s.arg(
            Sheet.Name, Locale.toString(Rows), Locale.toString(Columns), VersionName(FWriter.XLSVersion()),
            Locale.toString(FWriter.MaxRows()), Locale.toString(TXLSWrite::MaxColumns), FileName()));
}

void TWorkBookXLSFilter::VisitReport(TWorkBookReport& Report)
{
    if (FWriter.FileIsOpen())
        FWriter.CloseFile();
    FWriter.Sheets.clear();
    // NextSheet takes no name, so the sheets must be visited in the order of position in which
    // their names are gathered here. Positions without a sheet are skipped.
    for (int Position = Report.MinSheetPosition(); Position <= Report.MaxSheetPosition(); ++Position)
        if (const TWorkBookSheet* Sheet = Report.FindSheetAt(Position)) {
            CheckSize(*Sheet);
            FWriter.Sheets << NameOf(*Sheet);
        }
}

void TWorkBookXLSFilter::VisitSheet(TWorkBookSheet& Sheet)
{
    if (FWriter.FileIsOpen()) {
        FWriter.NextSheet();
    } else {
        // No report was visited, so this sheet is checked and named on its own before the file
        // opens.
        if (FWriter.Sheets.isEmpty()) {
            CheckSize(Sheet);
            FWriter.Sheets << NameOf(Sheet);
        }
        FWriter.OpenFile();
    }
    // The data rows keep their place one row down even without a header, since WriterRow looks at
    // FilterOptions alone.
    if (!Sheet.HasHeader())
        return;
    for (int Column = Sheet.MinHeaderColumn(); Column <= Sheet.MaxHeaderColumn(); ++Column) {
        // The file counts column widths in 1/256 of a character, so a width of 12 goes out as
        // 3072.
        FWriter.SetColWidth(Column - 1, Column - 1, Sheet.GetColumnWidth(Column) * 256, 0);
        WriteString(Column, 0, Sheet.GetColumnCaption(Column));
    }
}

void TWorkBookXLSFilter::VisitCell(TWorkBookCell& Cell)
{
    if (!FWriter.FileIsOpen())
        FWriter.OpenFile();
    WriteCell(&Cell);
}

void TWorkBookXLSFilter::WriteBoolean(int Column, int Row, bool Value)
{
    FWriter.WriteBoolean(Column - 1, WriterRow(Row), Value, 0);
}

void TWorkBookXLSFilter::WriteDateTime(int Column, int Row, const QDateTime& Value)
{
    WriteString(Column, Row, WorkBookDateText(Value));
}

void TWorkBookXLSFilter::WriteFloat(int Column, int Row, double Value)
{
    FWriter.WriteNumber(Column - 1, WriterRow(Row), Value, 0);
}

void TWorkBookXLSFilter::WriteInteger(int Column, int Row, int Value)
{
    // A double holds each int exactly, so nothing is lost on the way.
    WriteFloat(Column, Row, Value);
}

void TWorkBookXLSFilter::WriteString(int Column, int Row, const QString& Value)
{
    FWriter.WriteString(Column - 1, WriterRow(Row), Value, 0);
}
