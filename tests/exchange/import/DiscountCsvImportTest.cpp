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
    void SetUp() override
    {
        ImportTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        FSupplier = Supplier(Ravnsborg);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ImportTest::TearDown();
    }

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

    EXPECT_TRUE(dynamic_cast<TArticlePricingCsvImporter*>(Importer("EAN;Text\r\n").get()));
    EXPECT_TRUE(dynamic_cast<TDiscountGroupCsvImporter*>(Importer("GroupNumber;Text\r\n").get()));
    EXPECT_TRUE(dynamic_cast<TDiscountImporter*>(Importer("0000171\r\n").get()));
}

TEST_F(CsvImport, AGroupFileReplacesOnlyTheGroups)
{
    const int PricingsBefore = CountRows(u"ArticlePricing"_s, Ravnsborg);
    ASSERT_GT(PricingsBefore, 0);
    auto Import = Importer("GroupNumber;Text;Discount\r\n"
                           "110; Kabler ;32,5\r\n"
                           ";Ingen nummer;1\r\n"
                           "120;R\xF8r;1.250,5\r\n");
    QStringList Report;
    Import->GetFieldReport(Report);
    EXPECT_EQ(Report, QStringList({u"Filtype: Rabatgrupper"_s, u"Rabatgruppenr. (GroupNumber): OK"_s,
                                   u"Tekst (Text): OK"_s, u"Rabat (Discount): OK"_s}));
    Import->Execute();
    EXPECT_EQ(Import->AcceptedCount(), 3) << "every row counts";
    EXPECT_EQ(Groups(),
              std::vector<QVariantList>({{u"110"_s, u"Kabler"_s, 32.5}, {u"120"_s, u"Rør"_s, 1250.5}}));
    EXPECT_EQ(CountRows(u"ArticlePricing"_s, Ravnsborg), PricingsBefore);

    Importer("GroupNumber;Text\r\n7;Uden rabat\r\n")->Execute();
    EXPECT_EQ(Groups(), std::vector<QVariantList>({{u"7"_s, u"Uden rabat"_s, 0.0}}));
}

TEST_F(CsvImport, AGroupFileWithoutRequiredColumnsIsInvalid)
{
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
    EXPECT_EQ(Pricings(), std::vector<QVariantList>({
                              {u"5700000000017"_s, u"Kabel æ"_s, u"m"_s, 5.0, 100.5, 80.0},
                              {u"5700000000024"_s, u"Rør"_s, u"stk"_s, 0.0, 0.0, 0.0},
                              {u"5700000000031"_s, u"Kun pris"_s, QString(), 0.0, 0.0, 9.75},
                          }));
}

// Faults at a row, a cancel and a broken UTF-8 file: the supplier's rows stay as they were.
TEST_F(CsvImport, AFailedImportChangesNothing)
{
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
    const TCase Cases[] = {
        {"group discount that is no number", "GroupNumber;Text;Discount\r\n1;A;2\r\n2;B;2x\r\n", 0,
         u"Import error at record 2: "_s},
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
        EXPECT_TRUE(FSupplier->IsCustomized());
    }
}

} // namespace
