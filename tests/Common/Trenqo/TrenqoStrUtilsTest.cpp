#include "Common/Trenqo/TrenqoStrUtils.h"
#include "Common/Trenqo/TrenqoSysUtils.h"
#include "support/ScriptedInteraction.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ExtractWord, Fields)
{
    const struct
    {
        const char16_t* S;
        int N;
        const char16_t* Expected;
    } Cases[] = {
        {u"a;;c", 1, u"a"},  {u"a;;c", 2, u""},    {u"a;;c", 3, u"c"}, {u"a;b", 5, u""},
        {u"abc", 0, u"abc"}, {u"abc", -3, u"abc"}, {u"", 1, u""},      {u";x", 1, u""},
        {u";x", 2, u"x"},    {u"a;b;", 3, u""},    {u"a;b;", 4, u""},  {u"æ;ø;å", 3, u"å"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ExtractWord(QStringView(C.S), C.N, QLatin1Char(';')), QString::fromUtf16(C.Expected))
            << QString::fromUtf16(C.S).toStdString() << " field " << C.N;
    EXPECT_EQ(ExtractWord(u"1 2 3", 2, QLatin1Char(' ')), u"2"_s);
}

TEST(OemToAnsiDanish, ConvertsThenMapsTheUsLetters)
{
    // 850's Ø and ø convert to themselves; its ¥ and ¢ (0xBE, 0xBD) become ANSI 0xA5 and 0xA2
    // and so come out as Ø and ø. The OEM bytes 0xA5 and 0xA2 are Ñ and ó and stay so.
    EXPECT_EQ(OemToAnsiDanish(QByteArray("\x9D\x9B\x86\x91")), QByteArray("\xD8\xF8\xE5\xE6"));
    EXPECT_EQ(OemToAnsiDanish(QByteArray("\xBE\xBD")), QByteArray("\xD8\xF8"));
    EXPECT_EQ(OemToAnsiDanish(QByteArray("\xA5\xA2")), QByteArray("\xD1\xF3"));
    EXPECT_EQ(OemToAnsiDanish(QByteArray("Pris: 10")), QByteArray("Pris: 10"));
}

TEST(BusyCursor, NestsAndShowsAtOnce)
{
    TScriptedInteraction User;
    BusyCursorBegin();
    BusyCursorBegin();
    BusyCursorEnd();
    EXPECT_EQ(User.BusyDepth(), 1);
    BusyCursorEnd();
    EXPECT_EQ(User.BusyDepth(), 0);
    EXPECT_EQ(User.Log, (QStringList{u"busy"_s, u"process messages"_s, u"process messages"_s, u"idle"_s}));
}
