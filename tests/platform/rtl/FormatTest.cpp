/*
 * Checks turning numbers into text: by picture pattern, in general form, with fixed decimals and
 * through a printf-like Format. Most cases are tables run under both a comma and a point locale.
 * Several functions also fall back on Qt's default locale, a process-wide state that the tests
 * change and put back. The last test changes the C library's locale as well, to show that it has
 * no influence on the texts.
 */
#include "platform/rtl/Format.h"
#include "platform/rtl/Exceptions.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QLocale Danish(QLocale::Danish, QLocale::Denmark);
const QLocale English(QLocale::English, QLocale::UnitedStates);

// One pattern and value with the text expected in each of the two locales.
struct TPatternCase
{
    const char16_t* Pattern;
    double Value;
    const char16_t* Danish;
    const char16_t* English;
};

} // namespace

TEST(FormatFloat, PatternsOfTheProgram)
{
    // A comma in the pattern turns grouping on, 0 forces a digit and # leaves out a digit that is
    // not needed. The section is settled after rounding: 0.001 under "0.00;-0.00;nul" rounds to
    // zero and so takes the third section. An empty negative section falls back to the first one
    // with a minus sign added, so -2 under "0.00;;nul" gives -2.00.
    const TPatternCase Cases[] = {
        {u",0.00", 1234567.891, u"1.234.567,89", u"1,234,567.89"},
        {u",0.00", 0, u"0,00", u"0.00"},
        {u",0.00", -1234.5, u"-1.234,50", u"-1,234.50"},
        {u",0.00", 999.995, u"1.000,00", u"1,000.00"}, // 999.99500000000000455 rounds up
        {u",0.00", 2.675, u"2,67", u"2.67"},           // stored just below the half
        {u",0.00", 0.125, u"0,13", u"0.13"},           // a true half goes away from zero
        {u",0.00", -0.125, u"-0,13", u"-0.13"},
        {u",0.00", -0.004, u"0,00", u"0.00"}, // no minus sign on a zero result
        {u",0.##", 25.5, u"25,5", u"25.5"},
        {u",0.##", 1234.567, u"1.234,57", u"1,234.57"},
        {u",0.##", 24, u"24", u"24"},
        {u",0.##", 0, u"0", u"0"},
        {u",0.##########", 1.0 / 3, u"0,3333333333", u"0.3333333333"},
        {u",0.##########", 0.1 + 0.2, u"0,3", u"0.3"},
        {u",0.##########", 12345.5, u"12.345,5", u"12,345.5"},
        {u",0.000", 1234.5, u"1.234,500", u"1,234.500"},
        {u"0.000", 1234.5678, u"1234,568", u"1234.568"},
        {u"0.000", 1.0005, u"1,000", u"1.000"}, // 1.000499999999999989
        {u"0.00", 0.005, u"0,01", u"0.01"},
        // "%" stands for itself: the value is the percentage already.
        {u"0.00%", 25, u"25,00%", u"25.00%"},
        {u"0.00%", 0.12345, u"0,12%", u"0.12%"},
        {u",0.00%", 1250, u"1.250,00%", u"1,250.00%"},
        {u"0%", 25.5, u"26%", u"26%"},
        {u",0%", 0, u"0%", u"0%"},
        // Sections for positive, negative and zero values; the negative one writes its own sign.
        {u",0.00;-,0.00", -1234.5, u"-1.234,50", u"-1,234.50"},
        {u",0.00;-,0.00", 1234.5, u"1.234,50", u"1,234.50"},
        {u",0%;-,0%", -12.4, u"-12%", u"-12%"},
        {u",0.00;(,0.00)", -3, u"(3,00)", u"(3.00)"},
        {u"0.00;-0.00;nul", 0.001, u"nul", u"nul"},
        {u"0.00;-0.00;nul", -0.004, u"nul", u"nul"},
        {u"0.00;;nul", -2, u"-2,00", u"-2.00"},
        {u"0.00;-0.0", -2.25, u"-2,3", u"-2.3"},
        {u"#,##0", 1234567.5, u"1.234.568", u"1,234,568"},
        {u"#,##0.00", 0.5, u"0,50", u"0.50"},
        {u"#,##0", 999, u"999", u"999"},
        {u"0", 2.5, u"3", u"3"},
        {u"0", 0.4, u"0", u"0"},
        {u"00", 7, u"07", u"07"},
        {u"000000", 1234, u"001234", u"001234"},
        {u"0000000", -42, u"-0000042", u"-0000042"},
        {u"#", 0, u"", u""},
        {u"0.00 kr", 3, u"3,00 kr", u"3.00 kr"},
        {u"", 0.1 + 0.2, u"0,3", u"0.3"},
    };
    for (const TPatternCase& C : Cases) {
        const QString Pattern = QString::fromUtf16(C.Pattern);
        EXPECT_EQ(FormatFloat(Pattern, C.Value, Danish), QString::fromUtf16(C.Danish))
            << Pattern.toStdString() << " " << C.Value;
        EXPECT_EQ(FormatFloat(Pattern, C.Value, English), QString::fromUtf16(C.English))
            << Pattern.toStdString() << " " << C.Value;
    }
}

TEST(FormatFloat, FollowsTheDefaultLocale)
{
    // A default-built QLocale is a copy of the current default, so it must be taken before
    // setDefault. The checks below are non-fatal, so the restoring line is reached even when one
    // fails.
    const QLocale Saved;
    QLocale::setDefault(Danish);
    EXPECT_EQ(FormatFloat(u",0.00", 1234.5), u"1.234,50"_s);
    EXPECT_EQ(FloatToStr(1.5), u"1,5"_s);
    QLocale::setDefault(Saved);
}

TEST(FloatToStr, GeneralFormat)
{
    // Numbers keep at most 15 significant digits. The exponent form starts where the integer part
    // would need a sixteenth digit, as in 1234567890123456, and for small values below 0.00001:
    // that one is still written out, while 0.0000015 becomes 1.5E-6.
    const struct
    {
        double Value;
        const char16_t* Danish;
        const char16_t* C;
    } Cases[] = {
        {0.1 + 0.2, u"0,3", u"0.3"},
        {0, u"0", u"0"},
        {-0.0, u"0", u"0"},
        {1, u"1", u"1"},
        {-2.5, u"-2,5", u"-2.5"},
        {1234567.125, u"1234567,125", u"1234567.125"}, // never thousands separators
        {1.0 / 3, u"0,333333333333333", u"0.333333333333333"},
        {2.0 / 3, u"0,666666666666667", u"0.666666666666667"},
        {123456789012345.0, u"123456789012345", u"123456789012345"},
        {1234567890123456.0, u"1,23456789012346E15", u"1.23456789012346E15"},
        {1e20, u"1E20", u"1E20"},
        {0.00001, u"0,00001", u"0.00001"},
        {0.0000015, u"1,5E-6", u"1.5E-6"},
        {-1.25e-10, u"-1,25E-10", u"-1.25E-10"},
        {2.675, u"2,675", u"2.675"},
        {100, u"100", u"100"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(FloatToStr(C.Value, Danish), QString::fromUtf16(C.Danish)) << C.Value;
        EXPECT_EQ(FloatToStr(C.Value, QLocale::c()), QString::fromUtf16(C.C)) << C.Value;
    }
    EXPECT_EQ(FormatGeneral(1.0 / 3, 4, QLocale::c()), u"0.3333"_s);
    // Five integer digits do not fit a precision of four, so the exponent form is used and 1.2346
    // rounds to 1.235.
    EXPECT_EQ(FormatGeneral(12346, 4, QLocale::c()), u"1.235E4"_s);
}

TEST(FormatFixed, DecimalsWithoutGrouping)
{
    EXPECT_EQ(FormatFixed(1234.5, 2, Danish), u"1234,50"_s);
    EXPECT_EQ(FormatFixed(2.0, 3, QLocale::c()), u"2.000"_s);
    // Rounds to zero at three decimals and therefore loses its minus sign.
    EXPECT_EQ(FormatFixed(-0.0004, 3, QLocale::c()), u"0.000"_s);
    // A half goes away from zero, not to the even neighbour 2.
    EXPECT_EQ(FormatFixed(2.5, 0, QLocale::c()), u"3"_s);
}

TEST(Format, SpecifiersOfTheOldFormat)
{
    const QLocale Saved;
    QLocale::setDefault(Danish);
    EXPECT_EQ(Format(u"Kopi af %s", u"Mappe 1"_s), u"Kopi af Mappe 1"_s);
    EXPECT_EQ(Format(u"Side %d af %d", 2, 10), u"Side 2 af 10"_s);
    EXPECT_EQ(Format(u"%02d:%02d:%02d", 1, 30, 0), u" 1:30: 0"_s); // blanks, as the old Format
    // A precision pads an integer with zeros but cuts a string; a width pads with blanks, on the
    // right when a minus sign precedes it.
    EXPECT_EQ(Format(u"%.3d|%-4d|%4s|%.2s", 7, -3, u"ab", u"xyz"), u"007|-3  |  ab|xy"_s);
    EXPECT_EQ(Format(u"%x %u %d", 255, 3, -12), u"FF 3 -12"_s);
    EXPECT_EQ(Format(u" (%.3f %.3f)", 1.5, -0.0005), u" (1,500 -0,001)"_s);
    // Without a precision %f writes two decimals, and %n adds grouping. 2.675 is stored just below
    // the half and gives 2,67.
    EXPECT_EQ(Format(u"%.2f|%f|%n", 2.675, 3.0, 1234567.891), u"2,67|3,00|1.234.567,89"_s);
    EXPECT_EQ(Format(u"%s, %s = %g", u"Tekst", u"Factor", 0.1 + 0.2), u"Tekst, Factor = 0,3"_s);
    EXPECT_EQ(Format(u"%d;%s", 1, u"fejl"), u"1;fejl"_s);
    // An explicit index also moves the position for what follows: after %0:s the plain %s takes
    // argument 1, which is b.
    EXPECT_EQ(Format(u"100%% %1:s %0:s %s", u"a", u"b"), u"100% b a b"_s);
    EXPECT_EQ(Format(u"Cannot remove leading %c", QLatin1Char('"')), u"Cannot remove leading \""_s);
    EXPECT_EQ(FormatArgs(u"%.1f", {2.25}, QLocale::c()), u"2.3"_s);
    QLocale::setDefault(Saved);

    // A wrong argument type, a missing argument and an unfinished specifier each raise instead of
    // giving partial text.
    EXPECT_THROW(Format(u"%d", u"x"), EConvertError);
    EXPECT_THROW(Format(u"%s", 1), EConvertError);
    EXPECT_THROW(Format(u"%s %s", u"a"), EConvertError);
    EXPECT_THROW(Format(u"50%", 1), EConvertError);
}

namespace {

// The C library's whole locale for one scope, put back as it was when the scope ends.
class TCLibraryLocale
{
public:
    // A null name only queries. The result is copied into a string because a later setlocale call
    // may overwrite the buffer it points to, and the copy is made before the body changes the
    // locale.
    explicit TCLibraryLocale(const char* Name)
        : FPrevious(std::setlocale(LC_ALL, nullptr))
    {
        // When setlocale fails it leaves the locale as it was, so callers have to ask Set().
        FSet = std::setlocale(LC_ALL, Name) != nullptr;
    }
    ~TCLibraryLocale() { std::setlocale(LC_ALL, FPrevious.c_str()); }
    bool Set() const { return FSet; }

private:
    std::string FPrevious;
    bool FSet = false;
};

// Joins the output of the four formatting functions for values that bring in grouping, a sign, an
// exponent and zero, so one string comparison covers them all.
std::string NumberTexts(const QLocale& Locale)
{
    QStringList Texts;
    for (const double Value : {58.4, 350.0, 3365.0, 1851317.0, -0.5, 1e-7, 0.0}) {
        Texts << FormatFloat(u",0.00", Value, Locale) << FloatToStr(Value, Locale)
              << FormatFixed(Value, 2, Locale) << FormatArgs(u"%f|%n|%g", {Value, Value, Value}, Locale);
    }
    return Texts.join(u" | ").toStdString();
}

} // namespace

// Qt sets the C library's locale from the environment, so on a Danish desktop its printf family
// writes a decimal comma: no text may depend on it.
TEST(FormatFloat, TextsAreTheSameUnderTheCLibrarysDanishLocale)
{
    for (const QLocale& Locale : {Danish, QLocale::c()}) {
        std::string Expected;
        {
            // The block puts the old locale back before DanishDesktop records the one it must
            // return to.
            const TCLibraryLocale C("C");
            Expected = NumberTexts(Locale);
        }
        const TCLibraryLocale DanishDesktop("da_DK.UTF-8");
        // Without the installed locale the comparison below would run under the old one and could
        // pass without having tested anything.
        ASSERT_TRUE(DanishDesktop.Set()) << "the locale da_DK.UTF-8 is not installed";
        EXPECT_EQ(NumberTexts(Locale), Expected) << Locale.name().toStdString();
    }
    // The loop compares the texts only with each other; this pins one of them to its actual
    // wording.
    EXPECT_EQ(FormatFloat(u",0.00", 1851317, Danish), u"1.851.317,00"_s);
}
