/*
 * Holds counted sums against plain ones: adding a part as counts must read the same as adding its
 * rounded values. A part goes through Take, which makes the counts, then Fits, which tells whether
 * the sum can accept them, and then Add. Both checks can refuse, and the later tests show when.
 * Counting needs rounding, a global setting that the fixture turns on and off again.
 */
#include "Common/Summaries/StepSums.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Spreads one amount over six values at odd ratios, so that many fall between steps. Net includes
// the increase: 2.675 x 0.817 + 0.125 = 2.310475.
TAbacusValues ValuesOf(double Precision, double X, double Increase)
{
    TAbacusValues Values;
    Values.SetPrecision(Precision);
    Values.SetBase(X / 3);
    Values.SetList(X);
    Values.SetNet(X * 0.817 + Increase);
    Values.SetCost(X * 0.9071);
    Values.SetGross(X * 1.25 + 0.005);
    Values.SetIncrease(Increase);
    return Values;
}

std::vector<double> Reads(const TAbacusValues& Values)
{
    return {Values.Base(), Values.List(), Values.Net(), Values.Cost(), Values.Gross(), Values.Increase()};
}

class StepSums : public testing::Test
{
protected:
    void SetUp() override { AbacusSettings().SetRounding(true); }
    void TearDown() override { AbacusSettings().SetRounding(false); }
};

} // namespace

// Counted sums read, after every part, exactly what adding each part one by one reads: a part
// that takes the values' reads and multiplies its own, added to the sum read rounded. Values
// on and off the steps, halves, sources of other precisions and awkward multipliers.
TEST_F(StepSums, CountedSumsReadAsAddingOneByOne)
{
    const double Amounts[] = {2.675,   1.005,      0.125, -3.335, 1000000.005,
                              1.0 / 3, 123.456789, 0,     0.015,  99.995};
    const double Multipliers[] = {1, 1.5, 1.0 / 3, -2, 0.1, 7};
    const double Precisions[] = {0.01, 0, 0.05, 1, 0.001};
    for (const double Precision : Precisions) {
        for (const double Multiplier : Multipliers) {
            SCOPED_TRACE(testing::Message() << "precision " << Precision << ", multiplier " << Multiplier);
            TAbacusValues OneByOne, Counted;
            TStepSum Steps;
            for (const double Amount : Amounts) {
                // An amount of 0 gets no increase, which leaves Gross alone at 0.005.
                const TAbacusValues Source = ValuesOf(Precision, Amount, Amount == 0 ? 0 : 0.125);
                TAbacusPrice Part;
                Part.Article().Add(Source);
                if (Multiplier != 1)
                    Part.Article().Multiply(Multiplier);
                OneByOne.Add(Part.Article());

                TPartSteps Counts;
                ASSERT_TRUE(Counts.Take(Source, Multiplier, TAbacusValues().Precision()));
                ASSERT_TRUE(Steps.Fits(Counts, Counted));
                Steps.Add(Counts, Counted);
                // Stops at the first difference, as later sums build on it.
                ASSERT_EQ(Reads(Counted), Reads(OneByOne)) << "after " << Amount;
            }
        }
    }
}

TEST_F(StepSums, NothingIsCountedWithoutRoundingOrAtAnotherStep)
{
    const TAbacusValues Source = ValuesOf(0.01, 2.675, 0);
    TPartSteps Counts;
    ASSERT_TRUE(Counts.Take(Source, 1, 0.01));

    TAbacusValues Coarser;
    Coarser.SetPrecision(0.05);
    EXPECT_FALSE(TStepSum().Fits(Counts, Coarser));

    // Counts taken while rounding was on are refused too once it is off.
    AbacusSettings().SetRounding(false);
    EXPECT_FALSE(TStepSum().Fits(Counts, TAbacusValues()));
    EXPECT_FALSE(TPartSteps().Take(Source, 1, 0.01));
}

TEST_F(StepSums, AmountsOutOfTheExactRangeAreNotCounted)
{
    TPartSteps Counts;
    // 1e13 in steps of 0.01 is 1e15 steps.
    EXPECT_FALSE(Counts.Take(ValuesOf(0.01, 1e13, 0), 1, 0.01));
    EXPECT_FALSE(Counts.Take(ValuesOf(0, std::numeric_limits<double>::infinity(), 0), 1, 0.01));

    // A sum stops taking counts before its total leaves the range.
    ASSERT_TRUE(Counts.Take(ValuesOf(0.01, 1e9, 0), 1, 0.01));
    TStepSum Steps;
    TAbacusValues Sum;
    int Added = 0;
    // One part is 1e11 steps at list, so the limit must be met after 1000 parts; the cap of 20000
    // ends the loop otherwise.
    while (Steps.Fits(Counts, Sum) && Added < 20000) {
        Steps.Add(Counts, Sum);
        ++Added;
    }
    EXPECT_LT(Added, 20000);
    EXPECT_GT(Added, 1000);
}
