/*
 * Checks two text helpers for discount groups: one puts a group number through a mask, the other
 * joins supplier name and group text.
 */
#include "Common/Model/suppliers/DiscountGroupTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DiscountGroupTexts, GroupNumbersOfSixCharactersShowWithAPoint)
{
    const QString Mask = QString::fromUtf16(DiscountGroupMask);
    // Only the six-character numbers gain a point; "12345" and "K10" come back unchanged.
    const std::pair<QString, QString> Cases[] = {
        {u"123456"_s, u"123.456"_s}, {u"12345"_s, u"12345"_s}, {u"000000"_s, u"000.000"_s},
        {u"K10"_s, u"K10"_s},        {QString(), QString()},
    };
    for (const auto& [Number, Shown] : Cases)
        EXPECT_EQ(DisplayGroupNumber(Number, Mask), Shown) << Number.toStdString();
}

TEST(DiscountGroupTexts, TheSupplierNameLeadsUnlessTheTextBeginsWithIt)
{
    EXPECT_EQ(DiscountGroupDisplayText(u"AO"_s, u"Kabler"_s), u"AO - Kabler"_s);
    EXPECT_EQ(DiscountGroupDisplayText(u"AO"_s, u"ao kabler"_s), u"ao kabler"_s);
    // The comparison ignores case beyond ASCII too: "Ærø" is found in "ÆRØ lys".
    EXPECT_EQ(DiscountGroupDisplayText(u"Ærø"_s, u"ÆRØ lys"_s), u"ÆRØ lys"_s);
}

} // namespace
