/*
 * Exports a report in two steps: it is serialized to a temporary JSON file, which the
 * infrastructure extension then converts to the xlsx file. The serializer writes each cell as a
 * type name and a text, which CellTypeName and CellValueText derive separately from the same
 * QVariant, so the two must agree on each type. VisitReport does the whole export and raises
 * Exception when the temporary file, the extension or the conversion fails.
 */
#include "exchange/workbook/WorkBookXLSXFilter.h"

#include "foundation/Extensibility.h"
#include "foundation/ShellUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QTemporaryFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

QString CellTypeName(const QVariant& Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return u"Number"_s;
    case QMetaType::Bool:
        return u"Boolean"_s;
    // Dates end up here as well, matching the date text that CellValueText gives them.
    default:
        return u"Text"_s;
    }
}

QString CellValueText(const QVariant& Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::Float:
    case QMetaType::Double:
        // The C locale keeps the decimal point whatever the user's settings are, so 1.5 stays
        // "1.5" and never becomes "1,5".
        return FloatToStr(Value.toDouble(), QLocale::c());
    case QMetaType::Bool:
        return Value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return WorkBookDateText(Value.toDateTime());
    default:
        // A null integer would otherwise come out as "0"; this way its text is empty, though its
        // type stays "Number".
        return Value.isNull() ? QString() : Value.toString();
    }
}

TExtension* FindInfrastructure()
{
    return Extensions() ? Extensions()->FindInfrastructure() : nullptr;
}

} // namespace

void TWorkBookJsonSerializer::WriteRow(const TWorkBookRow& Row, int Position)
{
    BeginObject();
    WriteInteger(u"Position"_s, Position);
    BeginArray(u"Cells"_s);
    for (int Index = 0; Index < Row.CellCount(); ++Index) {
        const TWorkBookCell& Cell = *Row.CellByIndex(Index);
        BeginObject();
        WriteInteger(u"Position"_s, Cell.Position());
        WriteString(u"Type"_s, CellTypeName(Cell.Value));
        WriteString(u"Value"_s, CellValueText(Cell.Value));
        WriteString(u"Format"_s, Cell.Format);
        EndObject();
    }
    EndArray();
    EndObject();
}

void TWorkBookJsonSerializer::WriteReport(const TWorkBookReport& Report,
                                          const std::function<void(int RowIndex)>& AfterRow)
{
    BeginObject();
    BeginArray(u"Sheets"_s);
    for (int SheetIndex = 0; SheetIndex < Report.SheetCount(); ++SheetIndex) {
        TWorkBookSheet& Sheet = *Report.SheetByIndex(SheetIndex);
        BeginObject();
        WriteString(u"Name"_s, Sheet.Name);
        BeginArray(u"Rows"_s);
        // The header row is written for each sheet, also when it has no captions, so the first
        // element of "Rows" is never a data row.
        WriteRow(Sheet.HeaderRow(), 0);
        for (int Index = 0; Index < Sheet.RowCount(); ++Index) {
            WriteRow(*Sheet.RowByIndex(Index), Sheet.RowByIndex(Index)->Position());
            // Calling an empty std::function throws, and the default argument is an empty one.
            if (AfterRow)
                AfterRow(Index);
        }
        EndArray();
        EndObject();
    }
    EndArray();
    EndObject();
    Flush();
}

void TWorkBookXLSXFilter::VisitReport(TWorkBookReport& Report)
{
    // Removed on every way out, so that no export leaves anything in the temporary folder.
    QTemporaryFile Json(GetTempFolder() + u"XXXXXX.workbook.json"_s);
    if (!Json.open())
        throw Exception(u"Error creating temporary file in "_s + GetTempFolder());
    {
        // The block ends the serializer's life before the file is flushed, so it cannot add
        // anything afterwards.
        TWorkBookJsonSerializer Serializer;
        Serializer.Stream = &Json;
        // The index starts again in each sheet, so rows 0, 100, 200 and so on of a sheet yield.
        Serializer.WriteReport(Report, [](int RowIndex) {
            // Long exports leave the processor to others now and then.
            if (RowIndex % 100 == 0)
                QThread::yieldCurrentThread();
        });
    }
    // The converter opens the file by its name and sees only what has left this object's buffer.
    if (!Json.flush())
        throw Exception(u"Error writing JSON: "_s + Json.errorString());
    TExtension* Infrastructure = FindInfrastructure();
    // Extensions are loaded on demand: the lookup is repeated once after loading, and only a
    // second miss is an error.
    if (!Infrastructure) {
        LoadExtensions();
        Infrastructure = FindInfrastructure();
    }
    if (!Infrastructure)
        throw Exception(u"Infrastruktur udvidelse mangler"_s);
    QThread::msleep(1000);
    // Json is deleted when this method ends, so the converter must have finished reading by the
    // time ConvertFile returns. An empty text means success.
    const QString Error =
        Infrastructure->ConvertFile(u"workbook-json:excel-xlsx"_s, Json.fileName(), FileName());
    if (!Error.isEmpty())
        throw Exception(u"Der opstod en fejl under konverteringen:"_s + Error);
}
