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

} // namespace
