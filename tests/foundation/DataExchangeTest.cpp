/*
 * Checks the import of CSV files and the reading of fixed-width text through a scheme. An importer
 * is created for a file name, compares the header with the fields its subclass defines, and then
 * hands the records one by one to AcceptRecord, which decides whether they count as accepted. The
 * test importer keeps what it reads, so the tests can compare whole rows. The fixture writes the
 * input files to a temporary folder. The scheme reader has no header: the record type at the start
 * of a line picks the layout that cuts it into fields.
 */
#include "foundation/DataExchange.h"
#include "foundation/FixedFiles.h"
#include "foundation/ShellUtils.h"
#include "foundation/TextDataReaders.h"
#include "support/ErrorMessage.h"

#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expects an article number and a price, takes a text and a unit when they are there, and
// keeps what it reads.
class TArticleImporter : public TCsvImporter
{
public:
    using TCsvImporter::TCsvImporter;

    std::vector<QStringList> Rows;
    // The number of the record that shall fail. Records count from 1 when AcceptRecord runs, so 0
    // lets them pass.
    int FailAt = 0;
    // Sets the total that progress is measured against: with 4 rows the first record gives 25
    // percent and the second 50.
    void SetTotalRows(int Rows) { FTotalRows = Rows; }

protected:
    // The parts are the column name in the header, whether the column is required, and the caption
    // shown in the field report.
    void DefineFields(TCsvFieldInfos& List) override
    {
        List.emplace_back(u"Varenr"_s, true, u"Varenummer"_s);
        List.emplace_back(u"Pris"_s, true, u"Nettopris"_s);
        List.emplace_back(u"Tekst"_s, false, u"Varetekst"_s);
        List.emplace_back(u"Enhed"_s, false, u"Enhed"_s);
    }
    bool AcceptRecord(TDataReader& Reader, bool& Continue) override
    {
        // Throws before the row is kept, so Rows holds just the records before the failing one.
        if (RowCount() == FailAt)
            throw EConvertError(u"'x' is not a valid floating point value"_s);
        // The required columns are read with GetValue, which raises an error for a column the
        // header lacks; the optional ones give a default instead.
        Rows.push_back({Reader.GetValue(u"Varenr"_s).toString(), Reader.GetValue(u"Pris"_s).toString(),
                        Reader.GetValueDef(u"Tekst"_s, {}).toString(),
                        Reader.GetValueDef(u"Enhed"_s, {}).toString()});
        EXPECT_TRUE(Reader.IsNull(u"Enhed"_s));
        EXPECT_EQ(ErrorMessage([&] { Reader.GetValue(u"Enhed"_s); }), u"List index out of bounds (-1)"_s)
            << "a name that is not a header column";
        // The base method runs first, whether or not the row has an article number. A row without
        // one is rejected, so it counts in RowCount but not in AcceptedCount.
        return TCsvImporter::AcceptRecord(Reader, Continue) && !Rows.back()[0].isEmpty();
    }
};

class ImporterTest : public ::testing::Test
{
protected:
    // Numbers the files, so importers in the same test do not share one. The file is closed when
    // the method returns, which puts the bytes on disk before an importer opens it.
    QString Write(const QByteArray& Bytes)
    {
        const QString Name = FDir.filePath(u"import%1.csv"_s.arg(++FFiles));
        QFile File(Name);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Name;
    }
    QStringList Report(TCsvImporter& Importer)
    {
        QStringList Lines;
        Importer.GetFieldReport(Lines);
        return Lines;
    }
    static QStringList TempFiles() { return QDir(GetTempFolder()).entryList(QDir::Files); }

    QTemporaryDir FDir;
    int FFiles = 0;
};

TEST_F(ImporterTest, HeaderAnalysisReportsEveryExpectedColumn)
{
    // Column names match by case: "pris" is not Pris, so a required column is missing and the
    // importer is not valid. The second Varenr does no harm.
    auto Importer = CreateImporter<TArticleImporter>(Write("Varenr;pris;Tekst;Varenr\r\n1;2;3;4\r\n"));
    EXPECT_EQ(Report(*Importer), QStringList({u"Varenummer (Varenr): OK"_s, u"Nettopris (Pris): Mangler"_s,
                                              u"Varetekst (Tekst): OK"_s, u"Enhed (Enhed): Ikke oplyst"_s}));
    EXPECT_FALSE(Importer->IsValid());
    EXPECT_EQ(Importer->FileDate(), QDate::currentDate());
    auto Valid = CreateImporter<TArticleImporter>(Write("Pris;Varenr\r\n"));
    EXPECT_TRUE(Valid->IsValid()); // optional columns do not count
    auto Missing = CreateImporter<TArticleImporter>(FDir.filePath(u"none.csv"_s));
    // A file that does not exist makes the analysis return false; it does not throw.
    EXPECT_FALSE(Missing->Analyze());
    EXPECT_FALSE(Missing->IsValid());
}

TEST_F(ImporterTest, RowsAreReadWithMissingColumnsAsNullAndEmpty)
{
    // Behind CR LF an empty line is a record of its own; behind a bare LF it is swallowed.
    auto Importer = CreateImporter<TArticleImporter>(
        Write("Varenr;Pris;Tekst;Varenr\r\n1;2,5;\"a;b\";9\r\n\r\n3;4\r\n"));
    Importer->Execute();
    ASSERT_EQ(Importer->Rows.size(), 3u);
    // With two columns named Varenr the first one counts: the value is 1, not 9.
    EXPECT_EQ(Importer->Rows[0], QStringList({u"1"_s, u"2,5"_s, u"a;b"_s, QString()}));
    // The empty line gives a record whose columns are all empty. Reading its Pris is no error,
    // because the header does have that column.
    EXPECT_EQ(Importer->Rows[1], QStringList({QString(), QString(), QString(), QString()}));
    EXPECT_EQ(Importer->Rows[2], QStringList({u"3"_s, u"4"_s, QString(), QString()}));
    EXPECT_EQ(Importer->RowCount(), 3);
    EXPECT_EQ(Importer->AcceptedCount(), 2);
    auto Bare = CreateImporter<TArticleImporter>(Write("Varenr;Pris\n1;2\n\n3;4\n"));
    Bare->Execute();
    EXPECT_EQ(Bare->RowCount(), 2);
}

TEST_F(ImporterTest, ANulInTheHeaderLineIsDataAndTheRowsStillRead)
{
    // The length is given because a QByteArray made from the literal alone would end at the NUL.
    // The bytes are 19 for the header line and 5 for each of the two rows.
    auto Importer =
        CreateImporter<TArticleImporter>(Write(QByteArray("Varenr;Pris;T\0kst\r\n1;2\r\n3;4\r\n", 29)));
    EXPECT_TRUE(Importer->IsValid());
    Importer->Execute();
    EXPECT_EQ(Importer->RowCount(), 2);
    ASSERT_EQ(Importer->Rows.size(), 2u);
    EXPECT_EQ(Importer->Rows[1][0], u"3"_s);
}

TEST_F(ImporterTest, Utf8FilesAreReadThroughTemporaryCopiesThatAreDeleted)
{
    // The preview stops at byte 1024, inside the "æ" that straddles it; the header still reads.
    QByteArray Text = "\xEF\xBB\xBFVarenr;Pris;Tekst\r\n";
    // The mark and the header take 22 bytes and each row 7, so 143 rows end exactly at 1023. The
    // "æ" then takes bytes 1024 and 1025 and begins a record of its own, which the last check
    // looks for.
    while (Text.size() < 1023)
        Text += "1;2;x\r\n";
    Text.truncate(1023);
    Text += "\xC3\xA6\r\n7;8;Bl\xC3\xA5\r\n";
    const QStringList Before = TempFiles();
    auto Importer = CreateImporter<TArticleImporter>(Write(Text));
    EXPECT_EQ(Importer->Encoding(), TDataImporter::Utf8);
    EXPECT_TRUE(Importer->IsValid());
    // Creating the importer already analyses the header, so the folder is compared here and again
    // after the rows have been read.
    EXPECT_EQ(TempFiles(), Before);
    Importer->Execute();
    EXPECT_EQ(TempFiles(), Before);
    EXPECT_TRUE(Importer->TempFileName().isEmpty());
    EXPECT_EQ(Importer->Rows.back(), QStringList({u"7"_s, u"8"_s, u"Blå"_s, QString()}));
    EXPECT_EQ(Importer->Rows[Importer->Rows.size() - 2][0], u"æ"_s);
}

TEST_F(ImporterTest, ErrorsNameTheRecordAndProgressCanStop)
{
    const QString Name = Write("Varenr;Pris\r\n1;1\r\n2;2\r\n3;3\r\n4;4\r\n");
    auto Failing = CreateImporter<TArticleImporter>(Name);
    Failing->FailAt = 3;
    try {
        Failing->Execute();
        FAIL() << "no error";
    } catch (const Exception& E) {
        // The importer puts the record number in front of the message of the original error.
        EXPECT_EQ(E.Message(), u"Fejl i post 3: 'x' is not a valid floating point value"_s);
    }
    auto Stopped = CreateImporter<TArticleImporter>(Name);
    Stopped->SetTotalRows(4);
    QList<int> Percents;
    Stopped->OnProgress = [&Percents](TDataExchanger&, int Percent, bool& Abort) {
        Percents.append(Percent);
        Abort = Percent >= 50;
    };
    // Setting Abort ends the import without an error, and the record that reached 50 percent is
    // still counted.
    Stopped->Execute();
    EXPECT_EQ(Percents, QList<int>({25, 50}));
    EXPECT_EQ(Stopped->RowCount(), 2);
    // A handler that clears Continue stops after the next record has been read.
    auto Event = CreateImporter<TArticleImporter>(Name);
    Event->OnAcceptRecord = [](TDataImporter&, TDataReader&, bool& Continue, bool& Accept) {
        Continue = false;
        Accept = false;
    };
    Event->Execute();
    EXPECT_EQ(Event->RowCount(), 1);
    EXPECT_EQ(Event->AcceptedCount(), 0);
    // An importer can be created without a file name; the error comes when it is executed.
    auto Unnamed = CreateImporter<TArticleImporter>(QString());
    EXPECT_THROW(Unnamed->Execute(), Exception);
}

// Takes the bytes by value because QBuffer needs an array it can point to, and the copy lives
// until the field has read its parameters.
void SetParameters(TTextSchemeField& Field, QByteArray Parameters)
{
    QBuffer Buffer(&Parameters);
    Buffer.open(QIODevice::ReadOnly);
    TTextReader Reader(&Buffer);
    Field.ReadParameters(Reader);
}

TEST(TextDataReader, ReadsRecordsThroughTheScheme)
{
    TFixedScheme Scheme(u"Discount"_s);
    TTextSchemeLayout& Layout = Scheme.Layouts().Add(u"1"_s);
    Layout.AddField(u"String"_s, u"Record type"_s);
    Layout.AddField(u"Integer"_s, u"Number"_s);
    // The lines are a full record, an empty line, a record with a blank number and one of a type
    // the scheme does not know.
    QByteArray Bytes = "1 42\r\n\r\n1   \r\n2\r\n";
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TTextDataReader Reader(&Buffer, &Scheme);
    // Fields without parameters have length 0 in a fixed-width scheme; give them columns.
    SetParameters(Layout.Field(0), "1,1");
    // The parameters are the first column, counted from 1, and the length: 2,3 takes " 42" from
    // the first line, which reads as 42.
    SetParameters(Layout.Field(1), "2,3");

    ASSERT_TRUE(Reader.ReadNext());
    EXPECT_EQ(Reader.GetRecordType(), u"1"_s);
    EXPECT_EQ(Reader.GetFieldCount(), 2);
    EXPECT_EQ(Reader.GetValue(u"Number"_s), QVariant(42));
    EXPECT_FALSE(Reader.IsNull(u"Number"_s));
    // A name the layout does not have counts as null, so the default is used.
    EXPECT_TRUE(Reader.IsNull(u"Price"_s));
    EXPECT_EQ(Reader.GetValueDef(u"Price"_s, 7), QVariant(7));
    ASSERT_TRUE(Reader.ReadNext()); // the empty line is skipped
    EXPECT_TRUE(Reader.IsNull(u"Number"_s));
    // A blank number is null, yet GetValue gives 0. Code that must tell blank from zero has to ask
    // IsNull.
    EXPECT_EQ(Reader.GetValue(u"Number"_s), QVariant(0));
    ASSERT_TRUE(Reader.ReadNext());
    EXPECT_THROW(Reader.GetValue(u"Number"_s), Exception); // no layout for record type 2
    EXPECT_FALSE(Reader.ReadNext());
    EXPECT_EQ(Reader.Progress(), 100);
}

} // namespace
