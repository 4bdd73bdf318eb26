#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/PricingWorld.h"
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/project/Line.h"

using namespace Qt::StringLiterals;

namespace {

// Every level of an article, labour or time part: Base, List, Net, Cost, Gross and Increase.
std::array<double, 6> Levels(const TAbacusValues& Values)
{
    return {Values.Base(), Values.List(), Values.Net(), Values.Cost(), Values.Gross(), Values.Increase()};
}

using TLevels = std::array<double, 6>;

// A folder of two lines with rounding on, worked out by hand: a product of 100 a unit (200 for
// a package of 2) with a tax of 5 in discount group "12" at 35 %, three of them; and a labour
// item of 30 minutes, twice, at 480 an hour. The folder has its own article Cost factor 1.1
// and Gross factor 1.25 and lies in a project, whose step 1.0 rounds it.
class WorkedExample : public PricingWorld
{
protected:
    void SetUp() override
    {
        PricingWorld::SetUp();
        InstantRegisterClass<TTestMaterial>();
        TFactorCalculationAgent::Install();
        AbacusSettings().SetRounding(true);
        GlobalObjects().Defaults().SetLabourHourPrice(480);
        Article->SetDiscountCode(u"12"_s);
        auto* Taxes = InstantCast<TTaxes>(P1->AttributeByName(u"Taxes"_s).As<TInstantPart>().Value());
        Taxes->SetTax1(5);
        Material = Line(P1.get(), 3);
        Sub->Add(Material);
        Labour = InstantCreate<TTestMaterial>();
        Labour->SetId(u"L1"_s);
        Labour->SetLabourPrice(30);
        Work = Line(Labour.get(), 2);
        Sub->Add(Work);
        for (auto [Level, Value] : {std::pair{lvCost, 1.1}, std::pair{lvGross, 1.25}}) {
            TInstantPtr<TFolderFactor> Factor = InstantCreate<TFolderFactor>();
            Factor->SetScope(scArticle);
            Factor->SetLevel(Level);
            Factor->SetValue(Value);
            Sub->AddFactor(Factor);
        }
    }
    void TearDown() override
    {
        AbacusSettings().SetRounding(false);
        Labour = nullptr;
        PricingWorld::TearDown();
    }
    TLine* Line(TSubject* Subject, double Quantity)
    {
        TInstantPtr<TLine> Made = InstantCreate<TLine>();
        Made->SetSubject(Subject);
        Made->SetQuantity(Quantity);
        Hold.push_back(Made);
        return Made.get();
    }

    TInstantPtr<TTestMaterial> Labour;
    TLine* Material = nullptr;
    TLine* Work = nullptr;
    std::vector<TInstantPtr<TLine>> Hold;
};

} // namespace

TEST_F(WorkedExample, EveryLevelOfBothLinesAndTheirFolder)
{
    // List 100; Net 100 x 0.65 + the tax 5; Cost x 1.1; Gross x 1.25.
    EXPECT_EQ(Levels(Material->Price().Article()), (TLevels{100, 100, 70, 77, 96.25, 5}));
    EXPECT_EQ(Levels(Material->Price().Labour()), (TLevels{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Levels(Material->Total().Article()), (TLevels{300, 300, 210, 231, 288.75, 15}));

    // 30 minutes at 8 a minute from List on; the labour factors of the defaults are 1.
    EXPECT_EQ(Levels(Work->Price().Labour()), (TLevels{30, 240, 240, 240, 240, 0}));
    EXPECT_EQ(Levels(Work->Price().Time()), (TLevels{30, 30, 30, 30, 30, 0}));
    EXPECT_EQ(Levels(Work->Total().Labour()), (TLevels{60, 480, 480, 480, 480, 0}));

    // The folder sums the totals and rounds at the project's step; Base is never rounded.
    EXPECT_EQ(Levels(Sub->Price().Article()), (TLevels{300, 300, 210, 231, 289, 15}));
    EXPECT_EQ(Levels(Sub->Price().Labour()), (TLevels{60, 480, 480, 480, 480, 0}));
    EXPECT_EQ(Levels(Sub->Price().Sum()), (TLevels{360, 780, 690, 711, 769, 15}));
    EXPECT_EQ(Sub->Price().Time().Base(), 60);
    EXPECT_EQ(Project->Price().Sum().Gross(), 769);
}

TEST_F(WorkedExample, AnEditRecalculatesOnlyItsPath)
{
    TInstantPtr<TFolder> Beside = InstantCreate<TFolder>();
    Project->Add(Beside.get());
    Beside->Add(Line(Labour.get(), 1));
    Project->Price();
    ASSERT_FALSE(Beside->GetIsDirty());
    Material->SetQuantity(4);
    EXPECT_TRUE(Sub->GetIsDirty());
    EXPECT_FALSE(Work->GetIsDirty());
    EXPECT_FALSE(Beside->GetIsDirty());
    EXPECT_EQ(Sub->Price().Article().Base(), 400);
}
