/*
 * Pins down when amounts are rounded. With the global switch on, levels above base and the
 * increase are read at the object's precision, while a plain set stores the raw number. Copying,
 * arithmetic and factors take their operands through those reads, so the switch matters when an
 * operation runs as well as when its result is read. Several tests therefore compute with rounding
 * on and turn it off before comparing, to see what was stored. The fixture restores the
 * process-wide switch after each test.
 */
#include "Common/AbacusValues.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

// Stub with a fixed level and multiplier. The unnamed namespace keeps it apart from the
// TTestFactor of EngineModel.h, which would clash with it in one program.
class TTestFactor : public IAbacusFactor
{
public:
    TTestFactor(std::optional<TAbacusLevel> Level, double Value)
        : FLevel(Level)
        , FValue(Value)
    {
    }
    std::optional<TAbacusLevel> FactorLevel() const override { return FLevel; }
    double Multiply(double X) const override { return FValue * X; }

private:
    std::optional<TAbacusLevel> FLevel;
    double FValue;
};

class AbacusValues : public ::testing::Test
{
protected:
    // Saves the switch without setting it, so a test that needs rounding on must call Round(true)
    // itself.
    void SetUp() override { FSaved = AbacusSettings().Rounding(); }
    void TearDown() override { AbacusSettings().SetRounding(FSaved); }
    static void Round(bool On) { AbacusSettings().SetRounding(On); }

    // Every level set to X.
    static void Fill(TAbacusValues& V, double X)
    {
        for (TAbacusLevel Level : AbacusLevels)
            V.SetLevelValue(Level, X);
        // The increase is not one of the levels, so the loop does not reach it.
        V.SetIncrease(X);
    }

private:
    bool FSaved = false;
};

} // namespace

TEST_F(AbacusValues, ReadsAboveBaseAreRoundedWhileStoredValuesStayRaw)
{
    TAbacusValues V;
    Fill(V, 1.23456);
    Round(true);
    EXPECT_EQ(V.Base(), 1.23456);
    for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
        EXPECT_EQ(V.GetLevelValue(Level), 1.23);
    EXPECT_EQ(V.Increase(), 1.23);
    Round(false);
    for (TAbacusLevel Level : AbacusLevels)
        EXPECT_EQ(V.GetLevelValue(Level), 1.23456);
    EXPECT_EQ(V.Increase(), 1.23456);
}

TEST_F(AbacusValues, RoundingStepsAndTies)
{
    Round(true);
    // Reads go to the nearest multiple of Step, and exact ties go to the even multiple: 2.5 reads
    // 2, 3.5 reads 4, and 1.25 at 0.5 is 2.5 steps, so 1.0. 2.675 is no tie, because the nearest
    // double lies just below it. Step 0 means no rounding.
    const struct
    {
        double Step;
        double Raw;
        double Read;
    } Cases[] = {
        {1, 2.5, 2},           {1, 3.5, 4},       {1, -2.5, -2},      {0.01, 0.125, 0.12},
        {0.01, 2.675, 2.67},   {0.05, 1.02, 1.0}, {0.05, 1.03, 1.05}, {0.5, 1.25, 1.0},
        {0, 1.23456, 1.23456}, {0.01, 0.0, 0.0},  {0.01, -0.0, -0.0}, {0.01, -0.004, -0.0},
    };
    for (const auto& C : Cases) {
        TAbacusValues V;
        V.SetPrecision(C.Step);
        V.SetNet(C.Raw);
        EXPECT_DOUBLE_EQ(V.Net(), C.Read) << C.Raw << " at " << C.Step;
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(V.Net()), std::signbit(C.Read))
            << C.Raw << " at " << C.Step << ": the sign of 0";
    }
}

TEST_F(AbacusValues, AssignCopiesRoundedReadsAndKeepsTargetPrecision)
{
    Round(true);
    TAbacusValues Source;
    Source.SetPrecision(1);
    Fill(Source, 2.6);
    TAbacusValues Target;
    Target.SetPrecision(0.5);
    Target.Assign(Source);
    EXPECT_EQ(Target.Precision(), 0.5);
    EXPECT_EQ(Target.Base(), 2.6);
    // With rounding still on, a raw 2.6 would read 2.5 at the target's step; switched off, the
    // checks see the stored 3, which is 2.6 read at the source's step of 1.
    Round(false);
    EXPECT_EQ(Target.List(), 3);
    EXPECT_EQ(Target.Gross(), 3);
    EXPECT_EQ(Target.Increase(), 3);
}

TEST_F(AbacusValues, ArithmeticWorksOnRoundedReads)
{
    Round(true);
    TAbacusValues A;
    Fill(A, 1.004);
    TAbacusValues B;
    Fill(B, 2.004);
    // The levels add what they read, 1.00 + 2.00, while the base adds the raw 1.004 + 2.004.
    A.Add(B);
    Round(false);
    EXPECT_DOUBLE_EQ(A.Base(), 3.008);
    EXPECT_DOUBLE_EQ(A.List(), 3.0);
    EXPECT_DOUBLE_EQ(A.Increase(), 3.0);

    Round(true);
    TAbacusValues M;
    Fill(M, 1.006);
    M.Multiply(10);
    EXPECT_DOUBLE_EQ(M.Base(), 10.06);
    EXPECT_DOUBLE_EQ(M.Cost(), 10.1);

    // Dividing by zero leaves the values as they were.
    M.Divide(0);
    EXPECT_DOUBLE_EQ(M.Base(), 10.06);
    EXPECT_DOUBLE_EQ(M.Cost(), 10.1);
    M.Divide(4);
    EXPECT_DOUBLE_EQ(M.Base(), 2.515);
    EXPECT_DOUBLE_EQ(M.Cost(), 2.52); // 10.1 / 4 = 2.525 stored, read at 0.01

    M.SetPrecision(0.02);
    M.Clear();
    EXPECT_EQ(M.Gross(), 0);
    EXPECT_EQ(M.Increase(), 0);
    EXPECT_EQ(M.Precision(), 0.02);
}

TEST_F(AbacusValues, RoundToPrecisionOnlyWhileRoundingIsOn)
{
    TAbacusValues V;
    // With precision 0 a read returns the stored number, so the checks below see what
    // RoundToPrecision wrote and not a rounded read.
    V.SetPrecision(0);
    Fill(V, 12.34);
    V.RoundToPrecision(1);
    EXPECT_EQ(V.Net(), 12.34);
    Round(true);
    V.RoundToPrecision(0);
    EXPECT_EQ(V.Net(), 12.34);
    V.RoundToPrecision(1);
    EXPECT_EQ(V.Base(), 12.34);
    EXPECT_EQ(V.List(), 12);
    EXPECT_EQ(V.Gross(), 12);
    EXPECT_EQ(V.Increase(), 12);
}

TEST_F(AbacusValues, FactorsWriteEachLevelFromTheOneBelow)
{
    const TTestFactor List(lvList, 1.0 / 3), Net(lvNet, 2), Cost(lvCost, 1.1), Gross(lvGross, 1.25);
    for (bool On : {false, true}) {
        Round(On);
        TAbacusValues V;
        V.SetBase(100);
        V.SetIncrease(0.125);
        // The order matters: each factor multiplies the level below its own, so that level must
        // have been written already.
        for (const TTestFactor* F : {&List, &Net, &Cost, &Gross})
            V.ApplyFactor(F);
        Round(false);
        if (On) {
            // The list is stored already rounded. Net is 33.33 * 2 plus the increase, 0.125 read
            // as 0.12, which gives 66.78. Cost is stored as 73.458 but read as 73.46 when gross is
            // worked out.
            EXPECT_EQ(V.List(), 33.33);
            EXPECT_DOUBLE_EQ(V.Net(), 66.66 + 0.12);
            EXPECT_DOUBLE_EQ(V.Cost(), 66.78 * 1.1);
            EXPECT_DOUBLE_EQ(V.Gross(), 73.46 * 1.25);
        } else {
            EXPECT_DOUBLE_EQ(V.List(), 100.0 / 3);
            EXPECT_DOUBLE_EQ(V.Net(), 200.0 / 3 + 0.125);
            EXPECT_DOUBLE_EQ(V.Gross(), (200.0 / 3 + 0.125) * 1.1 * 1.25);
        }
    }
}

TEST_F(AbacusValues, ListIsRoundedToTwoDecimalsEvenWithoutAPrecision)
{
    Round(true);
    TAbacusValues V;
    // Without a step the reads keep all digits, so the 1.23 below can only come from the rounding
    // done when the list factor is applied.
    V.SetPrecision(0);
    V.SetBase(1);
    const TTestFactor List(lvList, 1.23456);
    V.ApplyFactor(&List);
    EXPECT_EQ(V.List(), 1.23);
    V.SetNet(1.23456);
    EXPECT_EQ(V.Net(), 1.23456);
}

TEST_F(AbacusValues, FactorsThatChangeNothing)
{
    TAbacusValues V;
    Fill(V, 5);
    const TTestFactor Base(lvBase, 3), NoLevel(std::nullopt, 3);
    V.ApplyFactor(&Base);
    V.ApplyFactor(&NoLevel);
    V.ApplyFactor(nullptr);
    for (TAbacusLevel Level : AbacusLevels)
        EXPECT_EQ(V.GetLevelValue(Level), 5);
}

TEST_F(AbacusValues, ComboPartsAndSum)
{
    Round(true);
    TAbacusPrice P;
    P.SetArticlePrecision(1);
    Fill(P.Article(), 10.4);
    Fill(P.Labour(), 0.333);
    Fill(P.Time(), 7);
    EXPECT_EQ(P.GetValues(scArticle), &P.Article());
    EXPECT_EQ(P.GetValues(scLabour), &P.Labour());
    EXPECT_EQ(P.GetValues(static_cast<TAbacusScope>(2)), nullptr);
    EXPECT_EQ(P.Difference(static_cast<TAbacusScope>(2), lvBase, lvNet), 0);

    // Time's 7 is left out of the sum. The base adds the raw 10.4 + 0.333, the net adds the
    // rounded 10 + 0.33.
    EXPECT_DOUBLE_EQ(P.Sum().Base(), 10.733);
    EXPECT_DOUBLE_EQ(P.Sum().Net(), 10.33);
    P.Article().SetNet(20);
    EXPECT_DOUBLE_EQ(P.Sum().Net(), 20.33);
    P.SetSumPrecision(1);
    EXPECT_DOUBLE_EQ(P.Sum().Net(), 20);
    // The difference is the second level minus the first, each as it is read.
    EXPECT_DOUBLE_EQ(P.Difference(scLabour, lvBase, lvList), 0.33 - 0.333);

    P.SetLabourPrecision(0);
    P.RoundToPrecision(0.1);
    EXPECT_DOUBLE_EQ(P.Labour().Net(), 0.3);
    EXPECT_DOUBLE_EQ(P.Labour().Base(), 0.333);
    P.Time().SetNet(7.77);
    P.RoundToPrecision(1);
    EXPECT_DOUBLE_EQ(P.Time().Net(), 7.77); // Time is never rounded by the price

    TAbacusCombo Copy;
    Copy.Assign(P);
    EXPECT_DOUBLE_EQ(Copy.Article().Net(), 20);
    Copy.Add(P);
    EXPECT_DOUBLE_EQ(Copy.Article().Net(), 40);
    EXPECT_DOUBLE_EQ(Copy.Time().Net(), 15.54);
    Copy.Multiply(0.5);
    EXPECT_DOUBLE_EQ(Copy.Time().Net(), 7.77);
    Copy.Divide(0);
    Copy.Clear();
    EXPECT_EQ(Copy.Article().Net(), 0);
}

TEST_F(AbacusValues, PublishedPropertiesReadRoundedAndSettersAssign)
{
    Round(true);
    TAbacusPrice P;
    P.Article().SetList(1.005);
    const QMetaObject& Values = TAbacusValues::staticMetaObject;
    const QMetaProperty List = Values.property(Values.indexOfProperty("List"));
    ASSERT_TRUE(List.isValid());
    EXPECT_DOUBLE_EQ(List.readOnGadget(&P.Article()).toDouble(), 1.0);

    const QMetaObject& Price = TAbacusPrice::staticMetaObject;
    const QMetaProperty Sum = Price.property(Price.indexOfProperty("Sum"));
    ASSERT_TRUE(Sum.isValid());
    EXPECT_FALSE(Sum.isWritable());
    // The variant owns the copy of the sum that constData points into, so it must outlive the read
    // below.
    const QVariant SumValue = Sum.readOnGadget(&P);
    EXPECT_DOUBLE_EQ(List.readOnGadget(SumValue.constData()).toDouble(), 1.0);

    TAbacusValues Source;
    Source.SetPrecision(1);
    Source.SetNet(2.4);
    P.Labour().SetPrecision(0.5);
    const QMetaProperty Labour = Price.property(Price.indexOfProperty("Labour"));
    // Writing the property assigns: 2.4 is read at the source's step as 2. A raw copy would read
    // 2.5 at the target's step of 0.5.
    ASSERT_TRUE(Labour.writeOnGadget(&P, QVariant::fromValue(Source)));
    EXPECT_EQ(P.Labour().Precision(), 0.5);
    EXPECT_EQ(P.Labour().Net(), 2);

    EXPECT_STREQ(QMetaEnum::fromType<TAbacusLevel>().valueToKey(lvGross), "lvGross");
    EXPECT_STREQ(QMetaEnum::fromType<TAbacusScope>().valueToKey(scLabour), "scLabour");
}

TEST_F(AbacusValues, RoundIfEnabledFollowsTheSwitch)
{
    EXPECT_EQ(RoundIfEnabled(AbacusSettings(), 2.675), 2.675);
    Round(true);
    EXPECT_EQ(RoundIfEnabled(AbacusSettings(), 2.675), 2.67);
    // A fresh settings object starts with rounding off, whatever the global one says.
    TAbacusSettings Off;
    EXPECT_FALSE(Off.Rounding());
    EXPECT_EQ(RoundIfEnabled(Off, 2.675), 2.675);
}
