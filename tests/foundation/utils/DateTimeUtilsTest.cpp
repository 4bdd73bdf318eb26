/*
 * Checks the conversions between text, minutes, hours and durations held as fractions of a day,
 * where 1 is 24 hours. Decimal and thousands signs come from the default locale, so the fixture
 * sets Danish before each test and puts the former locale back after it. A test may therefore
 * switch the locale halfway without restoring it. Parsing comes in two strengths: ParseMinutes
 * turns what it cannot read into 0, while TypedMinutes throws.
 */
#include "foundation/utils/DateTimeUtils.h"
#include "platform/rtl/Exceptions.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DateTimeUtils : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark)); }
    void TearDown() override { QLocale::setDefault(FSaved); }

private:
    // A default-constructed QLocale copies the default in force when the fixture is built, which
    // is before SetUp changes it.
    QLocale FSaved;
};

} // namespace

TEST_F(DateTimeUtils, FormatMinutes)
{
    // Below 24 hours either way the text is a clock time, rounded to whole seconds: 0.0417 minutes
    // are 2.502 seconds and give 3. From 1440 minutes it is hours with at most two decimals: 1530
    // / 60 = 25,5.
    const struct
    {
        double Minutes;
        const char16_t* Text;
    } Cases[] = {
        {90, u"01:30:00"},      {-90, u"-01:30:00"}, {13, u"00:13:00"},        {1530, u"25,5 t"},
        {1440, u"24 t"},        {0, u"00:00:00"},    {0.5, u"00:00:30"},       {0.0083, u"00:00:00"},
        {1439.99, u"23:59:59"}, {-1530, u"-25,5 t"}, {74074.2, u"1.234,57 t"}, {61.5, u"01:01:30"},
        {0.025, u"00:00:02"}, // 1.5 seconds: a tie, to even
        {0.0417, u"00:00:03"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FormatMinutes(C.Minutes), QString::fromUtf16(C.Text)) << C.Minutes;
}

TEST_F(DateTimeUtils, FormatHours)
{
    // Unlike FormatMinutes, this cuts part seconds off: 23.99999 hours are 86399.964 seconds, and
    // rounding would show a full day in clock form.
    EXPECT_EQ(FormatHours(23.99999), u"23:59:59"_s);
    EXPECT_EQ(FormatHours(24), u"24 t"_s);
    EXPECT_EQ(FormatHours(25.5), u"25,5 t"_s);
    EXPECT_EQ(FormatHours(1234.567), u"1.234,57 t"_s);
    EXPECT_EQ(FormatHours(1.5), u"01:30:00"_s);
    EXPECT_EQ(FormatHours(-1.5), u"-01:30:00"_s);
    // Negative hours stay in clock form past a day, whereas FormatMinutes writes -1530 as -25,5 t.
    EXPECT_EQ(FormatHours(-30), u"-30:00:00"_s);
    EXPECT_EQ(FormatDuration(-1.0625), u"25,5 t"_s);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatHours(1234.567), u"1,234.57 t"_s);
}

TEST_F(DateTimeUtils, DecodeRoundsToWholeMillisecondsFirst)
{
    int H, M, S;
    // Cutting straight to seconds would give 12:59 here; rounding to 780000 ms first gives 13:00.
    DecodeDuration(13.0 / 1440, H, M, S); // 779999.99999... ms
    EXPECT_EQ((std::array{H, M, S}), (std::array{0, 13, 0}));
    // The sign is dropped and the hours are not wrapped at 24: two and a half days are 60 hours.
    DecodeDuration(-2.5, H, M, S);
    EXPECT_EQ((std::array{H, M, S}), (std::array{60, 0, 0}));
    DecodeHours(1.9999, H, M, S);
    EXPECT_EQ((std::array{H, M, S}), (std::array{1, 59, 59}));
    // The two conversions treat the sign differently: -36 hours become 36 / 24 = 1.5, but -90
    // minutes become -90 / 1440 = -0.0625.
    EXPECT_EQ(HoursToDateTime(-36), 1.5);
    EXPECT_EQ(HoursToDateTime(1.5), 0.0625);
    EXPECT_EQ(MinutesToDateTime(-90), -0.0625);
}

TEST_F(DateTimeUtils, ParseMinutes)
{
    // A bare number is minutes, "t" hours, "s" seconds and "m" minutes, in either case for "t". A
    // point is no decimal sign in Danish and "25:00" is past the clock's range, so both give 0,
    // the same result as an empty text.
    const struct
    {
        const char16_t* Text;
        double Minutes;
    } Cases[] = {
        {u"90", 90},        {u"1,5t", 90}, {u"1,5 T", 90}, {u"1:30", 90}, {u"30s", 0.5}, {u"-1:30", -90},
        {u"abc", 0},        {u"", 0},      {u"1.5", 0},    {u"13", 13},   {u"90m", 90},  {u"-90", -90},
        {u"1:30:30", 90.5}, {u"25:00", 0}, {u"2x", 0},     {u"1.000", 0}, {u",5t", 30},  {u"-", 0},
    };
    for (const auto& C : Cases)
        EXPECT_DOUBLE_EQ(ParseMinutes(QString::fromUtf16(C.Text)), C.Minutes)
            << QString::fromUtf16(C.Text).toStdString();
    // With the C locale the two signs change places: the point is read and the comma refused.
    // TearDown restores the locale.
    QLocale::setDefault(QLocale::c());
    EXPECT_DOUBLE_EQ(ParseMinutes(u"1.5t"), 90);
    EXPECT_DOUBLE_EQ(ParseMinutes(u"1,5t"), 0);
}

// What a user types: the readings of ParseMinutes, and a refusal where it would give 0.
TEST_F(DateTimeUtils, TypedMinutesRefusesWhatIsNoTime)
{
    const struct
    {
        const char16_t* Text;
        double Minutes;
    } Read[] = {
        {u"90", 90},        {u"1,5t", 90}, {u" 1,5 T ", 90}, {u"1:30", 90},     {u"30s", 0.5},
        {u"-1:30", -90},    {u"", 0},      {u"13", 13},      {u"90m", 90},      {u"-90", -90},
        {u"1:30:30", 90.5}, {u",5t", 30},  {u"0", 0},        {u"00:12:00", 12},
    };
    // Blanks around the text are accepted, and an empty text is a valid 0, not an error.
    for (const auto& C : Read)
        EXPECT_DOUBLE_EQ(TypedMinutes(QString::fromUtf16(C.Text)), C.Minutes)
            << QString::fromUtf16(C.Text).toStdString();
    for (const char16_t* Text : {u"abc", u"1.5", u"25:00", u"2x", u"1.000", u"-", u"12 min", u"t"}) {
        try {
            // Reaching the next line means that nothing was thrown, which has to be reported as a
            // failure explicitly.
            TypedMinutes(QString::fromUtf16(Text));
            ADD_FAILURE() << QString::fromUtf16(Text).toStdString() << " was taken";
        } catch (const EConvertError& Error) {
            EXPECT_TRUE(Error.Message().startsWith(u"\""_s + QString::fromUtf16(Text) +
                                                   u"\" er ikke en gyldig tid"_s))
                << Error.Message().toStdString();
            EXPECT_TRUE(Error.Message().contains(u"1,5t"_s)) << "the example uses the user's decimal comma";
        }
    }
    // TypedDuration returns a fraction of a day, so it is turned back into minutes before
    // comparing.
    EXPECT_DOUBLE_EQ(DateTimeToMinutes(TypedDuration(u"00:12:00")), 12);
}

TEST_F(DateTimeUtils, TryParseHoursUnits)
{
    double Hours = -1;
    EXPECT_FALSE(TryParseHours(u"", Hours));
    EXPECT_FALSE(TryParseHours(u"1:30", Hours));
    EXPECT_FALSE(TryParseHours(u"2 dage", Hours));
    EXPECT_TRUE(TryParseHours(u"2,5T", Hours));
    EXPECT_DOUBLE_EQ(Hours, 2.5);
    // Without a unit the number is minutes even though the result is hours: 90 gives 1.5. Clock
    // times are refused here, unlike in ParseMinutes.
    EXPECT_TRUE(TryParseHours(u"90", Hours));
    EXPECT_DOUBLE_EQ(Hours, 1.5);
    EXPECT_TRUE(TryParseHours(u"7200 s", Hours));
    EXPECT_DOUBLE_EQ(Hours, 2);
    QString Number, Suffix;
    // The split does not check that the number is valid: the sign, digits, commas and points run
    // on up to the first other character.
    SplitNumberText(u"-1,5.2t x", Number, Suffix);
    EXPECT_EQ(Number, u"-1,5.2"_s);
    EXPECT_EQ(Suffix, u"t x"_s);
    SplitNumberText(u"12", Number, Suffix);
    EXPECT_EQ(Number, u"12"_s);
    EXPECT_TRUE(Suffix.isEmpty());
}

TEST_F(DateTimeUtils, ParseDurationFallsBackToDateAndTime)
{
    EXPECT_DOUBLE_EQ(ParseDuration(u"1:30"), 0.0625);
    const QString Date = QLocale().toString(QDate(1900, 1, 1), QLocale::ShortFormat);
    // A date of digits and points reads as an unreadable number of minutes first: 0.
    EXPECT_DOUBLE_EQ(ParseDuration(Date), 0);
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2 and noon adds a half. The time of day
    // keeps the text from being taken as a number of minutes.
    EXPECT_DOUBLE_EQ(ParseDuration(QString(Date + u" 12:00")), 2.5);
    EXPECT_EQ(NormalizeDurationText(u"1,5t"), u"01:30:00"_s);
    EXPECT_EQ(NormalizeDurationText(u"30t"), u"30 t"_s);
    EXPECT_EQ(NormalizeDurationText(u"ugyldig"), u"00:00:00"_s);
    // The sign is lost on this way back: 0.0625 of a day is 90 minutes.
    EXPECT_DOUBLE_EQ(DateTimeToMinutes(-0.0625), 90);
}
