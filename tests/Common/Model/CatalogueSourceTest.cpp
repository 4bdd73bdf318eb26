/*
 * Checks the reading of the catalogue text: that the demo data is complete, that a faulty row or
 * header is reported with its place, and that an enlarged catalogue can be written and read again.
 * Loading does the checking of keys, references and numbers, and reports a fault by throwing an
 * ECsvTableError. The fault tests work on a temporary copy of the demo text, spoil it and compare
 * the message of the next load.
 */
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/ScaledCatalogue.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// DEMO_DATA_DIR must be a string literal set by the build, since it is joined to the folder name
// at compile time.
const QString DemoCatalogue = QStringLiteral(DEMO_DATA_DIR "/catalogue");
const QString DemoUser = QStringLiteral(DEMO_DATA_DIR "/user");

// A set drops repeated values, so its size counts distinct ones. With another column it gathers
// what rows refer to, such as the products named by the Article table.
QSet<QString> Ids(const TCsvTable& Table, const QString& Column = u"Id"_s)
{
    QSet<QString> Result;
    for (const TCsvRecord& Record : Table)
        Result.insert(Record.Text(Column));
    return Result;
}

TEST(CatalogueSource, TheDemoCatalogueHoldsWhatTheProgramNeeds)
{
    // A fault in the demo text would throw here and fail the test before any of the checks below.
    const TCatalogueSource Source = TCatalogueSource::Load(DemoCatalogue, DemoUser);
    // Without the standard supplier the start-up would rebuild the user database.
    EXPECT_TRUE(Ids(Source.Table(u"DataProvider")).contains(u"0000001"_s));
    EXPECT_TRUE(Ids(Source.Table(u"Supplier")).contains(u"0000001"_s));
    EXPECT_TRUE(Ids(Source.Table(u"EnvironmentType")).contains(u"1"_s));
    // Equality, not just containment: no System row may have an Id other than 1.
    EXPECT_EQ(Ids(Source.Table(u"System")), QSet<QString>{u"1"_s});

    const QSet<QString> Products = Ids(Source.Table(u"Product"));
    EXPECT_GE(Products.size(), 200);
    const QSet<QString> WithArticles = Ids(Source.Table(u"Article"), u"Product"_s);
    // Comparing the sets works both ways: no product lacks an article, and no article names an
    // unknown product.
    EXPECT_EQ(WithArticles, Products) << "every product has an article";
    const QSet<QString> WithAssemblies = Ids(Source.Table(u"Assembly"), u"Element"_s);
    EXPECT_FALSE(WithAssemblies.isEmpty());
    EXPECT_LT(WithAssemblies.size(), Products.size());
    for (const QString& Name : {u"Labour"_s, u"Addition"_s, u"Module"_s, u"ProductGroup"_s, u"LabourGroup"_s,
                                u"DiscountGroup"_s, u"ArticlePricing"_s, u"TradeGroup"_s})
        EXPECT_GT(Source.Table(Name).Count(), 0) << Name.toStdString();
    EXPECT_GE(Ids(Source.Table(u"Supplier")).size(), 2);
}

// A copy of the demo text to spoil one file of.
class CatalogueSourceFaults : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on half a copy.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The target names are the two folders that ErrorOfLoad reads and that the paths in the
        // fault cases begin with.
        for (const auto& [From, To] :
             {std::pair{DemoCatalogue, u"catalogue"_s}, std::pair{DemoUser, u"user"_s}}) {
            QDir().mkpath(FDir.filePath(To));
            for (const QString& Name : QDir(From).entryList({u"*.csv"_s}, QDir::Files))
                ASSERT_TRUE(QFile::copy(QDir(From).filePath(Name), FDir.filePath(To + u'/' + Name)));
        }
    }

    QString PathOf(const QString& File) const { return FDir.filePath(File); }

    // Appends Line to File and answers the number of the new line.
    int Append(const QString& File, const QByteArray& Line)
    {
        QFile F(PathOf(File));
        EXPECT_TRUE(F.open(QIODevice::ReadWrite));
        const int Lines = int(F.readAll().count('\n'));
        F.write(Line + '\n');
        return Lines + 1;
    }

    // Answers an empty text when the load succeeds, so a fault that goes unnoticed fails the
    // comparison. Exceptions of other kinds are not caught.
    QString ErrorOfLoad() const
    {
        try {
            TCatalogueSource::Load(PathOf(u"catalogue"_s), PathOf(u"user"_s));
        } catch (const ECsvTableError& E) {
            return E.Message();
        }
        return QString();
    }

    QTemporaryDir FDir;
};

// Each case appends one bad row to one file of an otherwise sound copy. They cover repeated keys,
// references to rows that do not exist, owners that cannot take content, a text where a number
// belongs and a row that is too short. An owner is named in the message by its joined number:
// 1001010000107 and 01 become 100101000010701.
TEST_F(CatalogueSourceFaults, AFaultNamesFileLineAndColumn)
{
    struct TCase
    {
        QString File;
        QByteArray Line;
        QString Expected; // %1: the file's path, %2: the line
    };
    const TCase Cases[] = {
        {u"catalogue/TradeGroup.csv"_s, "1010;Igen;",
         u"%1, line %2, column Id: a second row with this key"_s},
        {u"user/DiscountGroup.csv"_s, "1200024;k10;Igen;5",
         u"%1, line %2, column Supplier, GroupNumber: a second row with this key"_s},
        {u"catalogue/Article.csv"_s, "1001010000107;7777777;Tekst;1;1;STK;;;;;",
         u"%1, line %2, column Id: no DataProvider has the Id \"7777777\""_s},
        {u"user/ArticlePricing.csv"_s, "1100017;4242424242424;;10;;;",
         u"%1, line %2, column ProductId: no Product has the Id \"4242424242424\""_s},
        {u"catalogue/ContentLine.csv"_s, "860000000001;;;1001010000107xx;1",
         u"%1, line %2, column Subject: no subject has the number \"1001010000107xx\""_s},
        {u"catalogue/ContentLine.csv"_s, "1001010000107;01;;1001010000107;1",
         u"%1, line %2, column Owner: no assembly \"100101000010701\""_s},
        {u"catalogue/ContentLine.csv"_s, "1002040000947;01;;1002030000891;1",
         u"%1, line %2, column Owner: the assembly \"100204000094701\" has a fixed price and no content"_s},
        {u"catalogue/ContentLine.csv"_s, "1002010000541;02;;1002010000541;1",
         u"%1, line %2, column Subject: the assembly's own element comes first by itself"_s},
        {u"catalogue/Labour.csv"_s, "101100000999;Tekst;lang tid;0;11;;",
         u"%1, line %2, column Price: \"lang tid\" is not a number"_s},
        {u"catalogue/Addition.csv"_s, "850000000009;Tekst;1",
         u"%1, line %2: 3 values where the header has 4"_s},
    };
    for (const TCase& C : Cases) {
        // Read before the row is appended, so the file can be put back afterwards. Otherwise the
        // next case would meet this case's fault as well.
        const QByteArray Original = [&] {
            QFile F(PathOf(C.File));
            return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
        }();
        const int Line = Append(C.File, C.Line);
        // The first arg fills the lowest marker, %1, with the path; the second then finds %2 as
        // the lowest and puts in the line number.
        EXPECT_EQ(ErrorOfLoad(), C.Expected.arg(PathOf(C.File)).arg(Line)) << C.Line.toStdString();
        QFile F(PathOf(C.File));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Original);
    }
}

TEST_F(CatalogueSourceFaults, EveryColumnIsKnownAndPresent)
{
    QFile F(PathOf(u"catalogue/WebLink.csv"_s));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Text = F.readAll();
    F.close();
    // Closing the file gets the bytes to disk before ErrorOfLoad opens it. The assertion inside
    // leaves only the lambda, not the test.
    const auto Write = [&](const QByteArray& Bytes) {
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Bytes);
        F.close();
    };
    // Works on a copy, because replace changes the array it is called on and Text is needed again
    // below.
    Write(QByteArray(Text).replace("Title", "Titel"));
    EXPECT_EQ(ErrorOfLoad(), PathOf(u"catalogue/WebLink.csv"_s) + u", line 1: unknown column Titel");
    // Takes the column out of the header and its values out of the rows, so the rows still have as
    // many values as the header and the missing column is the one fault left.
    Write(QByteArray(Text)
              .replace(";Title", "")
              .replace(";Vis hos Ravnsborg", "")
              .replace(";Kattegat produktside", ""));
    EXPECT_EQ(ErrorOfLoad(), PathOf(u"catalogue/WebLink.csv"_s) + u", line 1: the column Title is missing");
    QFile::remove(PathOf(u"catalogue/WebLink.csv"_s));
    // A file that cannot be read has no line to name, so the path is followed directly by a colon.
    // The rest of the message is left open.
    EXPECT_TRUE(ErrorOfLoad().startsWith(PathOf(u"catalogue/WebLink.csv"_s) + u": "));
}

TEST(ScaledCatalogue, CopiesProductsUnderNumbersOfTheirOwn)
{
    QTemporaryDir Dir;
    const TCatalogueSource Demo = TCatalogueSource::Load(DemoCatalogue, DemoUser);
    // Not a whole multiple of the demo's products, so a writer that could only repeat the full set
    // would miss the count.
    const int Count = Demo.Table(u"Product").Count() * 3 + 7;
    WriteScaledCatalogue(Demo, Count, Dir.filePath(u"catalogue"_s), Dir.filePath(u"user"_s));
    // Reading it back checks keys and references again.
    const TCatalogueSource Scaled =
        TCatalogueSource::Load(Dir.filePath(u"catalogue"_s), Dir.filePath(u"user"_s));
    const TCsvTable& Products = Scaled.Table(u"Product");
    ASSERT_EQ(Products.Count(), Count);
    // The last six of the thirteen characters must differ between products, not just the full
    // numbers.
    QSet<QString> ShortNumbers;
    for (const TCsvRecord& Product : Products) {
        // Fatal on purpose: sliced(7) needs a text of at least seven characters.
        ASSERT_EQ(Product.Text(u"Id").size(), 13);
        ShortNumbers.insert(Product.Text(u"Id").sliced(7));
    }
    EXPECT_EQ(ShortNumbers.size(), Count);
    EXPECT_EQ(Ids(Scaled.Table(u"Article"), u"Product"_s).size(), Count) << "every copy has its articles";
    // Three full sets of products give three times the demo's articles, and the seven products
    // beyond them add at least one each.
    EXPECT_EQ(Scaled.Table(u"Article").Count() > 3 * Demo.Table(u"Article").Count(), true);
    for (const QString& Name :
         {u"Supplier"_s, u"DiscountGroup"_s, u"Assembly"_s, u"ContentLine"_s, u"DataProvider"_s}) {
        const TCsvTable& Copy = Scaled.Table(Name);
        // Stops here on a different count, since the loop below uses the same index in both
        // tables. These tables must come through unchanged and in the same order.
        ASSERT_EQ(Copy.Count(), Demo.Table(Name).Count()) << Name.toStdString();
        for (int I = 0; I < Copy.Count(); ++I)
            EXPECT_EQ(Copy.Records(I).Values(), Demo.Table(Name).Records(I).Values())
                << Name.toStdString() << I;
    }
}

} // namespace
