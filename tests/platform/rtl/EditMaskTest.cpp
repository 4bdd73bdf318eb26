/*
 * Checks edit masks in both directions: laying a stored value out by its mask, and getting the
 * value back from displayed text. Formatting is lenient about short and long values, whereas
 * reading back refuses anything but a complete, exact text. A mask may carry two more fields after
 * semicolons: whether the literals are part of the value (1) or not (0), and the character shown
 * for an empty place.
 */
#include "platform/rtl/EditMask.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(EditMask, FormatsValuesAsTheMaskedEditsShowedThem)
{
    struct TCase
    {
        QStringView Mask;
        QStringView Value;
        QStringView Expected;
    };
    // Digits beyond the last place are dropped, so 123456789 in seven places ends at 7. When
    // literals belong to the value, the character at a literal's position is skipped and the
    // mask's own is shown: "12x34" becomes "12-34". A backslash makes the next mask character a
    // literal, and <> ends the case conversion begun by > or <.
    const TCase Cases[] = {
        {u"99.99999.999999;0;_", u"0123456789012", u"01.23456.789012"},
        {u"999999.999999;0;_", u"100100000010", u"100100.000010"},
        {u"99.99999;0;_", u"0000001", u"00.00001"},
        {u"CCC.CCC;0;0", u"123456", u"123.456"},
        {u"CCC.CCC;0; ", u"1234", u"123.4  "},
        {u"99.99999;0;_", u"12", u"12._____"},
        {u"99.99999;0;_", u"123456789", u"12.34567"},
        {u"99-99;1;_", u"12-34", u"12-34"},
        {u"99-99", u"12x34", u"12-34"},
        {u">LL<ll<>Cc;0;_", u"abCDeF", u"ABcdeF"},
        {u"\\9\\C00;0;_", u"12", u"9C12"},
        {u"!000;0;_", u"12", u"12_"},
        {u"", u"123", u""},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(FormatMaskText(C.Mask, C.Value), C.Expected.toString())
            << C.Mask.toString().toStdString() << " " << C.Value.toString().toStdString();
}

// Only a text written exactly as the mask shows a whole value gives that value back.
TEST(EditMask, ReadsBackOnlyATextWrittenExactlyAsTheMaskShowsIt)
{
    struct TCase
    {
        QStringView Mask;
        QStringView Text;
        std::optional<QString> Expected;
    };
    // The blank counts as an unfilled place even under C, which takes digits and letters alike. An
    // empty mask yields no value, which is different from yielding an empty one.
    const TCase Cases[] = {
        {u"99.99999.999999;0;_", u"10.02020.000737", u"1002020000737"_s},
        {u"999999.999999;0;_", u"101200.000024", u"101200000024"_s},
        {u"99-99;1;_", u"12-34", u"12-34"_s},
        {u"\\9\\C00;0;_", u"9C12", u"12"_s},
        {u">LL<ll<>Cc;0;_", u"ABcdeF", u"ABcdeF"_s},
        {u"###;0;_", u"-12", u"-12"_s},
        {u"99.99999.999999;0;_", u"1002020000737", std::nullopt},   // the bare digits
        {u"99.99999.999999;0;_", u"10.02020.00073", std::nullopt},   // a place left out
        {u"99.99999.999999;0;_", u"10.02020.0007370", std::nullopt}, // one too many
        {u"99.99999.999999;0;_", u"10.02020.00073_", std::nullopt},  // the blank
        {u"99.99999.999999;0;_", u"10-02020-000737", std::nullopt},  // other literals
        {u"99.99999.999999;0;_", u"10..2020.000737", std::nullopt},
        {u"99.99999.999999;0;_", u"1a.02020.000737", std::nullopt},
        {u"CCC.CCC;0;_", u"12_.456", std::nullopt},
        {u"", u"", std::nullopt},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(UnformatMaskText(C.Mask, C.Text), C.Expected)
            << C.Mask.toString().toStdString() << " " << C.Text.toString().toStdString();
}

} // namespace
