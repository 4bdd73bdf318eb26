#include "tools/bridge/StandInBridge.h"

#include "foundation/Remoting.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Conversion = u"workbook-json:excel-xlsx"_s;
const QString Infrastructure = u"Quorva.Infrastructure"_s;

// Replaces what the file held before, which lets a loop reuse one name, and returns Path for use
// in a declaration. The file is closed on return, so the bridge process can read all of it.
QString WriteFile(const QString& Path, const QByteArray& Content)
{
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
    return Path;
}

// What openpyxl reads from the file: per sheet its name and cells.
QJsonArray ReadWithOpenpyxl(const QString& FileName)
{
    QProcess Python;
    // The Debian interpreter, which has python3-openpyxl.
    Python.start(u"/usr/bin/python3"_s, {QStringLiteral(TEST_DATA_DIR) + u"/dump_xlsx.py"_s, FileName});
    EXPECT_TRUE(Python.waitForFinished(60000));
    EXPECT_EQ(Python.exitCode(), 0) << Python.readAllStandardError().toStdString();
    // Output that is no JSON array gives an empty one, so callers check the size before they index
    // it.
    return QJsonDocument::fromJson(Python.readAllStandardOutput()).array();
}

// Builds one expected cell in the order the script's output has: row and column, both from 1, then
// value, number format and bold.
QJsonArray Cell(int Row, int Column, const QJsonValue& Value, const QString& Format = u"General"_s,
                bool Bold = false)
{
    return QJsonArray{Row, Column, Value, Format, Bold};
}

class ConvertFile : public ::testing::Test
{
protected:
    // The answer's text (code 0): empty on success, else the reason.
    QString Convert(const QString& Source, const QString& Target, const QString& Kind = Conversion)
    {
        const TRemoteResult Result =
            ParseRemoteResponse(Bridge.Request(u"ConvertFile"_s, {Infrastructure, Kind, Source, Target}));
        // Code 0 is expected for a failed conversion too; only the value tells the two apart.
        EXPECT_EQ(Result.Code, 0) << Result.ErrorText.toStdString();
        return Result.Value;
    }

    // Declared before Bridge and so destroyed after it: the process has ended when its folder is
    // removed.
    QTemporaryDir Folder;
    // The process id in the name keeps test programs that run at the same time on separate pipes.
    TStandInBridge Bridge{u"Quorva.Test.Convert.%1"_s.arg(getpid())};
};

} // namespace

TEST_F(ConvertFile, WorkbookBecomesAnXlsxThatOpenpyxlReads)
{
    // Row positions count from 0 and cell positions from 1, so row 2, cell 1 is expected as (3,
    // 1). Rows arrive in the order 0, 2, 1, and one row has its cells reversed.
    const QString Source = WriteFile(Folder.filePath(u"report.workbook.json"_s), R"({"Sheets":[
        {"Name":"Tavle A/B [1]?","Rows":[
          {"Position":0,"Cells":[{"Position":1,"Type":"Text","Value":"Nummer","Format":""},
                                 {"Position":2,"Type":"Text","Value":"Pris","Format":""}]},
          {"Position":2,"Cells":[{"Position":2,"Type":"Number","Value":"1234.5","Format":"#,##0.00"},
                                 {"Position":1,"Type":"Text","Value":"Kabel \u00e6\u00f8\u00e5 \\ \"","Format":""}]},
          {"Position":1,"Cells":[{"Position":1,"Type":"Text","Value":"Stik","Format":""},
                                 {"Position":2,"Type":"Number","Value":"0.1","Format":"#,##0.00"},
                                 {"Position":3,"Type":"Boolean","Value":"True","Format":""},
                                 {"Position":4,"Type":"Text","Value":"","Format":""},
                                 {"Position":5,"Type":"Number","Value":"42","Format":""}]}]},
        {"Name":"Tavle A/B [1]?","Rows":[{"Position":0,"Cells":[]}]},
        {"Name":"","Rows":[]}]})");
    // The target already exists, so the conversion has to replace it.
    const QString Target = WriteFile(Folder.filePath(u"Tilbud æ.xlsx"_s), "an older export");

    EXPECT_EQ(Convert(Source, Target), QString());

    const QJsonArray Sheets = ReadWithOpenpyxl(Target);
    ASSERT_EQ(Sheets.size(), 3);
    // Characters that xlsx does not allow in a sheet name are replaced: / by -, brackets by
    // parentheses and ? by !. The second sheet has the same name and gets " (2)", and the nameless
    // third is called after its place.
    EXPECT_EQ(Sheets[0]["Name"_L1].toString(), u"Tavle A-B (1)!"_s);
    EXPECT_EQ(Sheets[1]["Name"_L1].toString(), u"Tavle A-B (1)! (2)"_s);
    EXPECT_EQ(Sheets[2]["Name"_L1].toString(), u"Ark3"_s);
    // Cells of the first row are bold. The empty text at (2, 4) yields no cell, "True" becomes a
    // boolean, and 42 without a format is read as General.
    const QJsonArray Expected{
        Cell(1, 1, u"Nummer"_s, u"General"_s, true),
        Cell(1, 2, u"Pris"_s, u"General"_s, true),
        Cell(2, 1, u"Stik"_s),
        Cell(2, 2, 0.1, u"#,##0.00"_s),
        Cell(2, 3, true),
        Cell(2, 5, 42),
        Cell(3, 1, u"Kabel æøå \\ \""_s),
        Cell(3, 2, 1234.5, u"#,##0.00"_s),
    };
    EXPECT_EQ(Sheets[0]["Cells"_L1].toArray(), Expected)
        << QJsonDocument(Sheets[0]["Cells"_L1].toArray()).toJson().toStdString();
    EXPECT_TRUE(Sheets[1]["Cells"_L1].toArray().isEmpty());
    // Source and target make 2; hidden files count too, so a leftover with a leading dot would
    // show.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left";
}

TEST_F(ConvertFile, FailureIsTheAnswersTextAndLeavesTheTargetAlone)
{
    struct TCase
    {
        const char* Name;
        QByteArray Json;
        QString Kind;
    };
    // JSON that breaks off, an array at the top, a column below 1, a row below 0, and a valid
    // workbook with an unknown kind.
    const TCase Cases[] = {
        {"damaged json", R"({"Sheets":[{"Name":"A","Rows":[)", Conversion},
        {"no sheets", R"([1,2])", Conversion},
        {"column 0", R"({"Sheets":[{"Name":"A","Rows":[{"Position":1,"Cells":[{"Position":0,
                         "Type":"Text","Value":"x","Format":""}]}]}]})",
         Conversion},
        {"negative row", R"({"Sheets":[{"Name":"A","Rows":[{"Position":-1,"Cells":[]}]}]})", Conversion},
        {"unknown conversion", R"({"Sheets":[]})", u"workbook-json:pdf"_s},
    };
    for (const TCase& Case : Cases) {
        const QString Source = WriteFile(Folder.filePath(u"in.json"_s), Case.Json);
        // Written anew for each case, so one case cannot affect the next. The fixed names also
        // keep the file count at 2.
        const QString Target = WriteFile(Folder.filePath(u"out.xlsx"_s), "keep me");
        EXPECT_FALSE(Convert(Source, Target, Case.Kind).isEmpty()) << Case.Name;
        QFile Kept(Target);
        ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(Kept.readAll(), "keep me") << Case.Name;
        EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << Case.Name;
    }
    // A source that does not exist is reported as text as well.
    EXPECT_FALSE(Convert(Folder.filePath(u"missing.json"_s), Folder.filePath(u"x.xlsx"_s)).isEmpty());
}
