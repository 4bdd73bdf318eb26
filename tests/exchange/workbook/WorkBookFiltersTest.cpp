/*
 * Builds workbook reports in memory, writes them through the XLS, CSV, XLSX, JSON and order
 * filters, and checks the result as bytes or through outside readers. A file comes from WriteTo
 * followed by Finish; the failure tests break this off and then look for the earlier file at the
 * target and for left-over temporary files. Some tests set a Danish default locale, which is
 * shared by the whole process, so they put the C locale back.
 */
#include "exchange/workbook/OrderReports.h"
#include "exchange/workbook/WorkBookCSVFilter.h"
#include "exchange/workbook/WorkBookXLSFilter.h"
#include "exchange/workbook/WorkBookXLSXFilter.h"

#include "exchange/workbook/SpreadsheetReaders.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "foundation/ShellUtils.h"
#include "support/ErrorMessage.h"
#include "support/FullDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadFile(const QString& Name)
{
    QFile File(Name);
    // The text "(missing)" tells an absent file from an empty one when a comparison fails.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

void WriteFile(const QString& Name, const QByteArray& Bytes)
{
    QFile File(Name);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

// A sheet with header captions, an integer, a date, a text with æøå and a Boolean.
void FillSheet(TWorkBookSheet& Sheet)
{
    Sheet.SetColumnWidth(1, 20);
    Sheet.SetColumnCaption(1, u"Nummer"_s);
    Sheet.SetColumnCaption(2, u"Tekst"_s);
    // Cells are addressed by column, then row. Columns count from 1 and the captions take row 0,
    // so SetCell(3, 3) is row 3, column 2 to a reader that counts from 0.
    Sheet.SetNumberCell(1, 1)->Value = 5;
    Sheet.SetCell(2, 1, u"#,##0.00"_s)->Value = QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
    Sheet.SetCell(1, 2, QString())->Value = u"æøå"_s;
    Sheet.SetCell(2, 2, QString())->Value = true;
    Sheet.SetCell(3, 3, QString())->Value = QDate(2024, 12, 24);
}

class WorkBookFilters : public ::testing::Test
{
protected:
    QString Path(const QString& Name) const { return Folder.filePath(Name); }
    // Hidden files are listed too, so that a temporary file with a leading dot cannot go
    // unnoticed.
    QStringList Files() const { return QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir Folder;
};

TEST_F(WorkBookFilters, BiffFilterWritesHeaderAboveTheDataOfEachSheet)
{
    TWorkBookReport Report;
    FillSheet(*Report.GetSheet(u"A/B [1]?"_s));
    // Once cleaned, this name differs from the first one only in case. Sheet names must differ by
    // more than that, so it gets " (2)" at its end.
    Report.GetSheet(u"a/b (1)!"_s)->SetCell(1, 1, QString())->Value = 1.5;
    {
        TWorkBookXLSFilter Filter(Path(u"folder.xls"_s));
        Report.WriteTo(Filter);
        Filter.Finish();
    }
    {
        TWorkBookReport Empty;
        TWorkBookXLSFilter Filter(Path(u"empty.xls"_s));
        Empty.WriteTo(Filter);
        Filter.Finish();
    }
    EXPECT_EQ(Files(), QStringList{u"folder.xls"_s}) << "a report without sheets writes no file";
    const QJsonArray Sheets = SpreadsheetReaders::ReadWithXlrd({Path(u"folder.xls"_s)})[0].toArray();
    ASSERT_EQ(Sheets.size(), 2);
    EXPECT_EQ(Sheets[0][u"Name"_s].toString(), u"A-B (1)!"_s);
    EXPECT_EQ(Sheets[1][u"Name"_s].toString(), u"a-b (1)! (2)"_s);
    // Each entry is row, column, type, value and number format, with rows and columns from 0.
    // Dates arrive as text, a QDateTime with its time and a QDate without, and the Boolean arrives
    // as 1. Cells that were given an empty format show "#,##0.00" like the others.
    const QJsonArray Expected{
        QJsonArray{0, 0, u"text"_s, u"Nummer"_s, u"#,##0.00"_s},
        QJsonArray{0, 1, u"text"_s, u"Tekst"_s, u"#,##0.00"_s},
        QJsonArray{1, 0, u"number"_s, 5, u"#,##0.00"_s},
        QJsonArray{1, 1, u"text"_s, u"05-03-2024 10:20:30"_s, u"#,##0.00"_s},
        QJsonArray{2, 0, u"text"_s, u"æøå"_s, u"#,##0.00"_s},
        QJsonArray{2, 1, u"boolean"_s, 1, u"#,##0.00"_s},
        QJsonArray{3, 2, u"text"_s, u"24-12-2024"_s, u"#,##0.00"_s},
    };
    EXPECT_EQ(Sheets[0][u"Cells"_s].toArray(), Expected)
        << QJsonDocument(Sheets[0][u"Cells"_s].toArray()).toJson().toStdString();
    // Widths are in 1/256 of a character: 20 characters become 5120. The second column has a
    // caption but no width and reads 0; the third has neither and is not listed.
    EXPECT_EQ(Sheets[0][u"Widths"_s].toObject(), QJsonObject({{u"0"_s, 20 * 256}, {u"1"_s, 0}}));
}

TEST_F(WorkBookFilters, SheetNamesThatSpreadsheetProgramsTake)
{
    struct TCase
    {
        QString Name;
        QStringList Taken;
        QString Expected;
    };
    const QString Long = QString(40, u'x');
    // A name is cleaned character by character, cut to 31 characters and compared with Taken
    // regardless of case. A clash adds the first free number from 2, so "Stue" beside "stue" and
    // "Stue (2)" becomes "Stue (3)". The number counts towards the 31: a long name keeps 27
    // characters and gets the 4 of " (2)". An empty name stays empty even when it is taken, and is
    // refused later by WriteTo.
    const TCase Cases[] = {
        {u"A/B [1]?"_s, {}, u"A-B (1)!"_s},
        {u"Tavle 1: *stik* \\ lys"_s, {}, u"Tavle 1- +stik+ - lys"_s},
        {Long, {}, QString(31, u'x')},
        {u"Stue"_s, {u"STUE"_s}, u"Stue (2)"_s},
        {u"Stue"_s, {u"stue"_s, u"Stue (2)"_s}, u"Stue (3)"_s},
        {Long, {QString(31, u'x')}, QString(27, u'x') + u" (2)"_s},
        {QString(), {QString()}, QString()},
        // Characters Windows-1252 lacks become "?" first, which is then cleaned like any other,
        // and names that differ only there stay apart.
        {u"Tavle ≥ 63A"_s, {}, u"Tavle ! 63A"_s},
        {u"Rum Δ"_s, {u"Rum !"_s}, u"Rum ! (2)"_s},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TWorkBookXLSFilter::SheetName(C.Name, C.Taken).toStdString(), C.Expected.toStdString());
    // With the last argument true the name does not go through Windows-1252, so Ω stays, while the
    // question mark is still cleaned to an exclamation mark.
    EXPECT_EQ(TWorkBookXLSFilter::SheetName(u"Rum Ω?"_s, {}, true), u"Rum Ω!"_s)
        << "an Excel 97 file holds Ω";
    {
        TWorkBookReport Greek;
        for (const QString& Name : {u"Rum Ω"_s, u"Rum Δ"_s, u"Tavle ≥ 63A"_s})
            Greek.GetSheet(Name)->SetCell(1, 1, QString())->Value = Name;
        // No version is set on this filter, and the names come out reduced to Windows-1252. Ω and
        // Δ both end as "!", so the second sheet needs the number to stay apart from the first.
        TWorkBookXLSFilter Filter(Path(u"greek.xls"_s));
        Greek.WriteTo(Filter);
        Filter.Finish();
        QStringList Names;
        for (const QJsonValue Sheet : SpreadsheetReaders::ReadWithXlrd({Path(u"greek.xls"_s)})[0].toArray())
            Names << Sheet[u"Name"_s].toString();
        EXPECT_EQ(Names, QStringList({u"Rum !"_s, u"Rum ! (2)"_s, u"Tavle ! 63A"_s}));
        // Removed so that the folder is empty again for the last check of the test.
        QFile::remove(Path(u"greek.xls"_s));
    }
    TWorkBookReport Report;
    Report.GetSheet(QString())->SetCell(1, 1, QString())->Value = 1;
    TWorkBookXLSFilter Filter(Path(u"nameless.xls"_s));
    EXPECT_EQ(ErrorMessage([&] { Report.WriteTo(Filter); }), u"Sheet Name is missing"_s);
    // The filter is still alive here, so the refused report must not have left even a hidden
    // temporary file up to this point.
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(WorkBookFilters, CsvRowsStartAtTheirOwnLowestColumn)
{
    // The Danish locale writes a decimal comma, which in a CSV file would split 1234.5 into two
    // fields. The expected text has the point, so the filter must not follow the default locale
    // for numbers.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    TWorkBookSheet Sheet;
    Sheet.SetCell(2, 1, QString())->Value = u"x"_s;
    Sheet.SetCell(4, 1, QString())->Value = 5;
    Sheet.SetCell(1, 2, QString())->Value = 1234.5;
    Sheet.SetCell(2, 2, QString())->Value = true;
    Sheet.SetCell(2, 3, QString())->Value = u"say \"æ\""_s;
    Sheet.SetCell(3, 3, QString())->Value = QString();
    Sheet.SetCell(4, 4, QString())->Value = QDate(2024, 3, 5);
    Sheet.SetCell(5, 4, QString())->Value = 0.1 + 0.2;
    Sheet.SetCell(6, 4, QString())->Value = qlonglong(1) << 40;
    // Makes a row without cells, which must still give a line of its own.
    Sheet.RowAt(5);
    QBuffer Memory;
    Memory.open(QIODevice::WriteOnly);
    TWorkBookCSVFilter Filter(Memory);
    Sheet.WriteTo(Filter);
    QLocale::setDefault(QLocale::c());
    // Row 1 starts at column 2 with no leading comma, and the unused column 3 gives the empty
    // field between the two commas. Inner quotes are doubled, æ is the single byte E6, and an
    // empty text is a pair of quotes. In row 4 the sum 0.1 + 0.2 is written as 0.3, and the 64-bit
    // integer 1 << 40 is quoted where the plain 5 of row 1 is not.
    EXPECT_EQ(Memory.data().toStdString(), "\"x\",,5\r\n"
                                           "1234.5,TRUE\r\n"
                                           "\"say \"\"\xE6\"\"\",\"\"\r\n"
                                           "05-03-2024,0.3,\"1099511627776\"\r\n"
                                           "\r\n");
}

TEST_F(WorkBookFilters, WorkbookJsonKeepsCreationOrderAndWritesValuesAsText)
{
    TWorkBookReport Report;
    TWorkBookSheet& Sheet = *Report.GetSheet(u"Stue \"1\""_s);
    Sheet.SetColumnCaption(2, u"Pris"_s);
    Sheet.SetNumberCell(2, 3)->Value = 0.1;
    // A cell that never gets a value is written as an empty text, not left out.
    Sheet.SetCell(1, 3, QString());
    Sheet.SetCell(1, 1, QString())->Value = true;
    Report.GetSheet(u"Tom"_s);
    TWorkBookJsonSerializer Serializer;
    Serializer.WriteReport(Report);
    // Row 3 was made before row 1 and comes first; within row 3, column 2 comes before column 1
    // for the same reason. Positions are the report's own, so column 2 stays 2 here where the xls
    // readers see 1. The sheet "Tom" has no cells but still shows its caption row 0.
    EXPECT_EQ(
        Serializer.Text().toStdString(),
        R"({"Sheets": [{"Name": "Stue \"1\"","Rows": [{"Position": 0,"Cells": [{"Position": 2,"Type": "Text",)"
        R"("Value": "Pris","Format": ""}]},{"Position": 3,"Cells": [{"Position": 2,"Type": "Number",)"
        R"("Value": "0.1","Format": "#,##0.00"},{"Position": 1,"Type": "Text","Value": "","Format": ""}]},)"
        R"({"Position": 1,"Cells": [{"Position": 1,"Type": "Boolean","Value": "True","Format": ""}]}]},)"
        R"({"Name": "Tom","Rows": [{"Position": 0,"Cells": []}]}]})");
}

TEST_F(WorkBookFilters, XlsxThroughTheStandInBridge)
{
    TWorkBookReport Report;
    FillSheet(*Report.GetSheet(u"Stue"_s));
    ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
    // Taken before the first filter exists, so that the comparison below shows a file that either
    // the successful or the failed conversion left behind.
    const QStringList TempBefore = QDir(GetTempFolder()).entryList(QDir::Files);
    {
        TWorkBookXLSXFilter Filter(Path(u"folder.xlsx"_s));
        Report.WriteTo(Filter);
        Filter.Finish();
    }
    {
        // The folder "missing" does not exist, so the conversion cannot write its result. The
        // error must come out of WriteTo itself, as Finish is not called.
        TWorkBookXLSXFilter Filter(Path(u"missing/folder.xlsx"_s));
        EXPECT_TRUE(ErrorMessage([&] {
                        Report.WriteTo(Filter);
                    }).startsWith(u"Der opstod en fejl under konverteringen:"_s));
    }
    EXPECT_EQ(QDir(GetTempFolder()).entryList(QDir::Files), TempBefore) << "no JSON file stays";
    // The bridge is shut down before the first ASSERT, so a failed check on the output does not
    // leave it running for the next test.
    StopExtensionBridge();
    ExtensibilityBridge().SetSettingsProvider({});

    QProcess Python;
    Python.start(u"/usr/bin/python3"_s,
                 {QStringLiteral(TEST_DATA_DIR) + u"/../../../tools/bridge/data/dump_xlsx.py"_s,
                  Path(u"folder.xlsx"_s)});
    ASSERT_TRUE(Python.waitForFinished(60000));
    const QJsonArray Sheets = QJsonDocument::fromJson(Python.readAllStandardOutput()).array();
    ASSERT_EQ(Sheets.size(), 1);
    EXPECT_EQ(Sheets[0][u"Name"_s].toString(), u"Stue"_s);
    const QJsonArray Cells = Sheets[0][u"Cells"_s].toArray();
    ASSERT_EQ(Cells.size(), 7);
    EXPECT_EQ(Cells[0][2].toString(), u"Nummer"_s);
    // This dump counts rows and columns from 1: the 5 of report column 1, row 1 is in file row 2,
    // below the captions, and in column 1.
    EXPECT_EQ(Cells[2], QJsonArray({2, 1, 5, u"#,##0.00"_s, false}));
    EXPECT_EQ(Cells[4][2].toString(), u"æøå"_s);
    EXPECT_EQ(Cells[5][2].toBool(), true);
}

TEST_F(WorkBookFilters, AFailureHalfWayLeavesTheEarlierFile)
{
    TWorkBookReport Report;
    TWorkBookSheet& Sheet = *Report.GetSheet(u"Stue"_s);
    for (int Row = 1; Row <= 3; ++Row)
        Sheet.SetCell(1, Row, QString())->Value = u"line %1"_s.arg(Row);
    const std::function<std::unique_ptr<TWorkBookFileFilter>(const QString&)> Filters[] = {
        [](const QString& Name) { return std::make_unique<TWorkBookXLSFilter>(Name); },
        [](const QString& Name) { return std::make_unique<TWorkBookCSVFilter>(Name); },
    };
    for (const auto& Create : Filters) {
        const QString Target = Path(u"export.out"_s);
        WriteFile(Target, "earlier");
        {
            // The filter lives only in this block, so its destructor has run before the folder is
            // searched for temporary files.
            std::unique_ptr<TWorkBookFileFilter> Filter = Create(Target);
            Filter->OnVisit = [](TWorkBookCustomFilter&, TWorkBookCollectionItem& Item) {
                // Throws at row 2 of 3, when row 1 has already been visited. The cast limits this
                // to rows, because other collection items have a Position too.
                if (Item.Position() == 2 && dynamic_cast<TWorkBookRow*>(&Item))
                    throw Exception(u"disk full"_s);
            };
            EXPECT_EQ(ErrorMessage([&] { Report.WriteTo(*Filter); }), u"disk full"_s);
        }
        EXPECT_EQ(ReadFile(Target), "earlier");
        EXPECT_EQ(Files(), QStringList{u"export.out"_s}) << "no temporary file stays";
    }
}

// A sheet whose file rows are Rows (the header row and Rows - 1 data rows) and whose columns are
// Columns, with "hjørne" in the last cell of both.
void FillToSize(TWorkBookSheet& Sheet, int Rows, int Columns)
{
    Sheet.SetColumnCaption(1, u"Nummer"_s);
    Sheet.SetColumnCaption(Columns, u"Sidst"_s);
    // The caption row counts as one of Rows, so the data ends at Rows - 1: for 16384 the last row
    // is 16383, and its first cell holds 16383 as well. Columns must be above 1, or both captions
    // would address the same column.
    for (int Row = 1; Row < Rows; ++Row)
        Sheet.SetCell(1, Row, QString())->Value = Row;
    Sheet.SetCell(Columns, Rows - 1, QString())->Value = u"hjørne"_s;
}

TEST_F(WorkBookFilters, EachVersionTakesASheetUpToItsLimitAndRefusesOneRowOrColumnMore)
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    struct TCase
    {
        TXLSVersion Version;
        QString Name;
        int Rows;
    };
    const TCase Cases[] = {{TXLSVersion::xls40, u"Excel 4.0"_s, 16384},
                           {TXLSVersion::xls50, u"Excel 5.0/95"_s, 16384},
                           {TXLSVersion::xls97, u"Excel 97-2003"_s, 65536}};
    QStringList Written;
    for (const TCase& C : Cases) {
        // The limits depend on the version, so it is set on the writer before the report is
        // written. A size beyond them makes WriteTo or Finish throw, and the exception unwinds
        // report and filter before the caller checks the file.
        const auto Write = [&](int Rows, int Columns, const QString& File) {
            TWorkBookReport Report;
            FillToSize(*Report.GetSheet(u"Stue"_s), Rows, Columns);
            TWorkBookXLSFilter Filter(File);
            Filter.Writer().SetXLSVersion(C.Version);
            Report.WriteTo(Filter);
            Filter.Finish();
        };
        const QString AtLimit = Path(u"%1.xls"_s.arg(int(C.Version)));
        Write(C.Rows, 256, AtLimit);
        Written << AtLimit;

        const QString Past = Path(u"past.xls"_s);
        // Takes the default locale set above, so the numbers in the expected message are grouped
        // the Danish way, such as 16.384.
        const QLocale Danish;
        // Each pair breaks one limit and keeps the other: for 16384 rows the sizes are 16385 by
        // 256 and 16384 by 257.
        for (const auto& [Rows, Columns] : {std::pair{C.Rows + 1, 256}, {C.Rows, 257}}) {
            WriteFile(Past, "earlier");
            EXPECT_EQ(
                ErrorMessage([&] { Write(Rows, Columns, Past); }),
                u"Arket \"Stue\" har %1 rækker og %2 kolonner, men et ark i en %3-fil kan højst have %4 "
                u"rækker og 256 kolonner. Filen \"%5\" er ikke gemt."_s.arg(
                    Danish.toString(Rows), Danish.toString(Columns), C.Name, Danish.toString(C.Rows), Past));
            EXPECT_EQ(ReadFile(Past), "earlier");
        }
        // Leaves just the three files at their limit in the folder for the count below.
        QFile::remove(Past);
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Files().size(), 3) << Files().join(u' ').toStdString();

    const QJsonArray Books = SpreadsheetReaders::XlrdBounds(Written);
    ASSERT_EQ(Books.size(), 3);
    for (int Book = 0; Book < 3; ++Book) {
        const QJsonValue Sheet = Books[Book][0];
        EXPECT_EQ(Sheet[u"Rows"_s].toInt(), Cases[Book].Rows) << Book;
        EXPECT_EQ(Sheet[u"Columns"_s].toInt(), 256) << Book;
        EXPECT_EQ(Sheet[u"First"_s].toString(), u"Nummer"_s) << Book;
        // Rows count from 0, so the last row of 16384 is 16383. LastRow pairs a column with its
        // value and LastColumn pairs a row with its value; the corner text therefore appears in
        // both, once under 255 and once under Last.
        const int Last = Cases[Book].Rows - 1;
        EXPECT_EQ(Sheet[u"LastRow"_s], QJsonArray({QJsonArray{0, Last}, QJsonArray{255, u"hjørne"_s}}))
            << Book;
        EXPECT_EQ(Sheet[u"LastColumn"_s],
                  QJsonArray({QJsonArray{0, u"Sidst"_s}, QJsonArray{Last, u"hjørne"_s}}))
            << Book;
    }
    const QStringList Csv = SpreadsheetReaders::ConvertWithLibreOffice(Written, Folder.path());
    for (int Book = 0; Book < 3; ++Book) {
        const QStringList Lines = Csv[Book].split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(Lines.size(), Cases[Book].Rows) << Book;
        EXPECT_TRUE(Lines.first().startsWith(u"Nummer,"_s)) << Book;
        // Excel 4.0 cells have no number format; the others show "#,##0.00".
        const int Last = Cases[Book].Rows - 1;
        // The row number doubles as the cell's value. For the 65536-row file it is shown as
        // 65,535.00, and the comma in it makes LibreOffice quote the field.
        const QString Number =
            Book == 0 ? QString::number(Last) : u"\"%1.00\""_s.arg(QLocale(QLocale::English).toString(Last));
        // 255 commas lead from the first column to the 256th; the cells between are empty.
        EXPECT_EQ(Lines.last(), Number + QString(255, u',') + u"hjørne"_s) << Book;
    }
}

TEST_F(WorkBookFilters, AFullDiskNamesTheFileAndTheReasonAndKeepsTheEarlierFile)
{
    const auto Fill = [](TWorkBookSheet& Sheet) {
        Sheet.SetColumnFieldName(1, u"Number"_s);
        Sheet.SetColumnFieldName(2, u"Quantity"_s);
        // The 13-digit numbers alone come to 900 x 13 = 11,700 bytes, well above the 4096 given to
        // TFullDisk. More rows are not free: the lp filter refuses an order of 1000 lines, which
        // would hide the error wanted here.
        for (int Row = 1; Row <= 900; ++Row) {
            Sheet.SetCell(1, Row, QString())->Value = u"5700000000001"_s;
            Sheet.SetCell(2, Row, QString())->Value = Row;
        }
    };
    // Binds the version now and makes the filter later, so the cases can hold one kind of factory
    // for every format.
    const auto Xls = [](TXLSVersion Version) {
        return [Version](const QString& Name) {
            auto Filter = std::make_unique<TWorkBookXLSFilter>(Name);
            Filter->Writer().SetXLSVersion(Version);
            return std::unique_ptr<TWorkBookFileFilter>(std::move(Filter));
        };
    };
    struct TCase
    {
        const char* Kind;
        std::function<std::unique_ptr<TWorkBookReport>()> Report;
        std::function<std::unique_ptr<TWorkBookFileFilter>(const QString&)> Filter;
    };
    const auto Plain = [] {
        return std::make_unique<TWorkBookReport>();
    };
    // The nsc and lp filters are paired with their own report classes; the others write a plain
    // report.
    const TCase Cases[] = {
        {"csv", Plain,
         [](const QString& Name) {
             return std::make_unique<TWorkBookCSVFilter>(Name);
         }},
        {"nsc", [] { return std::make_unique<TOrderNSC>(); },
         [](const QString& Name) {
             return std::make_unique<TOrderNSCFilter>(Name);
         }},
        {"lp", [] { return std::make_unique<TOrderLP>(); },
         [](const QString& Name) {
             return std::make_unique<TOrderLPFilter>(Name);
         }},
        {"xls40", Plain, Xls(TXLSVersion::xls40)},
        {"xls50", Plain, Xls(TXLSVersion::xls50)},
        {"xls97", Plain, Xls(TXLSVersion::xls97)},
    };
    const QString Target = Path(u"export.out"_s);
    for (const TCase& C : Cases) {
        std::unique_ptr<TWorkBookReport> Report = C.Report();
        Fill(*Report->GetSheet(u"Materialer"_s));
        WriteFile(Target, "earlier");
        // Declared outside the block so that the checks, and the next case's WriteFile, run once
        // Full is gone.
        QString Message;
        {
            const TFullDisk Full(4096);
            // Creating, writing, finishing and destroying the filter all happen inside the call.
            // The limit may strike at any of these steps, depending on how much is buffered, and
            // the message must be the same.
            Message = ErrorMessage([&] {
                std::unique_ptr<TWorkBookFileFilter> Filter = C.Filter(Target);
                Report->WriteTo(*Filter);
                Filter->Finish();
            });
        }
        EXPECT_EQ(Message, u"Filen \"%1\" kan ikke gemmes: Filen er for stor"_s.arg(Target)) << C.Kind;
        EXPECT_EQ(ReadFile(Target), "earlier") << C.Kind;
        EXPECT_EQ(Files(), QStringList{u"export.out"_s}) << C.Kind << ": no temporary file stays";
    }
}

} // namespace
