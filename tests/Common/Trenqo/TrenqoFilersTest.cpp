/*
 * Checks the conversion of day numbers, counted from 30 December 1899, into date-times, including
 * rounding and the numbers that give no date.
 */
#include "Common/Trenqo/TrenqoFilers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TrenqoFilersTest, DaysBecomeDateTimesRoundedToTheMillisecond)
{
    // For negative numbers the fraction still counts forward in the day: -1.25 is day -1, 29
    // December, at 06:00.
    const double HalfMs = 0.5 / 86400000.0;
    struct TCase
    {
        double Days;
        QDateTime Expected;
    };
    const TCase Cases[] = {
        {45000.25, QDateTime(QDate(2023, 3, 15), QTime(6, 0))},
        {45001 - HalfMs / 2, QDateTime(QDate(2023, 3, 16), QTime(0, 0))},
        {45001 - 3 * HalfMs, QDateTime(QDate(2023, 3, 15), QTime(23, 59, 59, 999))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2 + HalfMs / 2, QDateTime(QDate(1899, 12, 28), QTime(0, 0))},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(DaysToDateTime(C.Days), C.Expected) << C.Days;
    // Day 2958465 is the last of year 9999; the next one is refused, and 0 means no date.
    EXPECT_EQ(DaysToDateTime(2958465.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    for (const double NoDate : {0.0, 2958466.0, -1e30, 1e30, std::nan("")})
        EXPECT_FALSE(DaysToDateTime(NoDate).isValid()) << NoDate;
}

} // namespace
