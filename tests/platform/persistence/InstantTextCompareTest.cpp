#include "platform/persistence/InstantTextCompare.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

TEST(InstantTextCompare, SortsTheDanishLettersAfterZAndComparesEqualOnlyByCase)
{
    QStringList Words{u"Åen"_s, u"øl"_s, u"zebra"_s, u"Ærø"_s, u"aa"_s, u"ål"_s, u"ØRE"_s, u"æble"_s};
    std::sort(Words.begin(), Words.end(),
              [](const QString& A, const QString& B) { return InstantCompareText(A, B) < 0; });
    EXPECT_EQ(Words,
              (QStringList{u"aa"_s, u"zebra"_s, u"æble"_s, u"Ærø"_s, u"øl"_s, u"ØRE"_s, u"Åen"_s, u"ål"_s}));
    EXPECT_EQ(InstantCompareText(u"ÆRØÅ"_s, u"ærøå"_s), 0);
    EXPECT_NE(InstantCompareText(u"aa"_s, u"å"_s), 0);
    EXPECT_NE(InstantCompareText(u"ä"_s, u"æ"_s), 0);
    EXPECT_NE(InstantCompareText(u"ö"_s, u"ø"_s), 0);
    EXPECT_EQ(InstantCompareText(u"a"_s, u"B"_s), -1);
    EXPECT_EQ(InstantCompareText(u"ab"_s, u"A"_s), 1);
    EXPECT_EQ(InstantCompareTextFolded(u"å"_s, u"æ"_s), -1) << "the order of older databases stays";
}

// Every pair of a set of characters, alone and after a common start of ids' length: the UTF-8
// form with its ASCII paths gives the same answer as the text form, equality is case folding
// alone, and apart from å the order is the older one.
TEST(InstantTextCompare, TheUtf8FormAgreesAndOnlyAMoves)
{
    QList<char32_t> Codes;
    for (char32_t Code = 1; Code < 0x180; ++Code)
        Codes << Code;
    Codes << U'\u0130' << U'\u212A' << U'\u1E9E' << U'\u2019' << U'\uE000' << U'\uFFFD' << U'\U0001D538'
          << U'\U0001F34F';
    struct TText
    {
        QString Text;
        QByteArray Utf8;
        bool IsAA;
    };
    std::vector<TText> Singles, Longer;
    for (char32_t Code : Codes) {
        const QString Single = QString::fromUcs4(&Code, 1);
        const bool IsAA = Code == U'\u00E5' || Code == U'\u00C5';
        Singles.push_back({Single, Single.toUtf8(), IsAA});
        for (const QString& Tail : {QString(), u"x"_s, u"Y"_s})
            Longer.push_back({Single + Tail, (Single + Tail).toUtf8(), IsAA});
    }
    for (const QString& Start : {QString(), u"1001010"_s, u"10010100001"_s})
        for (TText A : Longer) {
            A.Text.prepend(Start);
            A.Utf8.prepend(Start.toUtf8());
            for (TText B : Singles) {
                B.Text.prepend(Start);
                B.Utf8.prepend(Start.toUtf8());
                const int Expected = InstantCompareText(A.Text, B.Text);
                ASSERT_EQ(InstantCompareUtf8(A.Utf8.constData(), int(A.Utf8.size()), B.Utf8.constData(),
                                             int(B.Utf8.size())),
                          Expected)
                    << A.Text.toStdString() << " / " << B.Text.toStdString();
                const int Before = InstantCompareTextFolded(A.Text, B.Text);
                ASSERT_EQ(Expected == 0, Before == 0)
                    << A.Text.toStdString() << " / " << B.Text.toStdString();
                if (!A.IsAA && !B.IsAA) {
                    ASSERT_EQ(Expected, Before) << A.Text.toStdString() << " / " << B.Text.toStdString();
                }
            }
        }
    const QByteArray Broken("a\xC3", 2);
    EXPECT_EQ(InstantCompareUtf8(Broken.constData(), 2, "a\xEF\xBF\xBD", 4), 0)
        << "a broken byte reads as the replacement character";
}

} // namespace
