// A line keeps its factor sets across recalculations while no input of its factor search
// moved the inputs' change count; every kind of input that prices a catalogue line must move
// it, or the line would keep its old price after the change.
#include "Common/AbacusFactors.h"
#include "Common/Model/LineBuilder.h"
#include "Common/Model/PricingWorld.h"
#include "Common/Model/data/GlobalObjects.h"

using namespace Qt::StringLiterals;

namespace {

class PriceInputs : public PricingWorld
{
public:
    // For the changes of the table.
    using PricingWorld::A;
    using PricingWorld::Article;
    using PricingWorld::LoadPriorities;
    using PricingWorld::Project;
    using PricingWorld::SetIgnoreDiscount;

protected:
    void SetUp() override
    {
        PricingWorld::SetUp();
        // 100 a unit in the group 12 at 35 %.
        Article->SetDiscountCode(u"12"_s);
        P2 = StoredProduct(u"5700000000002"_s, {A->Id(), B->Id()});
        P2->FindArticle(A->Id())->SetDiscountCode(u"12"_s);
        OfP1 = AddLine(Sub.get(), P1.get(), 1);
        OfP2 = AddLine(Sub.get(), P2.get(), 1);
    }
    void TearDown() override
    {
        OfP1 = OfP2 = nullptr;
        P2 = nullptr;
        PricingWorld::TearDown();
    }
    static double Net(TLine* Line) { return Line->Price().Article().Net(); }

    TInstantPtr<TProduct> P2;
    TLine* OfP1 = nullptr;
    TLine* OfP2 = nullptr;
};

TEST_F(PriceInputs, ARecalculationWithNothingChangedKeepsTheInputsWhereTheyStood)
{
    Project->Recalculate();
    ASSERT_DOUBLE_EQ(Net(OfP1), 65);
    const std::uint64_t Before = TAbacusFactorInputs::Count();
    Project->Recalculate();
    Project->Recalculate();
    EXPECT_EQ(TAbacusFactorInputs::Count(), Before);
    EXPECT_DOUBLE_EQ(Net(OfP1), 65);
    EXPECT_DOUBLE_EQ(Net(OfP2), 65);
}

// A change of one input after two recalculations, and the net price of one unit of the line
// that it changes at the next.
struct TInputChange
{
    const char* Name;
    void (*Change)(PriceInputs&);
    bool OfP2; // else the line of P1
    double Net;
};

class PriceInputChange : public PriceInputs, public testing::WithParamInterface<TInputChange>
{
};

TEST_P(PriceInputChange, ReachesThePriceOfTheNextRecalculation)
{
    TLine* Line = GetParam().OfP2 ? OfP2 : OfP1;
    Project->Recalculate();
    Project->Recalculate();
    ASSERT_DOUBLE_EQ(Net(Line), 65);
    GetParam().Change(*this);
    Project->Recalculate();
    EXPECT_DOUBLE_EQ(Net(Line), GetParam().Net);
}

const TInputChange InputChanges[] = {
    {"CatalogueDiscountCode", [](PriceInputs& T) { T.Article->SetDiscountCode(u"1234"_s); }, false, 90},
    {"CataloguePrice", [](PriceInputs& T) { T.Article->SetPackagePrice(300); }, false, 97.5},
    {"SuppliersDiscountGroup", [](PriceInputs& T) { T.A->FindDiscountGroup(u"12"_s)->SetDiscount(40); },
     false, 60},
    {"Priorities", [](PriceInputs& T) { T.LoadPriorities("1200024\r\n1100017\r\n"); }, true, 100},
    {"SpecialDiscount",
     [](PriceInputs& T) { T.Project->SetGroupSpecialDiscount(T.A->FindDiscountGroup(u"12"_s).get(), 10); },
     false, 58.5},
    {"OptionIgnoreDiscount", [](PriceInputs& T) { T.SetIgnoreDiscount(true); }, false, 100},
};
INSTANTIATE_TEST_SUITE_P(EveryKind, PriceInputChange, testing::ValuesIn(InputChanges),
                         [](const testing::TestParamInfo<TInputChange>& Info) { return Info.param.Name; });

} // namespace
