/*
 * Converts workbook JSON into an xlsx file through libxlsxwriter. Convert reads the sheets,
 * reserves a hidden file beside the target, lets TXlsxWriter fill it and renames it over the
 * target once the workbook is closed. The writer keeps the sheet names and formats used so far for
 * the whole workbook, while column widths are gathered per sheet. Errors travel as exceptions up
 * to Convert, which removes the hidden file and returns the message.
 */
#include "bridge/WorkbookConverter.h"

#include "bridge/OutputFiles.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <xlsxwriter.h>

#include <clocale>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxSheetNameLength = 31;
constexpr int MaxCellTextLength = 32767;
constexpr double MinColumnWidth = 8;
constexpr double MaxColumnWidth = 60;

// Excel refuses some characters in sheet names and names longer than 31 characters; the
// replacements are those of the program's own spreadsheet writer.
QString SheetName(const QString& Wanted, int Index, QSet<QString>& Taken)
{
    QString Name = Wanted;
    for (const auto& [From, To] : {std::pair{u'\\', u'-'},
                                   {u'/', u'-'},
                                   {u'?', u'!'},
                                   {u'*', u'+'},
                                   {u'[', u'('},
                                   {u']', u')'},
                                   {u':', u'-'}})
        Name.replace(QChar(From), QChar(To));
    while (Name.startsWith(QLatin1Char('\'')))
        Name.remove(0, 1);
    while (Name.endsWith(QLatin1Char('\'')))
        Name.chop(1);
    Name = Name.trimmed().left(MaxSheetNameLength);
    // Index counts from 0, so a first sheet without a name becomes "Ark1".
    if (Name.isEmpty())
        Name = u"Ark%1"_s.arg(Index + 1);
    const QString Base = Name;
    // Names are compared in lower case because Excel takes "Varer" and "varer" for the same sheet;
    // the second becomes "varer (2)". The base is cut to make room: with 31 characters and the
    // suffix " (2)", 27 of them stay. Starting from Base each time keeps suffixes from piling up.
    for (int Counter = 2; Taken.contains(Name.toLower()); ++Counter) {
        const QString Suffix = u" (%1)"_s.arg(Counter);
        Name = Base.left(MaxSheetNameLength - Suffix.size()) + Suffix;
    }
    Taken.insert(Name.toLower());
    return Name;
}

// No value means the text is neither true nor false; WriteCell then writes it as text instead of
// guessing.
std::optional<bool> BooleanValue(const QString& Value)
{
    if (Value.compare("true"_L1, Qt::CaseInsensitive) == 0 || Value == "1"_L1 || Value == "-1"_L1)
        return true;
    if (Value.compare("false"_L1, Qt::CaseInsensitive) == 0 || Value == "0"_L1)
        return false;
    return std::nullopt;
}

// One workbook being written; libxlsxwriter owns the formats and sheets it hands out.
class TXlsxWriter
{
public:
    explicit TXlsxWriter(const QString& FileName)
        : FWorkbook(workbook_new(QFile::encodeName(FileName).constData()))
    {
        if (!FWorkbook)
            throw Exception(u"Filen %1 kan ikke oprettes"_s.arg(FileName));
    }
    // Closes the workbook only when an exception kept Close from being reached. The result is
    // ignored, since the conversion has failed already.
    ~TXlsxWriter()
    {
        if (FWorkbook)
            workbook_close(FWorkbook);
    }
    TXlsxWriter(const TXlsxWriter&) = delete;
    TXlsxWriter& operator=(const TXlsxWriter&) = delete;

    void WriteSheet(const QJsonObject& Sheet, int Index);
    void Close()
    {
        // workbook_close frees the workbook even when it reports an error, so the pointer is
        // cleared first and the destructor cannot close it a second time.
        const lxw_error Error = workbook_close(std::exchange(FWorkbook, nullptr));
        if (Error != LXW_NO_ERROR)
            throw Exception(u"Filen kunne ikke skrives: %1"_s.arg(QString::fromUtf8(lxw_strerror(Error))));
    }

private:
    lxw_format* Format(const QString& NumberFormat, bool Bold);
    void WriteCell(lxw_worksheet* Sheet, const QString& SheetName, int Row, const QJsonObject& Cell,
                   QHash<int, double>& Widths);

    lxw_workbook* FWorkbook;
    QSet<QString> FSheetNames;
    QHash<QString, lxw_format*> FFormats;
};

// Each combination of number format and boldness is created once per workbook and then shared by
// its cells. A null result stands for the default format.
lxw_format* TXlsxWriter::Format(const QString& NumberFormat, bool Bold)
{
    if (NumberFormat.isEmpty() && !Bold)
        return nullptr;
    // The prefix keeps the bold and the plain variant of one number format apart: "b:0.00" and
    // "n:0.00".
    const QString Key = (Bold ? u"b:"_s : u"n:"_s) + NumberFormat;
    lxw_format*& Found = FFormats[Key];
    if (!Found) {
        Found = workbook_add_format(FWorkbook);
        if (!NumberFormat.isEmpty())
            format_set_num_format(Found, NumberFormat.toUtf8().constData());
        if (Bold)
            format_set_bold(Found);
    }
    return Found;
}

void TXlsxWriter::WriteSheet(const QJsonObject& Sheet, int Index)
{
    const QString Name = SheetName(Sheet.value("Name"_L1).toString(), Index, FSheetNames);
    lxw_worksheet* Worksheet = workbook_add_worksheet(FWorkbook, Name.toUtf8().constData());
    if (!Worksheet)
        throw Exception(u"Arket \"%1\" kan ikke oprettes"_s.arg(Name));
    QHash<int, double> Widths;
    for (const QJsonValue& RowValue : Sheet.value("Rows"_L1).toArray()) {
        const QJsonObject Row = RowValue.toObject();
        // Row positions count from 0, unlike the cell positions in WriteCell, which count from 1.
        // A missing position reads as -1 and is refused.
        const int Position = Row.value("Position"_L1).toInt(-1);
        if (Position < 0 || Position >= LXW_ROW_MAX)
            throw Exception(u"Arket \"%1\" har en række med ugyldig position"_s.arg(Name));
        for (const QJsonValue& CellValue : Row.value("Cells"_L1).toArray())
            WriteCell(Worksheet, Name, Position, CellValue.toObject(), Widths);
    }
    // The widths are known only after the last row; a column without cells keeps the default
    // width.
    for (auto Width = Widths.cbegin(); Width != Widths.cend(); ++Width)
        worksheet_set_column(Worksheet, Width.key(), Width.key(), Width.value(), nullptr);
}

void TXlsxWriter::WriteCell(lxw_worksheet* Sheet, const QString& SheetName, int Row, const QJsonObject& Cell,
                            QHash<int, double>& Widths)
{
    // Position 1 is column A, index 0 in the library. A missing position gives -1 and is refused
    // below.
    const int Column = Cell.value("Position"_L1).toInt(0) - 1;
    if (Column < 0 || Column >= LXW_COL_MAX)
        throw Exception(u"Arket \"%1\" har en celle med ugyldig kolonne i række %2"_s.arg(
            SheetName, QString::number(Row)));
    const QString Type = Cell.value("Type"_L1).toString();
    const QString Value = Cell.value("Value"_L1).toString();
    // The header row (position 0) stands out; numbers keep the format the report gave them.
    lxw_format* CellFormat = Format(Cell.value("Format"_L1).toString(), Row == 0);
    lxw_error Error = LXW_NO_ERROR;
    bool IsNumber = false;
    const double Number = QLocale::c().toDouble(Value, &IsNumber);
    const std::optional<bool> Boolean = BooleanValue(Value);
    if (Type == "Number"_L1 && IsNumber && std::isfinite(Number)) {
        Error = worksheet_write_number(Sheet, Row, Column, Number, CellFormat);
    } else if (Type == "Boolean"_L1 && Boolean) {
        Error = worksheet_write_boolean(Sheet, Row, Column, *Boolean, CellFormat);
    } else if (!Value.isEmpty()) {
        // A text that is too long stops the whole conversion; it is not cut, which would lose
        // content unnoticed.
        if (Value.size() > MaxCellTextLength)
            throw Exception(u"Teksten i arket \"%1\", række %2 er længere end Excel tillader"_s.arg(
                SheetName, QString::number(Row)));
        Error = worksheet_write_string(Sheet, Row, Column, Value.toUtf8().constData(), CellFormat);
    }
    if (Error != LXW_NO_ERROR)
        throw Exception(u"Arket \"%1\", række %2: %3"_s.arg(SheetName, QString::number(Row),
                                                            QString::fromUtf8(lxw_strerror(Error))));
    double& Width = Widths[Column];
    // A width only grows, within 8 to 60: a text of 3 characters gives 8, one of 20 then gives 22,
    // another short one leaves 22, and one of 100 gives 60.
    Width = qBound(qMax(Width, MinColumnWidth), double(Value.size() + 2), MaxColumnWidth);
}

QJsonArray ReadSheets(const QString& Source)
{
    QFile File(Source);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(u"Filen %1 kan ikke læses: %2"_s.arg(Source, File.errorString()));
    QJsonParseError Error{};
    const QJsonDocument Document = QJsonDocument::fromJson(File.readAll(), &Error);
    if (Document.isNull())
        throw Exception(u"Arbejdsbogen i %1 kan ikke læses: %2"_s.arg(Source, Error.errorString()));
    // An empty "Sheets" array passes here; Convert gives such a workbook one blank sheet.
    if (!Document.isObject() || !Document.object().value("Sheets"_L1).isArray())
        throw Exception(u"Arbejdsbogen i %1 har ingen ark"_s.arg(Source));
    return Document.object().value("Sheets"_L1).toArray();
}

// libxlsxwriter writes every number of the sheets' XML with the C library's printf, which
// follows LC_NUMERIC: on a Danish desktop a price would read "1234,5", a text to Excel. The
// conversion runs under the C locale on its own thread, the process's locale left as it is.
class TCNumberLocale
{
public:
    TCNumberLocale()
        : FLocale(newlocale(LC_ALL_MASK, "C", locale_t(nullptr)))
    {
        if (FLocale)
            FPrevious = uselocale(FLocale);
    }
    ~TCNumberLocale()
    {
        if (!FLocale)
            return;
        // The previous locale must be back in use before this one is freed, as a thread may not go
        // on using a freed locale.
        uselocale(FPrevious);
        freelocale(FLocale);
    }
    TCNumberLocale(const TCNumberLocale&) = delete;
    TCNumberLocale& operator=(const TCNumberLocale&) = delete;

private:
    locale_t FLocale;
    locale_t FPrevious = nullptr;
};

} // namespace

QString TWorkbookConverter::Convert(const QString& Source, const QString& Target)
{
    // Declared outside the try block so that it outlives Writer, whose destructor may still write
    // numbers while an exception unwinds.
    const TCNumberLocale NumberLocale;
    // Stays empty until the hidden file exists, which tells the handler below whether there is
    // something to remove.
    QString Temporary;
    try {
        const QJsonArray Sheets = ReadSheets(Source);
        // The writer fills the reserved file, which keeps the mode of the bridge's other files.
        Temporary = CreateHiddenFile(QFileInfo(Target).absolutePath(), u".xlsx"_s);
        TXlsxWriter Writer(Temporary);
        int Index = 0;
        for (const QJsonValue& Sheet : Sheets)
            Writer.WriteSheet(Sheet.toObject(), Index++);
        if (Sheets.isEmpty())
            Writer.WriteSheet(QJsonObject(), 0); // a workbook needs one sheet to open
        // The library writes the xlsx file on closing, so the rename has to wait for this.
        Writer.Close();
        // std::rename replaces an existing target in one step, while QFile::rename refuses one.
        if (std::rename(QFile::encodeName(Temporary).constData(), QFile::encodeName(Target).constData()) !=
            0)
            throw Exception(u"Filen %1 kan ikke erstattes"_s.arg(Target));
        return QString();
    } catch (const Exception& Error) {
        // Writer is already destroyed here, so it cannot write the file again after the removal.
        if (!Temporary.isEmpty())
            QFile::remove(Temporary);
        return Error.Message();
    }
}
