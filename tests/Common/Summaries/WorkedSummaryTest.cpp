#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/SummaryWorld.h"
#include "Common/Summaries/SupplierSummary.h"

namespace {

// Worked by hand. The summary's folder Sub has 2 units and an article Cost factor 1.2 and
// Gross factor 1.25. In it: three of P1 (group "12", list 100, net 65) directly, and inside
// Inner (quantity 2) and Deep (quantity 3, 2 units) one P1 and four of P2 (group "1234", list
// 100, net 90). Per unit of Sub the direct line counts with the multiplier 1 / 2, the deep
// lines with 2 x (3 / 2) / 2 = 1.5.
//
//   line   total list  net  cost  gross   multiplier
//   3 P1        300  195   234  292.5     0.5
//   1 P1        100   65    78   97.5     1.5
//   4 P2        400  360   432  540       1.5
class WorkedSummary : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        Sub->SetUnits(2);
        AddFactor(Sub.get(), lvCost, 1.2);
        AddFactor(Sub.get(), lvGross, 1.25);
        AddLine(Sub.get(), P1.get(), 3);
        TFolder* Deep = AddFolder(AddFolder(Sub.get(), 2, 1), 3, 2);
        AddLine(Deep, P1.get(), 1);
        AddLine(Deep, P2.get(), 4);
    }
    template <class T>
    TInstantPtr<T> Summary()
    {
        return TAbacusSummary::Create<T>(Sub.get());
    }
    static TScopeSummaryEntry* Entry(TAbacusSummaryEntry* Parent, int Index)
    {
        return static_cast<TScopeSummaryEntry*>(Parent->Entry(Index));
    }
};

} // namespace

TEST_F(WorkedSummary, BySupplierWithItsGroupsAndProducts)
{
    TInstantPtr<TSupplierSummary> Summary = this->Summary<TSupplierSummary>();
    ASSERT_EQ(Summary->Count(), 1);
    auto* Supplier = static_cast<TSupplierSummaryEntry*>(Summary->Entry(0));
    EXPECT_EQ(Supplier->Supplier(), A.get());
    // 1.5 + 1.5 + 6 pieces; 150 + 150 + 600 list; 97.5 + 97.5 + 540 net; and so on.
    EXPECT_EQ(Figures(Supplier), (TFigures{9, 900, 735, 882, 1102.5}));
    // 735 / 900 = 0.8166.. shows as 0.817: a discount of 18.3; the factors are the folder's.
    EXPECT_EQ(Supplier->GetEffectiveFactor(lvNet), 0.817);
    EXPECT_NEAR(Supplier->GetDiscount(), 18.3, 1e-9);
    EXPECT_EQ(Supplier->GetCostFactor(), 1.2);
    EXPECT_EQ(Supplier->GetGrossFactor(), 1.25);
    // Group "1234" came in at 10 % beside the supplier's 18.3 %: Net is marked, nothing else.
    EXPECT_TRUE(Supplier->GetLevelFlag(lvNet));
    EXPECT_FALSE(Supplier->GetLevelFlag(lvCost));
    EXPECT_FALSE(Supplier->GetLevelFlag(lvGross));

    ASSERT_EQ(Supplier->Count(), 2);
    auto* Twelve = static_cast<TDiscountGroupSummaryEntry*>(Supplier->Entry(0));
    auto* Other = static_cast<TDiscountGroupSummaryEntry*>(Supplier->Entry(1));
    EXPECT_EQ(Twelve->DiscountGroup(), Group(u"12"_s).get());
    EXPECT_EQ(Figures(Twelve), (TFigures{3, 300, 195, 234, 292.5}));
    EXPECT_EQ(Figures(Other), (TFigures{6, 600, 540, 648, 810}));
    EXPECT_DOUBLE_EQ(Twelve->GetDiscount(), 35);
    EXPECT_DOUBLE_EQ(Other->GetDiscount(), 10);
    EXPECT_FALSE(Twelve->GetLevelFlag(lvNet));
    ASSERT_EQ(Twelve->Count(), 1);
    EXPECT_EQ(Figures(Entry(Twelve, 0)), (TFigures{3, 300, 195, 234, 292.5}));
    EXPECT_EQ(Entry(Twelve, 0)->GetKey(), P1.get());
    EXPECT_EQ(Entry(Other, 0)->GetKey(), P2.get());
}

TEST_F(WorkedSummary, ByDiscountGroupAndAnEditedNetPriceWrittenBack)
{
    TInstantPtr<TDiscountGroupSummary> Summary = this->Summary<TDiscountGroupSummary>();
    ASSERT_EQ(Summary->Count(), 2);
    auto* Twelve = Entry(Summary->Root(), 0);
    EXPECT_EQ(Figures(Twelve), (TFigures{3, 300, 195, 234, 292.5}));
    EXPECT_EQ(Figures(Entry(Summary->Root(), 1)), (TFigures{6, 600, 540, 648, 810}));
    EXPECT_EQ(Twelve->GetEffectiveFactor(lvNet), 0.65);
    EXPECT_EQ(Twelve->GetEffectiveFactor(lvCost), 1.2);
    EXPECT_FALSE(Twelve->HasOwnFactor(lvNet));

    // 210 of the list 300 is a discount of 30 %, set on Sub for the group alone.
    Twelve->SetNetPrice(210);
    ASSERT_TRUE(Twelve->HasOwnFactor(lvNet));
    auto* Own = InstantCast<TFactor>(Twelve->FindScopeFactor(lvNet));
    ASSERT_TRUE(Own);
    EXPECT_EQ(Own->GetFolder(), Sub.get());
    EXPECT_EQ(Own->GetContext(), Group(u"12"_s).get());
    EXPECT_NEAR(Own->Value(), 0.7, 1e-12);

    Project->Recalculate();
    Summary = this->Summary<TDiscountGroupSummary>();
    Twelve = Entry(Summary->Root(), 0);
    EXPECT_EQ(Figures(Twelve), (TFigures{3, 300, 210, 252, 315}));
    EXPECT_NEAR(Twelve->GetDiscount(), 30, 1e-9);
    // The other group keeps its discount.
    EXPECT_EQ(Figures(Entry(Summary->Root(), 1)), (TFigures{6, 600, 540, 648, 810}));
    // The supplier sees 210 + 540 of 900.
    TInstantPtr<TSupplierSummary> BySupplier = this->Summary<TSupplierSummary>();
    EXPECT_EQ(Entry(BySupplier->Root(), 0)->NetPrice(), 750);
}

TEST_F(WorkedSummary, EditedCostAndGrossPricesAndTheUnchangedPrice)
{
    TInstantPtr<TDiscountGroupSummary> Summary = this->Summary<TDiscountGroupSummary>();
    auto* Other = Entry(Summary->Root(), 1);
    const int Factors = Sub->FactorCount();
    // The same price makes no factor.
    Other->SetCostPrice(648);
    EXPECT_EQ(Sub->FactorCount(), Factors);
    // 702 of the net 540 is a Cost factor of 1.3; the Gross price then follows at 1.25.
    Other->SetCostPrice(702);
    EXPECT_EQ(Sub->FactorCount(), Factors + 1);
    EXPECT_NEAR(Other->GetFactorValue(lvCost), 1.3, 1e-12);
    Other->SetGrossPrice(1053);
    EXPECT_NEAR(Other->GetFactorValue(lvGross), 1.5, 1e-12);
    Project->Recalculate();
    Summary = this->Summary<TDiscountGroupSummary>();
    EXPECT_EQ(Figures(Entry(Summary->Root(), 1)), (TFigures{6, 600, 540, 702, 1053}));
    EXPECT_EQ(Figures(Entry(Summary->Root(), 0)), (TFigures{3, 300, 195, 234, 292.5}));
}

TEST_F(WorkedSummary, PricesOverLinesWithoutPriceBelow)
{
    // A folder of its own with two pieces of a product whose price is 0, in group "12".
    TInstantPtr<TProduct> Free = StoredProduct(u"5700000000009"_s, {A->Id()});
    Free->GetArticle(0)->SetPackagePrice(0);
    Free->GetArticle(0)->SetDiscountCode(u"12"_s);
    TFolder* Empty = AddFolder(Project.get(), 1, 1);
    AddLine(Empty, Free.get(), 2);
    TInstantPtr<TDiscountGroupSummary> Summary = TAbacusSummary::Create<TDiscountGroupSummary>(Empty);
    ASSERT_EQ(Summary->Count(), 1);
    auto* Twelve = Entry(Summary->Root(), 0);
    EXPECT_EQ(Twelve->GetEffectiveFactor(lvNet), 1.0);

    // A net price over list price 0 sets discount 0, whatever was typed, and raises nothing.
    Twelve->SetNetPrice(40);
    ASSERT_TRUE(Twelve->HasOwnFactor(lvNet));
    EXPECT_EQ(InstantCast<TFactor>(Twelve->FindScopeFactor(lvNet))->GetDiscount(), 0);

    // Cost and gross over a price of 0 below are refused whole: no factor is left behind.
    const int Factors = Empty->FactorCount();
    for (TAbacusLevel Level : {lvCost, lvGross}) {
        SCOPED_TRACE(int(Level));
        try {
            Level == lvCost ? Twelve->SetCostPrice(50) : Twelve->SetGrossPrice(50);
            ADD_FAILURE() << "no error";
        } catch (const EBusinessError& Error) {
            EXPECT_TRUE(QString::fromUtf8(Error.what()).contains(u"kan ikke ændres"_s)) << Error.what();
        }
        EXPECT_EQ(Empty->FactorCount(), Factors);
        EXPECT_FALSE(Twelve->HasOwnFactor(Level));
    }
}
