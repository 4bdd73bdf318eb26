#include "foundation/utils/Utility.h"
#include "support/SoftCheckLog.h"

#include <gtest/gtest.h>

TEST(RoundDecimals, ExtendedIntermediateWithTiesToEven)
{
    const struct
    {
        double Value;
        int Decimals;
        double Expected;
    } Cases[] = {
        {2.675, 2, 2.67},   // a double product would be exactly 267.5 and give 2.68
        {0.125, 2, 0.12},   // a true tie goes to the even digit
        {-0.125, 2, -0.12}, //
        {0.135, 2, 0.14},   // stored slightly above the half
        {1.0005, 3, 1.000}, //
        {2.5, 0, 2},        //
        {3.5, 0, 4},        //
        {-2.5, 0, -2},      //
        {1234.5, 0, 1234},  //
        {1234.5678, 3, 1234.568},
        {0.5, 9, 0.5},
        {123.456789012, 9, 123.456789012},
        {0, 2, 0},
        {1e15 + 0.5, 0, 1e15}, // large values keep their integer part
    };
    for (const auto& C : Cases)
        EXPECT_EQ(RoundDecimals(C.Value, C.Decimals), C.Expected) << C.Value << " to " << C.Decimals;
}

TEST(RoundDecimals, DecimalsOutsideTheRangeAreASoftCheckAndTakeTheNearestCount)
{
    TSoftCheckLog Log;
    EXPECT_EQ(RoundDecimals(2.5, -1), 2);
    EXPECT_EQ(RoundDecimals(0.1234567891234, 12), RoundDecimals(0.1234567891234, 9));
    EXPECT_EQ(Log.Messages().size(), 2);
}
