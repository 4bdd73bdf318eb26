#include "exchange/import/ImportFixture.h"

#include "exchange/import/DiscountFileImporters.h"
#include "exchange/import/SupplierCsvFiles.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

const QString Ravnsborg = u"1100017"_s;
const QLocale Danish(QLocale::Danish, QLocale::Denmark);
const QLocale American(QLocale::English, QLocale::UnitedStates);

// Supplier CSV files through the real import. The program runs under the Danish settings; the
// American ones are handed to the importer, as the C library's locale stays Danish.
class SupplierCsvReading : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        QLocale::setDefault(Danish);
        FSupplier = Supplier(Ravnsborg);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ImportTest::TearDown();
    }

    std::unique_ptr<TDataImporter> Importer(const QByteArray& Bytes, const QLocale& Locale = Danish)
    {
        std::unique_ptr<TDataImporter> Import =
            CreateDiscountFileImporter(WriteFile(u"agreement.csv"_s, Bytes), FSupplier.get());
        File(*Import).SetLocale(Locale);
        return Import;
    }
    static TSupplierCsvFile& File(TDataImporter& Import) { return dynamic_cast<TSupplierCsvFile&>(Import); }
    // (ProductId, Text, DiscountRate, ListPrice, NetPrice) of the supplier's pricings.
    std::vector<QVariantList> Pricings() const
    {
        return User().SelectRows(u"SELECT ProductId, Text, DiscountRate, ListPrice, NetPrice "
                                 "FROM ArticlePricing WHERE SupplierId = ? ORDER BY ProductId"_s,
                                 {Ravnsborg});
    }
    // (GroupNumber, Discount) of the supplier's groups.
    std::vector<QVariantList> Groups() const
    {
        return User().SelectRows(
            u"SELECT GroupNumber, Discount FROM DiscountGroup WHERE SupplierId = ? ORDER BY GroupNumber"_s,
            {Ravnsborg});
    }

    TInstantPtr<TSupplier> FSupplier;
};

QVariantList Pricing(const char* Ean, double Discount, double List, double Net)
{
    return {QString::fromLatin1(Ean), QString(), Discount, List, Net};
}

// One rule for all the numbers of a file: any value that only the mark the locale does not use
// reads makes the file read with that mark; a file whose values decide nothing is read as the
// locale reads it, and the notes name each column where a value of three decimals became
// thousands. A number only the other mark reads, and a discount outside -100 % to 100 %, refuse
// the file at their record and column; the agreement stays as it was.
TEST_F(SupplierCsvReading, AllNumbersOfAFileAreReadByOneRule)
{
    struct TCase
    {
        const char* Name;
        QLocale Locale;
        QByteArray Bytes;
        std::vector<QVariantList> Pricings; // (ProductId, Text, DiscountRate, ListPrice, NetPrice)
        std::vector<QVariantList> Groups;   // (GroupNumber, Discount)
        QStringList Notes;
        QString Error; // the whole message; empty when the file imports
    };
    const TCase Cases[] = {
        {"three-decimal prices alone",
         Danish,
         "EAN;ListPrice;NetPrice\r\n5700000000017;123.456;2.375\r\n5700000000024;35.000;1.250\r\n",
         {Pricing("5700000000017", 0, 123456, 2375), Pricing("5700000000024", 0, 35000, 1250)},
         {},
         {u"Kolonnen \"ListPrice\" er læst med punktum som tusindtalsseparator: 123.456 er læst som "
          "123456."_s,
          u"Kolonnen \"NetPrice\" er læst med punktum som tusindtalsseparator: 2.375 er læst som 2375."_s},
         QString()},
        {"three-decimal discounts alone",
         Danish,
         "EAN;NetPrice;DiscountGroupNumber;GroupDiscount\r\n5700000000017;2.375;110;35.000\r\n",
         {},
         {},
         {},
         u"Fejl i post 1: Kolonnen \"GroupDiscount\" har rabatten 35.000, læst som 35000 %, men en rabat "
         "ligger mellem -100 % og 100 %. Ret rabatten i filen, og indlæs den igen."_s},
        {"12.5 beside 1.250 in another column",
         Danish,
         "EAN;ListPrice;NetPrice\r\n5700000000017;12.5;1.250\r\n5700000000024;10;1.000\r\n",
         {Pricing("5700000000017", 0, 12.5, 1.25), Pricing("5700000000024", 0, 10, 1)},
         {},
         {u"Kolonnen \"ListPrice\" er læst med punktum som decimaltegn."_s,
          u"Kolonnen \"NetPrice\" er læst med punktum som decimaltegn."_s},
         QString()},
        {"signed point decimals",
         Danish,
         "EAN;ProductDiscount;ListPrice;NetPrice\r\n5700000000017;-1.5;-12.5;+1.5\r\n"
         "5700000000024;+2;-1.250;-3\r\n",
         {Pricing("5700000000017", -1.5, -12.5, 1.5), Pricing("5700000000024", 2, -1.25, -3)},
         {},
         {u"Kolonnen \"ProductDiscount\" er læst med punktum som decimaltegn."_s,
          u"Kolonnen \"ListPrice\" er læst med punktum som decimaltegn."_s,
          u"Kolonnen \"NetPrice\" er læst med punktum som decimaltegn."_s},
         QString()},
        {"signed comma decimals",
         Danish,
         "EAN;NetPrice\r\n5700000000017;-1.250\r\n5700000000024;-2,5\r\n",
         {Pricing("5700000000017", 0, 0, -1250), Pricing("5700000000024", 0, 0, -2.5)},
         {},
         {},
         QString()},
        {"0,125 in a point file",
         Danish,
         "EAN;ListPrice;NetPrice\r\n5700000000017;12.5;10\r\n5700000000024;2;0,125\r\n",
         {},
         {},
         {},
         u"Fejl i post 2: Kolonnen \"NetPrice\" har tallet 0,125 med komma som decimaltegn, men filens tal "
         "har punktum som decimaltegn. Ret tallet i filen, og indlæs den igen."_s},
        {"a Danish file under American settings",
         American,
         "EAN;ProductDiscount;ListPrice;NetPrice\r\n5700000000017;2,5;1.234,50;35,00\r\n"
         "5700000000024;5;12,50;1.250\r\n",
         {Pricing("5700000000017", 2.5, 1234.5, 35), Pricing("5700000000024", 5, 12.5, 1250)},
         {},
         {u"Kolonnen \"ProductDiscount\" er læst med komma som decimaltegn."_s,
          u"Kolonnen \"ListPrice\" er læst med komma som decimaltegn."_s,
          u"Kolonnen \"NetPrice\" er læst med komma som decimaltegn."_s},
         QString()},
        {"three decimals under American settings",
         American,
         "EAN;ListPrice;NetPrice\r\n5700000000017;2,375;1.250\r\n5700000000024;10;7\r\n",
         {Pricing("5700000000017", 0, 2375, 1.25), Pricing("5700000000024", 0, 10, 7)},
         {},
         {u"Kolonnen \"ListPrice\" er læst med komma som tusindtalsseparator: 2,375 er læst som 2375."_s},
         QString()},
        {"a discount of 35.000 in a point file",
         Danish,
         "EAN;NetPrice;DiscountGroupNumber;GroupDiscount\r\n5700000000017;12.5;110;35.000\r\n",
         {Pricing("5700000000017", 0, 0, 12.5)},
         {{u"110"_s, 35.0}},
         {u"Kolonnen \"NetPrice\" er læst med punktum som decimaltegn."_s,
          u"Kolonnen \"GroupDiscount\" er læst med punktum som decimaltegn."_s},
         QString()},
        {"discounts at and beyond 100 % in a comma file",
         Danish,
         "GroupNumber;Text;Discount\r\n1;A;100\r\n2;B;-100,00\r\n3;C;-100,5\r\n",
         {},
         {},
         {},
         u"Fejl i post 3: Kolonnen \"Discount\" har rabatten -100,5, læst som -100,5 %, men en rabat ligger "
         "mellem -100 % og 100 %. Ret rabatten i filen, og indlæs den igen."_s},
        {"discounts at 100 %",
         Danish,
         "GroupNumber;Text;Discount\r\n1;A;100\r\n2;B;-100,00\r\n",
         {},
         {{u"1"_s, 100.0}, {u"2"_s, -100.0}},
         {},
         QString()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<QVariantList> Before = Dump(Ravnsborg);
        std::unique_ptr<TDataImporter> Import = Importer(Case.Bytes, Case.Locale);
        const QString Message = ErrorMessage([&] { Import->Execute(); });
        if (!Case.Error.isEmpty()) {
            EXPECT_EQ(Message, Case.Error);
            EXPECT_EQ(Dump(Ravnsborg), Before);
            continue;
        }
        ASSERT_EQ(Message, u"no error"_s);
        if (Case.Bytes.startsWith("EAN")) {
            EXPECT_EQ(Pricings(), Case.Pricings);
        }
        EXPECT_EQ(Groups(), Case.Groups);
        EXPECT_EQ(File(*Import).ReadingNotes(), Case.Notes);
    }
}

// A quoted value may hold a line break, as spreadsheets write it; records are counted as
// records, also in the report of a last record without a line end; a lone Ctrl-Z that ends the
// file, as DOS programs wrote it, is the end of the file.
TEST_F(SupplierCsvReading, RecordsAreReadAsSpreadsheetsWriteThem)
{
    const QByteArray Head = "EAN;Text;NetPrice\r\n";
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        std::vector<QVariantList> Pricings;
        int Unended; // the number the report gives the last record; 0 for none
    };
    const QVariantList Broken = {u"5700000000017"_s, u"Vare\r\nmed linjeskift"_s, 0.0, 0.0, 10.0};
    const QVariantList Lys = {u"5700000000024"_s, u"Lys"_s, 0.0, 0.0, 4.0};
    const TCase Cases[] = {
        {"a quoted line break",
         Head + "5700000000017;\"Vare\r\nmed linjeskift\";10\r\n5700000000024;Lys;4\r\n",
         {Broken, Lys},
         0},
        {"a last record without a line end behind one that spans lines",
         Head + "5700000000017;\"Vare\r\nmed linjeskift\";10\r\n5700000000024;Lys;4",
         {Broken, Lys},
         2},
        {"Ctrl-Z behind the last line end", Head + "5700000000024;Lys;4\r\n\x1A", {Lys}, 0},
        {"Ctrl-Z right behind the last record", Head + "5700000000024;Lys;4\x1A", {Lys}, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::unique_ptr<TDataImporter> Import = Importer(Case.Bytes);
        QStringList Report;
        Import->GetFieldReport(Report);
        const std::optional<TUnendedRecord>& Unended = File(*Import).UnendedLastRecord();
        EXPECT_EQ(Unended ? Unended->Number : 0, Case.Unended);
        if (Unended) {
            EXPECT_EQ(Report.last(),
                      u"Filens sidste post (post %1) ender uden linjeskift, så filen kan være "
                      "afskåret: \"5700000000024;Lys;4\"."_s.arg(Case.Unended));
        }
        ASSERT_EQ(ErrorMessage([&] { Import->Execute(); }), u"no error"_s);
        EXPECT_EQ(Import->RowCount(), int(Case.Pricings.size()));
        EXPECT_EQ(Pricings(), Case.Pricings);
    }
}

} // namespace
