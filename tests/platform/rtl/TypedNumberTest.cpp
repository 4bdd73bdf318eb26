#include "platform/rtl/TypedNumber.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QLocale Danish(QLocale::Danish, QLocale::Denmark);

// A typed text and what it reads as under each locale; none where it is refused.
struct TTypedCase
{
    const char16_t* Text;
    std::optional<double> Danish;
    std::optional<double> C;
};

std::optional<double> Read(const QString& Text, const QLocale& Locale)
{
    try {
        return TypedFloat(Text, Locale);
    } catch (const EConvertError& Error) {
        // The user is told in Danish which separator the decimals take.
        EXPECT_TRUE(Error.Message().contains(u"er ikke et gyldigt tal"_s)) << Error.Message().toStdString();
        EXPECT_TRUE(Error.Message().contains(u'"' + Locale.decimalPoint() + u'"'));
        return std::nullopt;
    }
}

} // namespace

TEST(TypedFloat, TheOtherSeparatorIsRefusedNeverTakenForAThousandsSeparator)
{
    const TTypedCase Cases[] = {
        {u"2,5", 2.5, std::nullopt},
        {u"2.5", std::nullopt, 2.5},
        {u"25", 25, 25},
        {u" 3 ", 3, 3},
        {u"", 0, 0},
        {u"-0,75", -0.75, std::nullopt},
        {u"1.234,5", 1234.5, std::nullopt}, // as the program shows it in Danish
        {u"1,234.5", std::nullopt, 1234.5}, // and in the C locale
        {u"12.34", std::nullopt, 12.34},    // a Danish group of two digits is no group
        {u"1.234.567", 1234567, std::nullopt},
        {u"1,5,0", std::nullopt, std::nullopt},
        {u"2,5,", std::nullopt, std::nullopt},
        {u"abc", std::nullopt, std::nullopt},
    };
    for (const TTypedCase& Case : Cases) {
        const QString Text = QString::fromUtf16(Case.Text);
        EXPECT_EQ(Read(Text, Danish), Case.Danish) << "da_DK: " << Text.toStdString();
        EXPECT_EQ(Read(Text, QLocale::c()), Case.C) << "C: " << Text.toStdString();
    }
}

TEST(TypedInteger, TakesWholeNumbersOnly)
{
    EXPECT_EQ(TypedInteger(u"1.200"_s, Danish), 1200);
    EXPECT_EQ(TypedInteger(u""_s, Danish), 0);
    EXPECT_THROW(TypedInteger(u"2,5"_s, Danish), EConvertError);
    EXPECT_THROW(TypedInteger(u"2.5"_s, QLocale::c()), EConvertError);
}
