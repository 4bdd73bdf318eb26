/*
 * Exercises QUORVA_CHECK, whose second argument runs when the condition fails, with a
 * TSoftCheckLog collecting the messages so that the expected failures do not fail the test.
 */
#include "platform/rtl/SoftCheck.h"
#include "support/SoftCheckLog.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int Checked(int Value, int& Recovered)
{
    QUORVA_CHECK(Value >= 0, ++Recovered; return -1);
    return Value;
}

} // namespace

TEST(SoftCheck, AFailureIsLoggedWithItsPlaceAndRecovers)
{
    TSoftCheckLog Log;
    int Recovered = 0;
    EXPECT_EQ(Checked(3, Recovered), 3);
    EXPECT_TRUE(Log.Messages().isEmpty()) << "a check that holds says nothing";
    EXPECT_EQ(Checked(-2, Recovered), -1);
    EXPECT_EQ(Recovered, 1);
    ASSERT_EQ(Log.Messages().size(), 1);
    EXPECT_TRUE(Log.Messages()[0].contains(u"\"Value >= 0\""_s)) << Log.Messages()[0].toStdString();
    // The number is the line of the check in Checked, so moving that check breaks this
    // expectation.
    EXPECT_TRUE(Log.Messages()[0].contains(u"SoftCheckTest.cpp:12"_s)) << Log.Messages()[0].toStdString();
}

TEST(SoftCheck, TheActionMayLeaveTheEnclosingLoop)
{
    TSoftCheckLog Log;
    int Sum = 0;
    for (int Value : {1, -1, 2, -5}) {
        QUORVA_CHECK(Value > 0, continue);
        Sum += Value;
    }
    // Only 1 and 2 reach the sum; -1 and -5 log a message each.
    EXPECT_EQ(Sum, 3);
    EXPECT_EQ(Log.Messages().size(), 2);
}
