#include "platform/persistence/InstantTextCompare.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(InstantTextCompare, LikeIgnoresCaseForEveryLetterAndHonoursItsWildcards)
{
    struct TCase
    {
        QString Pattern;
        QString Text;
        bool Matches;
    };
    const TCase Cases[] = {
        {u"æble%"_s, u"ÆBLEGRØD"_s, true},
        {u"%grød"_s, u"æblegrød"_s, true},
        {u"%GRØD"_s, u"æblegrød x"_s, false},
        {u"_l"_s, u"Øl"_s, true},
        {u"_"_s, u"🍏"_s, true},
        {u"a%b%c"_s, u"aXbYbZc"_s, true},
        {u"a%b%c"_s, u"aXbYbZ"_s, false},
        {u"100!%"_s, u"100%"_s, true},
        {u"100!%"_s, u"1000"_s, false},
        {u""_s, u""_s, true},
        {u"%"_s, u""_s, true},
        {u"x"_s, u""_s, false},
        {QString(40, u'%') + u"b"_s, QString(5000, u'a'), false},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(InstantLikeMatch(Case.Pattern, Case.Text, u'!'), Case.Matches)
            << Case.Pattern.toStdString() << " / " << Case.Text.left(20).toStdString();
}

TEST(InstantTextCompare, OrdersWithoutCaseAndTellsTextsApart)
{
    EXPECT_EQ(InstantCompareText(u"ÆRØ"_s, u"ærø"_s), 0);
    EXPECT_EQ(InstantCompareText(u"a"_s, u"B"_s), -1);
    EXPECT_EQ(InstantCompareText(u"b"_s, u"A"_s), 1);
    EXPECT_NE(InstantCompareText(u"æ"_s, u"ø"_s), 0);
}

} // namespace
