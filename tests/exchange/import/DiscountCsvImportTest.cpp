/*
 * Tests the import of discount agreements from CSV files from end to end. Bytes are written to a
 * file, CreateDiscountFileImporter chooses an importer by the content, and Execute stores into the
 * test's own copy of the database. The tests then read the tables back with SQL, so they compare
 * what was stored and not what the importer holds. Where an import must be refused, a Dump from
 * before must equal one from after. The expected numbers rest on the Danish default locale that
 * SetUp installs.
 */
#include "exchange/import/ImportFixture.h"

#include "exchange/import/DiscountCsvImport.h"
#include "exchange/import/DiscountFileImporters.h"
#include "exchange/import/DiscountImport.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QString Ravnsborg = u"1100017"_s;

// CSV numbers follow the user's locale: Danish here.
class CsvImport : public ImportTest
{
protected:
    // The base comes first because it opens the database that Supplier reads.
    void SetUp() override
    {
        ImportTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        FSupplier = Supplier(Ravnsborg);
    }
    // The default locale belongs to the whole process, so it is put back to C; otherwise later
    // tests in the same program would read numbers the Danish way.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ImportTest::TearDown();
    }

    // Each call overwrites the same agreement.csv. The importer gets a bare pointer to the
    // supplier that FSupplier holds, and it is returned by its base type since the bytes decide
    // which class is made.
    std::unique_ptr<TDataImporter> Importer(const QByteArray& Bytes)
    {
        return CreateDiscountFileImporter(WriteFile(u"agreement.csv"_s, Bytes), FSupplier.get());
    }
    std::vector<QVariantList> Groups() const
    {
        return User().SelectRows(
            u"SELECT GroupNumber, Text, Discount FROM DiscountGroup WHERE SupplierId = ? ORDER BY GroupNumber"_s,
            {Ravnsborg});
    }
    // The column order matters to callers: the decimal point test takes the net price by its index
    // 5.
    std::vector<QVariantList> Pricings() const
    {
        return User().SelectRows(u"SELECT ProductId, Text, UnitName, DiscountRate, ListPrice, NetPrice "
                                 "FROM ArticlePricing WHERE SupplierId = ? ORDER BY ProductId"_s,
                                 {Ravnsborg});
    }

    TInstantPtr<TSupplier> FSupplier;
};

TEST_F(CsvImport, FilesAreRecognisedByTheirFirstBytes)
{
    struct TCase
    {
        QByteArray Start;
        bool Pricing;
        bool Group;
    };
    // Case and a leading space count, a UTF-8 byte order mark is passed over, and "EA" is too
    // short. The mark is a literal of its own because a hex escape takes in every hex digit behind
    // it, so \xBF directly before "EA" would be read as one oversized number.
    const TCase Cases[] = {
        {"EAN;Text\r\n", true, false},
        {"\xEF\xBB\xBF"
         "EAN;Text",
         true, false},
        {"GroupNumber;Text", false, true},
        {"\xEF\xBB\xBF"
         "Gro",
         false, true},
        {"gro", false, false},
        {" Gro", false, false},
        {"EA", false, false},
        {"\xEF\xBB\xBF"
         "ean",
         false, false},
        {"", false, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Start.toStdString());
        const QString File = WriteFile(u"kind.csv"_s, Case.Start);
        EXPECT_EQ(IsArticlePricingCsvFile(File), Case.Pricing);
        EXPECT_EQ(IsDiscountGroupCsvFile(File), Case.Group);
    }
    const QString Missing = PathOf(u"missing.csv"_s);
    EXPECT_TRUE(
        ErrorMessage([&] { IsDiscountGroupCsvFile(Missing); }).startsWith(u"Kan ikke åbne filen "_s));
    EXPECT_TRUE(ErrorMessage([&] {
                    CreateDiscountFileImporter(Missing, FSupplier.get());
                }).startsWith(u"Kan ikke åbne filen "_s));

    // The temporary importer lives to the end of the full expression, so the cast pointer may be
    // tested here but not kept. Bytes of neither CSV kind lead to the fixed-width importer.
    EXPECT_TRUE(dynamic_cast<TArticlePricingCsvImporter*>(Importer("EAN;Text\r\n").get()));
    EXPECT_TRUE(dynamic_cast<TDiscountGroupCsvImporter*>(Importer("GroupNumber;Text\r\n").get()));
    EXPECT_TRUE(dynamic_cast<TDiscountImporter*>(Importer("0000171\r\n").get()));
}

TEST_F(CsvImport, AGroupFileReplacesOnlyTheGroups)
{
    const int PricingsBefore = CountRows(u"ArticlePricing"_s, Ravnsborg);
    ASSERT_GT(PricingsBefore, 0);
    // Without a byte order mark the single byte F8 must be read as ø. The row without a number
    // counts as accepted but stores no group, hence three accepted and two stored. " Kabler " is
    // trimmed.
    auto Import = Importer("GroupNumber;Text;Discount\r\n"
                           "110; Kabler ;32,5\r\n"
                           ";Ingen nummer;1\r\n"
                           "120;R\xF8r;-2,5\r\n");
    QStringList Report;
    Import->GetFieldReport(Report);
    EXPECT_EQ(Report, QStringList({u"Filtype: Rabatgrupper"_s, u"Rabatgruppenr. (GroupNumber): OK"_s,
                                   u"Tekst (Text): OK"_s, u"Rabat (Discount): OK"_s}));
    Import->Execute();
    EXPECT_EQ(Import->AcceptedCount(), 3) << "every row counts";
    EXPECT_EQ(Groups(),
              std::vector<QVariantList>({{u"110"_s, u"Kabler"_s, 32.5}, {u"120"_s, u"Rør"_s, -2.5}}));
    EXPECT_EQ(CountRows(u"ArticlePricing"_s, Ravnsborg), PricingsBefore);

    // The Discount column may be absent and then gives 0. Groups 110 and 120 are gone, since an
    // import replaces the whole list.
    Importer("GroupNumber;Text\r\n7;Uden rabat\r\n")->Execute();
    EXPECT_EQ(Groups(), std::vector<QVariantList>({{u"7"_s, u"Uden rabat"_s, 0.0}}));
}

TEST_F(CsvImport, AGroupFileWithoutRequiredColumnsIsInvalid)
{
    // "Rabat" is a label in the report and no column name, so Discount counts as absent. The
    // report has the file type at index 0 and the columns behind it; a required column that is
    // absent reads "Mangler", an optional one "Ikke oplyst".
    auto Import = Importer("GroupNumber;Rabat\r\n1;2\r\n");
    QStringList Report;
    Import->GetFieldReport(Report);
    EXPECT_EQ(Report.value(2), u"Tekst (Text): Mangler"_s);
    EXPECT_EQ(Report.value(3), u"Rabat (Discount): Ikke oplyst"_s);
    EXPECT_FALSE(Import->IsValid());
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    EXPECT_TRUE(ErrorMessage([&] { Import->Execute(); }).contains(u"Tekst (Text): Mangler"_s));
    EXPECT_EQ(Dump(Ravnsborg), Before) << "nothing is deleted";
}

TEST_F(CsvImport, APricingFileReplacesGroupsAndPricings)
{
    // Rows 1 and 2 store a pricing and group 110 each, row 3 only group 120, row 4 only a pricing,
    // row 5 nothing, and row 6 names group 110 again. The last text and discount of a group win,
    // so 110 ends with 31.
    auto Import =
        Importer("\xEF\xBB\xBF"
                 "EAN;ProductNumber;Text;Unit;ProductDiscount;ListPrice;NetPrice;DiscountGroupNumber;"
                 "DiscountGroupName;GroupDiscount\r\n"
                 "5700000000017;A1;Kabel \xC3\xA6;M;5;100,50;80;110;Kabler;30\r\n"
                 "5700000000024;A2;Rør;STK;;x;;110;Kabler;30\r\n"
                 ";;;;;;;120;Rør;12,5\r\n"
                 "5700000000031;;Kun pris;;;;9,75;;;\r\n"
                 ";;;;;;;;;\r\n"
                 ";;;;;;;110;Kabler og ledninger;31\r\n");
    QStringList Report;
    Import->GetFieldReport(Report);
    EXPECT_EQ(Report.value(0), u"Filtype: Varepriser og rabatgrupper"_s);
    EXPECT_EQ(Report.size(), 11);
    EXPECT_TRUE(Import->IsValid());
    Import->Execute();
    EXPECT_EQ(Import->RowCount(), 6);
    EXPECT_EQ(Import->AcceptedCount(), 5) << "a row with neither group nor pricing is not accepted";
    EXPECT_EQ(Groups(), std::vector<QVariantList>(
                            {{u"110"_s, u"Kabler og ledninger"_s, 31.0}, {u"120"_s, u"Rør"_s, 12.5}}));
    // Units are stored in lower case, and the "x" given as a list price becomes 0 instead of
    // stopping the import.
    EXPECT_EQ(Pricings(), std::vector<QVariantList>({
                              {u"5700000000017"_s, u"Kabel æ"_s, u"m"_s, 5.0, 100.5, 80.0},
                              {u"5700000000024"_s, u"Rør"_s, u"stk"_s, 0.0, 0.0, 0.0},
                              {u"5700000000031"_s, u"Kun pris"_s, QString(), 0.0, 0.0, 9.75},
                          }));
}

// Faults at a row, a cancel and a broken UTF-8 file: the supplier's rows stay as they were.
TEST_F(CsvImport, AFailedImportChangesNothing)
{
    // The first row is "5700000000000;1;0;G". The product numbers exceed 32 bits, hence the LL.
    QByteArray Many = "EAN;NetPrice;DiscountGroupNumber;DiscountGroupName\r\n";
    for (int I = 0; I < 1500; ++I)
        Many += QByteArray::number(5700000000000LL + I) + ";1;" + QByteArray::number(I % 7) + ";G\r\n";
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        int CancelAt;
        QString Error; // the beginning of the error, empty for none
    };
    // In the first case record 1 is good, so the fault comes after a row was read. In the last one
    // C3 opens a two-byte sequence that 28 cannot continue. A "?" stands for an error of whatever
    // text.
    const TCase Cases[] = {
        {"group discount that is no number", "GroupNumber;Text;Discount\r\n1;A;2\r\n2;B;2x\r\n", 0,
         u"Fejl i post 2: "_s},
        {"cancel", Many, 1000, QString()},
        {"invalid UTF-8",
         "\xEF\xBB\xBF"
         "GroupNumber;Text\r\n1;\xC3\x28\r\n",
         0, u"?"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<QVariantList> Before = Dump(Ravnsborg);
        std::unique_ptr<TDataImporter> Import;
        // The creation stands inside as well, so an error counts whether it comes from there or
        // from Execute. The handler captures Import by reference and finds it assigned when it
        // runs.
        const QString Message = ErrorMessage([&] {
            Import = Importer(Case.Bytes);
            Import->OnProgress = [&](TDataExchanger&, int, bool& Abort) {
                Abort = Case.CancelAt && Import->RowCount() == Case.CancelAt;
            };
            Import->Execute();
        });
        if (Case.Error.isEmpty())
            EXPECT_EQ(Message, u"no error"_s);
        else if (Case.Error != u"?"_s)
            EXPECT_TRUE(Message.startsWith(Case.Error)) << Message.toStdString();
        else
            EXPECT_NE(Message, u"no error"_s);
        EXPECT_EQ(Dump(Ravnsborg), Before);
        // Dump sees only the database; this checks the supplier object in memory.
        EXPECT_TRUE(FSupplier->IsCustomized());
    }
}

// A last row without a line end and with fewer fields than the header line is a file cut in
// that row: refused, naming the record, nothing changed. A whole last row without a line end,
// an empty last field included, is read.
TEST_F(CsvImport, AFileCutInItsLastRowIsRefused)
{
    const QByteArray Head = "EAN;Text;ListPrice;NetPrice\r\n5700000000017;Kabel;10;8\r\n";
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QString Error; // empty: imported
    };
    // "5700000000024;Vare 5" has two fields. In the quoted text the second delimiter belongs to
    // the open quote, so that is two again. A delimiter at the very end opens an empty field:
    // three in "Vare 50;", but four in "Vare 50;73,27;", which makes that row whole.
    const TCase Cases[] = {
        {"cut in a field", Head + "5700000000024;Vare 5",
         u"Fejl i post 2: Filen ender midt i posten: den har 2 felter, overskriftslinjen har 4."_s},
        {"cut in a quoted text", Head + "5700000000024;\"Vare; 5",
         u"Fejl i post 2: Filen ender midt i posten: den har 2 felter, overskriftslinjen har 4."_s},
        {"cut behind a delimiter", Head + "5700000000024;Vare 50;",
         u"Fejl i post 2: Filen ender midt i posten: den har 3 felter, overskriftslinjen har 4."_s},
        {"whole without a line end", Head + "5700000000024;Vare 50;73,27;60", QString()},
        {"empty last field without a line end", Head + "5700000000024;Vare 50;73,27;", QString()},
        {"group file cut", "GroupNumber;Text;Discount\r\n1;A;2\r\n2;B", u"Fejl i post 2: "_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<QVariantList> Before = Dump(Ravnsborg);
        auto Import = Importer(Case.Bytes);
        const QString Message = ErrorMessage([&] { Import->Execute(); });
        if (Case.Error.isEmpty()) {
            EXPECT_EQ(Message, u"no error"_s);
            EXPECT_EQ(Pricings().size(), 2u);
            continue;
        }
        EXPECT_TRUE(Message.startsWith(Case.Error)) << Message.toStdString();
        EXPECT_EQ(Dump(Ravnsborg), Before);
    }
}

// A price file whose header names neither "EAN" nor "DiscountGroupNumber" can write nothing, and
// one with none of the value columns no price and no discount: refused before it touches the
// agreement, and the report names what it lacks and the columns it has.
TEST_F(CsvImport, APricingFileWithoutEanAndGroupNumberIsRefused)
{
    const std::vector<QVariantList> Before = Dump(Ravnsborg);
    // "EANCode" passes as a price file by its first bytes, yet column names are matched whole, so
    // the EAN column counts as absent.
    auto Import = Importer("EANCode;Pris;Text\r\n5700000000017;10;Kabel\r\n");
    EXPECT_FALSE(Import->IsValid());
    QStringList Report;
    Import->GetFieldReport(Report);
    EXPECT_EQ(Report.value(3), u"Tekst (Text): OK"_s);
    EXPECT_EQ(Report.mid(Report.size() - 3),
              QStringList({u"Filen har hverken kolonnen \"EAN\" eller \"DiscountGroupNumber\"."_s,
                           u"Filen har ingen af kolonnerne \"ProductDiscount\", \"ListPrice\", "
                           "\"NetPrice\" og \"DiscountGroupNumber\"."_s,
                           u"Filens kolonner: EANCode, Pris, Text"_s}));
    EXPECT_TRUE(ErrorMessage([&] { Import->Execute(); }).startsWith(u"Filen kan ikke indlæses:"_s));
    EXPECT_EQ(Dump(Ravnsborg), Before);
    // One key and one value column are enough, and DiscountGroupNumber serves as both.
    EXPECT_TRUE(Importer("EAN;NetPrice\r\n1;2\r\n")->IsValid());
    EXPECT_TRUE(Importer("EANX;DiscountGroupNumber\r\n;1\r\n")->IsValid());
}

// Files of rows that store no group and no pricing leave the agreement as it was.
TEST_F(CsvImport, AFileThatStoresNothingLeavesTheAgreement)
{
    // A header line alone, price rows without an EAN, and a group row without a number. The
    // columns are valid in each, so the error is expected from Execute and not from IsValid.
    for (const QByteArray& Bytes :
         {QByteArray("EAN;NetPrice\r\n"), QByteArray("EAN;NetPrice\r\n;5\r\n;\r\n"),
          QByteArray("GroupNumber;Text\r\n;Uden nummer\r\n")}) {
        SCOPED_TRACE(Bytes.toStdString());
        const std::vector<QVariantList> Before = Dump(Ravnsborg);
        auto Import = Importer(Bytes);
        ASSERT_TRUE(Import->IsValid());
        EXPECT_TRUE(
            ErrorMessage([&] {
                Import->Execute();
            }).endsWith(u" indeholder ingen rabatgrupper eller varepriser. Rabataftalen er uændret."_s));
        EXPECT_EQ(Dump(Ravnsborg), Before);
    }
}

// Prices with a decimal point under the Danish locale, each in a file of its own: a number that
// only the point reads, signed or not, takes the point as decimal separator; anything that is
// no number either way is 0 in a price file and an error in a group file.
TEST_F(CsvImport, ADecimalPointIsReadWhereTheLocaleRejectsIt)
{
    struct TCase
    {
        const char* Text;
        double Value;
    };
    // "1.250" is 1250 because the point groups thousands in Danish, while "73.27" is no Danish
    // number and is read with a decimal point. "1.2.3" and "1,5.2" fail both ways and give 0, as
    // do ".5" and "5.".
    const TCase Cases[] = {{"73.27", 73.27},    {" 0.5 ", 0.5}, {"73,27", 73.27}, {"1.250", 1250},
                           {"1.250,5", 1250.5}, {"", 0},        {"abc", 0},       {"1.2.3", 0},
                           {".5", 0},           {"5.", 0},      {"-5.5", -5.5},   {"1,5.2", 0}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Importer(QByteArray("EAN;NetPrice\r\n5700000000017;") + Case.Text + "\r\n")->Execute();
        const std::vector<QVariantList> Stored = Pricings();
        ASSERT_EQ(Stored.size(), 1u);
        EXPECT_DOUBLE_EQ(Stored[0][5].toDouble(), Case.Value);
    }

    Importer("GroupNumber;Text;Discount\r\n1;A;12.5\r\n")->Execute();
    EXPECT_EQ(Groups(), std::vector<QVariantList>({{u"1"_s, u"A"_s, 12.5}}));
    EXPECT_EQ(ErrorMessage([&] { Importer("GroupNumber;Text;Discount\r\n1;A;1.2.5\r\n")->Execute(); }),
              u"Fejl i post 1: '1.2.5' er ikke et gyldigt tal"_s);
}

} // namespace
