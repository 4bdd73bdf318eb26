/*
 * Checks the summing of amounts where a plain running double would drift. The first tests use the
 * exact sum alone: it must round once, let values be taken out again and refuse what it cannot
 * hold. The later ones feed whole prices to sums that count steps and compare them with
 * TAbacusPrice::Add, bit for bit at the rounded levels. Those need the rounding switch on, and the
 * fixture turns it off again so that it does not carry over into other tests.
 */
#include "Common/AbacusSums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Compares bit patterns because == would take 0.0 and -0.0 for equal and so miss a wrong sign.
bool SameBits(double A, double B)
{
    return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}

double ExactSum(const std::vector<double>& Values)
{
    TAbacusExactSum Sum;
    for (double Value : Values)
        EXPECT_TRUE(Sum.Add(Value)) << Value;
    return Sum.Value();
}

// A price whose three parts read at Precision, with the given raw level values.
TAbacusPrice PriceAt(double Precision, double Base, double List, double Gross, double Increase)
{
    TAbacusPrice Price;
    Price.SetArticlePrecision(Precision);
    Price.SetLabourPrecision(Precision);
    for (TAbacusValues* Part : {&Price.Article(), &Price.Labour()}) {
        Part->SetBase(Base);
        Part->SetList(List);
        Part->SetGross(Gross);
        Part->SetIncrease(Increase);
    }
    Price.Time().SetList(List / 7);
    return Price;
}

class AbacusSumsTest : public ::testing::Test
{
protected:
    void SetUp() override { AbacusSettings().SetRounding(true); }
    void TearDown() override { AbacusSettings().SetRounding(false); }
};

} // namespace

// The expected sums are the correctly rounded sums of the exact values (Python's math.fsum).
TEST(AbacusExactSumTest, SumsExactlyAndRoundsOnceHalvesToEven)
{
    struct TCase
    {
        std::vector<double> Values;
        // 2^53 + 1 lies halfway between 2^53 and 2^53 + 2 and goes down to 2^53, while 2^53 + 3
        // goes up to 2^53 + 4. The pair 2^-128 and 2^99 needs far more bits at once than a double
        // holds.
        double Expected;
    } Cases[] = {
        {std::vector<double>(10, 0.1), 1.0}, // one by one: 0.9999999999999999
        {{1e16, 1.0, -1e16}, 1.0},           // one by one: 0
        {{0.1, 0.2, 0.3}, 0.6},              // one by one: 0.6000000000000001
        {{-12.34, 0.01, -0.02}, -12.35},
        {{9007199254740992.0, 1.0}, 9007199254740992.0}, // the half goes to the even neighbour
        {{9007199254740992.0, 3.0}, 9007199254740996.0},
        {{std::ldexp(1.0, -128), std::ldexp(1.0, 99)}, std::ldexp(1.0, 99)},
        {{5.0, -5.0}, 0.0},
        {{}, 0.0},
    };
    for (const TCase& Case : Cases)
        EXPECT_TRUE(SameBits(ExactSum(Case.Values), Case.Expected)) << Case.Expected;
}

TEST(AbacusExactSumTest, OrderAndTakingOutLeaveNoTrace)
{
    std::mt19937_64 Random(17);
    std::uniform_real_distribution<double> Amount(-5000, 5000);
    std::vector<double> Values(400);
    // Whole thousandths up to 5000, about half of them scaled down by 1e-6, so that large and tiny
    // amounts meet in one sum.
    for (double& Value : Values)
        Value = std::round(Amount(Random) * 1000) / 1000 * (Random() % 2 ? 1 : 1e-6);
    const double Expected = ExactSum(Values);

    std::vector<double> Shuffled = Values;
    std::shuffle(Shuffled.begin(), Shuffled.end(), Random);
    TAbacusExactSum Sum;
    for (double Value : Shuffled)
        ASSERT_TRUE(Sum.Add(Value));
    // Values taken out and put in again, as a changed child does.
    for (std::size_t I = 0; I < Shuffled.size(); I += 3) {
        // The four steps cancel: x out, 3x in, 3x out, x in. A running double could keep rounding
        // errors from them.
        ASSERT_TRUE(Sum.Add(Shuffled[I], true));
        ASSERT_TRUE(Sum.Add(Shuffled[I] * 3));
        ASSERT_TRUE(Sum.Add(Shuffled[I] * 3, true));
        ASSERT_TRUE(Sum.Add(Shuffled[I]));
    }
    EXPECT_TRUE(SameBits(Sum.Value(), Expected));
}

TEST(AbacusExactSumTest, RefusesWhatItCannotHoldExactly)
{
    // Bits below 2^-128 and values from 2^100 up do not fit. 1e-30 is larger than 2^-128, but its
    // last bits lie near 2^-152; 3 * 2^-129 needs the bit just under the limit.
    const double Refused[] = {1e-30,
                              3 * std::ldexp(1.0, -129),
                              std::ldexp(1.0, 100),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double Value : Refused) {
        TAbacusExactSum Sum;
        ASSERT_TRUE(Sum.Add(2.5));
        EXPECT_FALSE(Sum.Add(Value)) << Value;
        EXPECT_EQ(Sum.Value(), 2.5) << "a refused value leaves the sum as it was";
    }
}

// Adding the totals one by one rounds the running sum at each step; the sums count steps and
// must read the same.
TEST_F(AbacusSumsTest, StepCountsReadWhatAddingOneByOneReads)
{
    std::mt19937_64 Random(5);
    std::uniform_real_distribution<double> Amount(-2000, 2000);
    for (double Precision : {0.01, 1.0, 0.25}) {
        TAbacusPrice Container;
        Container.SetArticlePrecision(Precision);
        Container.SetLabourPrecision(Precision);
        // Made from Container, so the precisions are set before. OneByOne is copied while
        // Container is still empty, giving both ways the same start.
        TAbacusPriceSums Sums(Container);
        TAbacusPrice OneByOne = Container;
        for (int I = 0; I < 300; ++I) {
            const TAbacusPrice Total =
                PriceAt(Precision, Amount(Random), Amount(Random), Amount(Random), Amount(Random) / 10);
            ASSERT_TRUE(Sums.Add(Total));
            OneByOne.Add(Total);
        }
        ASSERT_TRUE(Sums.WriteTo(Container));
        for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross}) {
            EXPECT_TRUE(
                SameBits(Container.Article().GetLevelValue(Level), OneByOne.Article().GetLevelValue(Level)))
                << Precision << " level " << Level;
            EXPECT_TRUE(
                SameBits(Container.Time().GetLevelValue(Level), OneByOne.Time().GetLevelValue(Level)));
        }
        EXPECT_TRUE(SameBits(Container.Labour().Increase(), OneByOne.Labour().Increase()));
        // Base gets a tolerance: adding 300 raw values one by one rounds at each step, so the last
        // bits may differ.
        EXPECT_NEAR(Container.Article().Base(), OneByOne.Article().Base(), 1e-9);
    }
}

TEST_F(AbacusSumsTest, ATotalOffTheContainersStepsOrUnderAnotherSwitchIsRefused)
{
    TAbacusPrice Container;
    Container.SetArticlePrecision(1.0);
    Container.SetLabourPrecision(1.0);
    TAbacusPriceSums Sums(Container);
    // A total read at a finer precision is accepted as long as it lands on the container's steps:
    // 2.0 and 4.0 are whole units, 0.45 is not. The refusal leaves Fits() true.
    EXPECT_TRUE(Sums.Add(PriceAt(0.05, 3, 2.0, 4.0, 0)));
    EXPECT_FALSE(Sums.Add(PriceAt(0.05, 3, 0.45, 0, 0))) << "0.45 is no whole number of units";
    EXPECT_TRUE(Sums.Fits(Container));

    // The sums belong to the switch setting they were made under; after the change even a total at
    // precision 1.0 is refused.
    AbacusSettings().SetRounding(false);
    EXPECT_FALSE(Sums.Fits(Container));
    EXPECT_FALSE(Sums.Add(PriceAt(1.0, 3, 2.0, 4.0, 0)));
}
