#include "Common/Trenqo/TrenqoFilers.h"

#include <gtest/gtest.h>

namespace {

TEST(TrenqoFilersTest, DaysBecomeDateTimesRoundedToTheMillisecond)
{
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
    EXPECT_FALSE(DaysToDateTime(0).isValid());
}

} // namespace
