/*
 * Checks writing dates by a pattern, reading them back by a format, and the expansion of two-digit
 * years. Reading takes only the order of the parts from the format, and the year cases depend on
 * the current date, so expected values are computed from it rather than written out.
 */
#include "platform/rtl/DatePattern.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DatePattern, FormatsYearMonthAndDayRuns)
{
    const QDate Date(2024, 3, 5);
    EXPECT_EQ(FormatDatePattern(Date, u"yyyymmdd"_s, QLatin1Char('-')), u"20240305"_s);
    // The slash stands for the separator passed in, while the dots of the next pattern are kept as
    // they are.
    EXPECT_EQ(FormatDatePattern(Date, u"dd/mm/yy"_s, QLatin1Char('-')), u"05-03-24"_s);
    EXPECT_EQ(FormatDatePattern(Date, u"d.m.yyyy"_s, QLatin1Char('-')), u"5.3.2024"_s);
}

TEST(DatePattern, ReadsByTheOrderOfTheFormatsFirstLetter)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Format;
        QDate Expected; // invalid: a conversion error
    };
    const int ThisYear = QDate::currentDate().year();
    // A missing year means the current one and blanks around parts are ignored, but a fourth part,
    // a lone year or an impossible day raises.
    const TCase Cases[] = {
        {u"2024-01-31", u"yyyy-mm-dd", QDate(2024, 1, 31)},
        {u"01-31-2024", u"mm-dd-yyyy", QDate(2024, 1, 31)},
        {u"31-01-2024", u"dd-mm-yyyy", QDate(2024, 1, 31)},
        {u"31-01", u"dd-mm-yyyy", QDate(ThisYear, 1, 31)},
        {u" 31 - 1 - 24", u"dd-mm-yy", QDate(ExpandTwoDigitYear(24), 1, 31)},
        {u"31-02-2024", u"dd-mm-yyyy", QDate()},
        {u"31-01-2024-1", u"dd-mm-yyyy", QDate()},
        {u"31-0x-2024", u"dd-mm-yyyy", QDate()},
        {u"2024", u"yyyy", QDate()},
    };
    for (const TCase& C : Cases) {
        const QString Text = QStringView(C.Text).toString();
        if (C.Expected.isValid())
            EXPECT_EQ(ParseDateByOrder(Text, QStringView(C.Format), QLatin1Char('-')), C.Expected)
                << Text.toStdString();
        else
            EXPECT_THROW(ParseDateByOrder(Text, QStringView(C.Format), QLatin1Char('-')), EConvertError)
                << Text.toStdString();
    }
    // Two-digit years lie in the hundred years from 50 years ago on.
    EXPECT_EQ(ExpandTwoDigitYear((ThisYear - 50) % 100), ThisYear - 50);
    // Both ends of the window: in 2024, 74 would give 1974 and 73 would give 2073.
    EXPECT_EQ(ExpandTwoDigitYear((ThisYear + 49) % 100), ThisYear + 49);
}

} // namespace
