/*
 * Checks the CSV table that is addressed by column name: parsing bytes, reading typed values from
 * records, and saving and loading files. Errors come at two moments. Faults in the shape of the
 * text stop the parsing, while a value of the wrong type is reported when it is read through its
 * record. Both kinds arrive as ECsvTableError, and the tests compare the messages word for word,
 * so a changed wording must be changed here too.
 */
#include "foundation/CsvTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the message of the error that parsing raises, or an empty string when the bytes parse. The
// expected messages are not empty, so input that wrongly parses fails the comparison.
QString ErrorOf(const QByteArray& Bytes)
{
    try {
        TCsvTable::Parse(Bytes, u"Product.csv"_s);
    } catch (const ECsvTableError& E) {
        return E.Message();
    }
    return QString();
}

TEST(CsvTable, ReadsRecordsByColumnName)
{
    // The input starts with a byte order mark, which must not end up in the first column's name.
    // It also holds an empty line, which gives no record, and a quoted value that runs over a line
    // end.
    const TCsvTable Table = TCsvTable::Parse("\xEF\xBB\xBFId;Text;Price;IsActive;Since\r\n"
                                             "1;\"Kabel; 3G1,5\";12.5;1;2026-03-01T08:30:00\r\n"
                                             "\n"
                                             "2;\"Adresse\nmed \"\"to\"\" linjer\";;0;2026-03-02\n"
                                             "3;;-0.25;;\n",
                                             u"Product.csv"_s);
    ASSERT_EQ(Table.Count(), 3);
    EXPECT_EQ(Table.Columns(), QStringList({u"Id"_s, u"Text"_s, u"Price"_s, u"IsActive"_s, u"Since"_s}));
    const TCsvRecord& First = Table.Records(0);
    EXPECT_EQ(First.Line(), 2);
    EXPECT_EQ(First.Text(u"Text"), u"Kabel; 3G1,5"_s);
    EXPECT_EQ(First.Float(u"Price"), 12.5);
    EXPECT_TRUE(First.Boolean(u"IsActive"));
    EXPECT_EQ(First.DateTime(u"Since"), QDateTime(QDate(2026, 3, 1), QTime(8, 30)));
    const TCsvRecord& Second = Table.Records(1);
    EXPECT_EQ(Second.Line(), 4);
    EXPECT_EQ(Second.Text(u"Text"), u"Adresse\nmed \"to\" linjer"_s);
    // An empty value reads as zero, false or an invalid date, depending on the method, and raises
    // no error. A date without a time means midnight.
    EXPECT_EQ(Second.Float(u"Price"), 0);
    EXPECT_EQ(Second.DateTime(u"Since"), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    const TCsvRecord& Third = Table.Records(2);
    EXPECT_EQ(Third.Line(), 6);
    EXPECT_EQ(Third.Integer(u"Id"), 3);
    EXPECT_FALSE(Third.Boolean(u"IsActive"));
    EXPECT_FALSE(Third.DateTime(u"Since").isValid());
}

TEST(CsvTable, BadLinesNameFileAndLine)
{
    struct TCase
    {
        QByteArray Bytes;
        QString Message;
    };
    const TCase Cases[] = {
        {"", u"Product.csv, line 1: no header line"_s},
        {"Id;;Text\n", u"Product.csv, line 1: column 2 has no name"_s},
        {"Id;Id\n", u"Product.csv, line 1: the column Id appears twice"_s},
        {"Id;Text\n1;a\n2;b;c\n", u"Product.csv, line 3: 3 values where the header has 2"_s},
        {"Id;Text\n1;\"a\nb\"\n2\n", u"Product.csv, line 4: 1 values where the header has 2"_s},
        {"Id;Text\n1;\"open\n2;b\n", u"Product.csv, line 2: a quoted value is not closed"_s},
        {"Id;Text\n1;\"a\"b\n", u"Product.csv, line 2: text after the closing quote of a value"_s},
        {"Id;Text\n1;a\"b\n",
         u"Product.csv, line 2: a double quote inside a value that does not begin with one"_s},
        {"Id;Text\n1;a\n2;\xE6\n", u"Product.csv, line 3: a byte that is not UTF-8"_s},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ErrorOf(C.Bytes), C.Message) << C.Bytes.toStdString();
}

TEST(CsvTable, ValuesThatDoNotReadNameTheColumn)
{
    // Parsing succeeds, because the record has five values for five columns and their types are
    // not looked at until they are read.
    const TCsvTable Table =
        TCsvTable::Parse("Id;Price;Count;IsActive;Since\n1;12,5;2.5;ja;31-01-2026\n", u"Article.csv"_s);
    const TCsvRecord& Record = Table.Records(0);
    struct TCase
    {
        // The lambdas hold Record by reference and Record refers into Table, so both must stay in
        // scope until the loop has run.
        std::function<void()> Read;
        QString Message;
    };
    const TCase Cases[] = {
        {[&] { Record.Float(u"Price"); }, u"Article.csv, line 2, column Price: \"12,5\" is not a number"_s},
        {[&] { Record.Integer(u"Count"); },
         u"Article.csv, line 2, column Count: \"2.5\" is not a whole number"_s},
        {[&] { Record.Boolean(u"IsActive"); },
         u"Article.csv, line 2, column IsActive: \"ja\" is neither 0 nor 1"_s},
        {[&] { Record.DateTime(u"Since"); },
         u"Article.csv, line 2, column Since: \"31-01-2026\" is no date and time of the form 2026-01-31T12:00:00"_s},
        {[&] { Record.Text(u"Missing"); },
         u"Article.csv, line 2, column Missing: the table has no such column"_s},
    };
    for (const TCase& C : Cases) {
        try {
            C.Read();
            ADD_FAILURE() << "no error: " << C.Message.toStdString();
        } catch (const ECsvTableError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
    }
}

TEST(CsvTable, AMissingFileIsAnError)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(u"Missing.csv"_s);
    try {
        TCsvTable::LoadFromFile(Name);
        ADD_FAILURE() << "no error";
    } catch (const ECsvTableError& E) {
        // Just the start is compared: the file name and a colon. The reason that follows is left
        // open.
        EXPECT_TRUE(E.Message().startsWith(Name + u": "));
    }
}

TEST(CsvTable, WrittenTablesReadBackAsTheyWere)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(u"Supplier.csv"_s);
    // The values hold a line end, the quote character, a separator and nothing at all, so they
    // come back unchanged only if writing quotes them as parsing expects.
    const QList<QStringList> Rows{{u"1"_s, u"Havnegade 3\nIndgang B"_s},
                                  {u"2"_s, u"\"Kattegat\"; Kabel & Lys"_s},
                                  {u"3"_s, QString()}};
    TCsvTable::SaveToFile(Name, {u"Id"_s, u"Address.Street"_s}, Rows);
    const TCsvTable Table = TCsvTable::LoadFromFile(Name);
    ASSERT_EQ(Table.Count(), 3);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Table.Records(I).Values(), Rows[I]);
    EXPECT_EQ(Table.Records(2).Line(), 5);
}

} // namespace
