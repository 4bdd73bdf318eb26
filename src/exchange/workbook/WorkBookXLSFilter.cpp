#include "exchange/workbook/WorkBookXLSFilter.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxSheetName = 31;

} // namespace

TWorkBookXLSFilter::TWorkBookXLSFilter(QString FileName)
    : TWorkBookFileFilter(std::move(FileName))
{
    FWriter.FileName = this->FileName();
    // The names come from the report, or from the one sheet written without it.
    FWriter.Sheets.clear();
    FilterOptions |= 1;
    InitWriter(FWriter);
}

void TWorkBookXLSFilter::InitWriter(TXLSWrite& Writer)
{
    Writer.Formats.Add().TextFormat = tf2Dec1000;
}

QString TWorkBookXLSFilter::SheetName(const QString& Name, const QStringList& Taken)
{
    QString Result = Name;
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
    const QString Base = Result;
    for (int Counter = 2; Taken.contains(Result, Qt::CaseInsensitive); ++Counter) {
        const QString Suffix = u" (%1)"_s.arg(Counter);
        Result = Base.left(MaxSheetName - Suffix.size()) + Suffix;
    }
    return Result;
}

void TWorkBookXLSFilter::VisitReport(TWorkBookReport& Report)
{
    if (FWriter.FileIsOpen())
        FWriter.CloseFile();
    FWriter.Sheets.clear();
    for (int Position = Report.MinSheetPosition(); Position <= Report.MaxSheetPosition(); ++Position)
        if (const TWorkBookSheet* Sheet = Report.FindSheetAt(Position))
            FWriter.Sheets << SheetName(Sheet->Name, FWriter.Sheets);
}

void TWorkBookXLSFilter::VisitSheet(TWorkBookSheet& Sheet)
{
    if (FWriter.FileIsOpen()) {
        FWriter.NextSheet();
    } else {
        if (FWriter.Sheets.isEmpty())
            FWriter.Sheets << SheetName(Sheet.Name, {});
        FWriter.OpenFile();
    }
    if (!Sheet.HasHeader())
        return;
    for (int Column = Sheet.MinHeaderColumn(); Column <= Sheet.MaxHeaderColumn(); ++Column) {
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
    WriteFloat(Column, Row, Value);
}

void TWorkBookXLSFilter::WriteString(int Column, int Row, const QString& Value)
{
    FWriter.WriteString(Column - 1, WriterRow(Row), Value, 0);
}
