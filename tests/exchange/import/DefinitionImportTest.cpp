/*
 * Imports discount group definitions from files of several layouts into one data provider of a
 * copied catalogue. Each importer is created on a written file, analyzed and then executed, which
 * replaces the provider's whole list. Results are checked twice, in the provider held in memory
 * and through a second connection to the stored catalogue. A cancelled or failed import must leave
 * both as they were.
 */
#include "exchange/import/ImportFixture.h"

#include "exchange/import/DiscountFileImporters.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ErrorMessage.h"

#include <QFile>

using namespace Qt::StringLiterals;
using namespace FixedFile;

namespace {

// A data provider of a copy of the demo catalogue.
class DefinitionImport : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // The tests change the catalogue, so each works on its own copy.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva.qdb"), PathOf(u"Quorva.qdb"_s)));
        FCatalogue = std::make_unique<TPublicDataContext>(nullptr, PathOf(u"Quorva.qdb"_s), false, false);
        FCatalogue->Connect();
        FProvider = InstantCast<TDataProvider>(
            FCatalogue->Connector()->RetrieveObject(u"TDataProvider"_s, u"1100017"_s));
        ASSERT_TRUE(FProvider);
        ASSERT_GT(FProvider->DiscountGroupDefinitionCount(), 0);
    }
    void TearDown() override
    {
        // The provider came from the catalogue's connector, so the reference is given up before
        // the catalogue is destroyed.
        FProvider = nullptr;
        FCatalogue.reset();
        ImportTest::TearDown();
    }

    // The provider's definitions as "Id=Text", in memory or as stored.
    static QStringList Definitions(const TDataProvider& Provider)
    {
        QStringList List;
        for (int I = 0; I < Provider.DiscountGroupDefinitionCount(); ++I)
            List << Provider.DiscountGroupDefinitions(I)->Id() + u'=' +
                        Provider.DiscountGroupDefinitions(I)->Text();
        return List;
    }
    QStringList StoredDefinitions()
    {
        // A second context retrieves the provider anew, so the answer comes from the stored data
        // and not from the object the importer changed.
        TPublicDataContext Other(nullptr, PathOf(u"Quorva.qdb"_s), true, false);
        Other.Connect();
        auto Stored =
            InstantCast<TDataProvider>(Other.Connector()->RetrieveObject(u"TDataProvider"_s, u"1100017"_s));
        return Definitions(*Stored);
    }
    // Returns the importer already analyzed but not executed, so a test can still set a progress
    // handler or check validity.
    std::unique_ptr<TDiscountGroupDefinitionImporter> Importer(const QString& Name, const QByteArray& Bytes)
    {
        auto Import =
            std::make_unique<TDiscountGroupDefinitionImporter>(WriteFile(Name, Bytes), FProvider.get());
        Import->Analyze();
        return Import;
    }

    std::unique_ptr<TPublicDataContext> FCatalogue;
    TInstantPtr<TDataProvider> FProvider;
};

TEST_F(DefinitionImport, EachFileKindGivesTheDefinitionsOfItsGroups)
{
    // Taken before any import, to show at the end that the supplier's discounts under the same
    // number did not change.
    const std::vector<QVariantList> Agreement = Dump(u"1100017"_s);
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QStringList Expected;
    };
    // Article and levelled records define no group and add nothing. In the group CSV the second
    // line for 7 replaces the text but keeps the first position, and a line without a number is
    // skipped, as in the pricing CSV. Each case also has to clear away the definitions of the case
    // before it.
    const TCase Cases[] = {
        {"fixed: type '1' records only",
         Lines({Header(u"00017"_s, u"1"_s, 2, 1, 0, 5), Group(u"110"_s, u"Kabler"_s, u"03000"_s),
                ArticleDiscount(u"5700000000017"_s, u"01000"_s),
                LevelledGroup({u"20"_s}, {u"Lys"_s}, u"01000"_s), Group(u"120"_s, u"Lamper"_s, u"01000"_s)}),
         {u"110=Kabler"_s, u"120=Lamper"_s}},
        {"group CSV",
         "GroupNumber;Text\r\n7;Syv\r\n8;Otte\r\n7;Syv igen\r\n;Intet\r\n",
         {u"7=Syv igen"_s, u"8=Otte"_s}},
        {"pricing CSV", "EAN;DiscountGroupNumber;DiscountGroupName\r\n1;5;Fem\r\n2;;\r\n", {u"5=Fem"_s}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Import = Importer(u"groups.txt"_s, Case.Bytes);
        EXPECT_TRUE(Import->IsValid());
        Import->Execute();
        EXPECT_EQ(Definitions(*FProvider), Case.Expected);
        EXPECT_EQ(StoredDefinitions(), Case.Expected);
    }
    EXPECT_EQ(Dump(u"1100017"_s), Agreement) << "no supplier's agreement is touched";
}

TEST_F(DefinitionImport, AnErrorOrACancelKeepsTheDefinitions)
{
    const QStringList Before = Definitions(*FProvider);
    QByteArray Many = "GroupNumber;Text\r\n";
    for (int I = 0; I < 500; ++I)
        Many += QByteArray::number(I) + ";G\r\n";
    auto Cancelled = Importer(u"many.csv"_s, Many);
    // Stops at row 300 of 500, when many groups have been read; none of them may reach the
    // provider.
    Cancelled->OnProgress = [&](TDataExchanger&, int, bool& Abort) {
        Abort = Cancelled->RowCount() == 300;
    };
    Cancelled->Execute();
    EXPECT_EQ(Definitions(*FProvider), Before);
    // C3 opens a two-byte UTF-8 sequence that 28 cannot continue, so the text cannot be decoded.
    auto Invalid = Importer(u"invalid.csv"_s, "\xEF\xBB\xBFGroupNumber;Text\r\n1;\xC3\x28\r\n");
    EXPECT_NE(ErrorMessage([&] { Invalid->Execute(); }), u"no error"_s);
    EXPECT_EQ(Definitions(*FProvider), Before);
    EXPECT_EQ(StoredDefinitions(), Before);

    // The last header number counts all records including the header: header, group and the
    // unknown line make 3, so the file counts as complete.
    auto Broken = Importer(u"broken.txt"_s, Lines({Header(u"00017"_s, u"1"_s, 1, 0, 0, 3),
                                                   Group(u"1"_s, u"A"_s, u"00100"_s), "9 no layout"}));
    Broken->Execute(); // a record of no known kind is passed over
    EXPECT_EQ(Definitions(*FProvider), QStringList{u"1=A"_s});

    // Files that hold no group, or fewer records than their header announces.
    for (const QByteArray& Bytes :
         {Lines({Header(u"00017"_s, u"1"_s, 0, 0, 1, 2), NetPrice(u"5700000000017"_s, u"000001000"_s)}),
          Lines({Header(u"00017"_s, u"1"_s, 3, 0, 0, 4), Group(u"2"_s, u"B"_s, u"00100"_s)})}) {
        // The first file has no group at all; the second announces 4 records but holds 2. Both are
        // still recognised as valid, so the error only comes from Execute, and the 1=A imported
        // above must survive it.
        auto Empty = Importer(u"prices.txt"_s, Bytes);
        EXPECT_TRUE(Empty->IsValid());
        EXPECT_NE(ErrorMessage([&] { Empty->Execute(); }), u"no error"_s);
        EXPECT_EQ(Definitions(*FProvider), QStringList{u"1=A"_s});
    }
}

TEST_F(DefinitionImport, AnUnopenableFileFailsWhenTheReaderIsNeeded)
{
    // Constructing the importer does not touch the file, so a missing one is first reported by the
    // call that needs to read it.
    TDiscountGroupDefinitionImporter Import(PathOf(u"missing.csv"_s), FProvider.get());
    EXPECT_TRUE(ErrorMessage([&] { Import.IsValid(); }).startsWith(u"Kan ikke åbne filen"_s));
}

} // namespace
