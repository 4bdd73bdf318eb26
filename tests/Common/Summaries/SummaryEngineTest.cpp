#include "Common/Model/catalogue/Module.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryWorld.h"
#include "Common/Summaries/SupplierSummary.h"

namespace {

using SummaryEngine = SummaryWorld;

TScopeSummaryEntry* Top(TAbacusSummary* Summary, int Index)
{
    return static_cast<TScopeSummaryEntry*>(Summary->Entry(Index));
}

} // namespace

TEST_F(SummaryEngine, ALineCountsByTheUnitQuantitiesOfTheFoldersBetween)
{
    // Quantities 2 and 3 under a summary folder of 4 units: 2 x 3 / 4 = 1.5 times; the
    // summary folder's own quantity does not count.
    Sub->SetQuantity(7);
    Sub->SetUnits(4);
    AddLine(AddFolder(AddFolder(Sub.get(), 2, 1), 3, 1), P1.get(), 1);
    TInstantPtr<TSupplierSummary> Summary = TAbacusSummary::Create<TSupplierSummary>(Sub.get());
    ASSERT_EQ(Summary->Count(), 1);
    EXPECT_EQ(Figures(Top(Summary.get(), 0)), (TFigures{1.5, 150, 97.5, 97.5, 97.5}));
}

TEST_F(SummaryEngine, AFolderOfQuantityZeroBetween)
{
    AddLine(AddFolder(Sub.get(), 0, 1), P1.get(), 2);
    // The plain walk of the supplier summary meets the line, which counts 0 times.
    TInstantPtr<TSupplierSummary> BySupplier = TAbacusSummary::Create<TSupplierSummary>(Sub.get());
    ASSERT_EQ(BySupplier->Count(), 1);
    EXPECT_EQ(Figures(Top(BySupplier.get(), 0)), (TFigures{0, 0, 0, 0, 0}));
    // The selective walk of the product summary does not go below the folder at all.
    EXPECT_EQ(TAbacusSummary::Create<TProductSummary>(Sub.get())->Count(), 0);
}

TEST_F(SummaryEngine, AModulesContentCountsForEveryModuleOnTheLine)
{
    // A module of two P1 and one P2, three times on a line.
    TInstantPtr<TModule> Room = InstantCreate<TModule>();
    Room->SetNumber(u"860000000001"_s);
    AddLine(Room->GetContent(), P1.get(), 2);
    AddLine(Room->GetContent(), P2.get(), 1);
    AddLine(Sub.get(), Room.get(), 3);
    TInstantPtr<TProductSummary> ByProduct = TAbacusSummary::Create<TProductSummary>(Sub.get());
    ASSERT_EQ(ByProduct->Count(), 2);
    EXPECT_EQ(Figures(Top(ByProduct.get(), 0)), (TFigures{6, 600, 390, 390, 390}));
    EXPECT_EQ(Figures(Top(ByProduct.get(), 1)), (TFigures{3, 300, 270, 270, 270}));
    TInstantPtr<TSupplierSummary> BySupplier = TAbacusSummary::Create<TSupplierSummary>(Sub.get());
    ASSERT_EQ(BySupplier->Count(), 1);
    EXPECT_EQ(Top(BySupplier.get(), 0)->NetPrice(), Sub->Price().Article().Net());
}

TEST_F(SummaryEngine, LinesWithoutKeyAndEmptyFolders)
{
    EXPECT_EQ(TAbacusSummary::Create<TSupplierSummary>(Sub.get())->Count(), 0);
    // A free line without article value has no supplier and counts nowhere.
    AddLine(Sub.get(), nullptr, 5);
    EXPECT_EQ(TAbacusSummary::Create<TSupplierSummary>(Sub.get())->Count(), 0);
}

TEST_F(SummaryEngine, ManyKeysKeepTheOrderTheyWereMetIn)
{
    // Many products: each line finds its own entry again, in first-seen order.
    std::vector<TInstantPtr<TProduct>> Products;
    for (int Index = 0; Index < 20; ++Index) {
        Products.push_back(StoredProduct(u"57000000001%1"_s.arg(Index, 2, 10, QChar(u'0')), {A->Id()}));
        AddLine(Sub.get(), Products.back().get(), 1);
    }
    for (int Index = 19; Index >= 0; --Index)
        AddLine(Sub.get(), Products[Index].get(), 2);
    TInstantPtr<TProductSummary> Summary = TAbacusSummary::Create<TProductSummary>(Sub.get());
    ASSERT_EQ(Summary->Count(), 20);
    for (int Index = 0; Index < 20; ++Index) {
        EXPECT_EQ(Top(Summary.get(), Index)->GetKey(), Products[Index].get());
        EXPECT_EQ(Top(Summary.get(), Index)->Quantity(), 3);
    }
}

TEST(SortKeys, FoldOnlyAsciiLettersAndPutTheShorterFirst)
{
    struct TCase
    {
        const char16_t* A;
        const char16_t* B;
        int Sign;
    };
    const TCase Cases[] = {
        {u"abc", u"ABC", 0},
        {u"abc", u"ABD", -1},
        {u"ab", u"abc", -1},
        {u"", u"a", -1},
        // Letters fold to upper case, so "_" (after "Z") sorts after every letter.
        {u"_", u"a", 1},
        {u"Z", u"_", -1},
        // Only a-z fold.
        {u"å", u"Å", 1},
        {u"12-9", u"12-10", 1},
    };
    for (const TCase& Case : Cases) {
        const int Result = CompareSortKeys(QString::fromUtf16(Case.A), QString::fromUtf16(Case.B));
        EXPECT_EQ((Result > 0) - (Result < 0), Case.Sign)
            << QString::fromUtf16(Case.A).toStdString() << " : " << QString::fromUtf16(Case.B).toStdString();
    }
}

TEST(SortKeys, FactorsDifferAtTheThirdDecimalOnly)
{
    EXPECT_FALSE(FactorsDiffer(25.0004, 25.0001));
    EXPECT_TRUE(FactorsDiffer(25.0004, 25.0016));
    // Halves go to the even thousandth: 0.0625 is 0.062, 0.1875 is 0.188.
    EXPECT_FALSE(FactorsDiffer(0.0625, 0.062));
    EXPECT_FALSE(FactorsDiffer(0.1875, 0.188));
    EXPECT_TRUE(FactorsDiffer(0.1875, 0.187));
    EXPECT_EQ(RoundFactor(90.0 / 120), 0.75);
    EXPECT_EQ(RoundFactor(735.0 / 900), 0.817);
}
