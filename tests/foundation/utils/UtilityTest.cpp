/*
 * Checks small general helpers: amounts, quoted lists, list transfer, the nested busy cursor, text
 * tests and decoding, lap times and delayed calls. There is no fixture, so a test that changes the
 * default locale saves it first and restores it at its end. Lap times run on a clock the test
 * moves by hand, while the delayed call needs real time and a running event loop.
 */
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "support/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FormatAmount, TwoDecimalsWithThousands)
{
    const QLocale Saved;
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    EXPECT_EQ(FormatAmount(1234567.891), u"1.234.567,89"_s);
    EXPECT_EQ(FormatAmount(-0.5), u"-0,50"_s);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(FormatAmount(1234.5), u"1,234.50"_s);
    QLocale::setDefault(Saved);
}

TEST(QuotedValues, QuoteAndJoin)
{
    EXPECT_EQ(QuoteValue(u"a"_s), u"\"a\""_s);
    EXPECT_EQ(QuoteValue(u""_s), u""_s);
    // A text that already has its quotes is left alone, and quotes inside a text are not doubled.
    // An empty value stays empty and does not become a pair of quotes.
    EXPECT_EQ(QuoteValue(u"\"b\""_s), u"\"b\""_s);
    EXPECT_EQ(QuoteValue(u"a\"b"_s), u"\"a\"b\""_s);
    EXPECT_EQ(JoinQuotedValues({u"a"_s, u"\"b\""_s, u""_s}), u"\"a\",\"b\","_s);
    EXPECT_EQ(JoinQuotedValues({u""_s, u"a"_s}), u"\"a\""_s);
    // A comma is added only once the result holds something, so the leading empty values vanish,
    // while the one between x and y leaves its place as two commas.
    EXPECT_EQ(JoinQuotedValues({u""_s, u""_s, u"x"_s, u""_s, u"y"_s}), u"\"x\",,\"y\""_s);
    EXPECT_EQ(JoinQuotedValues({}), u""_s);
}

TEST(TransferListItems, CopyMoveAndMissingLists)
{
    QList<int> Source{1, 2, 3};
    QList<int> Dest{9};
    // The transfer replaces what the target held: the 9 is gone afterwards.
    TransferListItems(&Source, &Dest, false);
    EXPECT_EQ(Dest, (QList<int>{1, 2, 3}));
    EXPECT_EQ(Source, (QList<int>{1, 2, 3}));
    Dest = {7};
    TransferListItems(&Source, &Dest, true);
    EXPECT_EQ(Dest, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(Source.isEmpty());
    // A missing list on either side makes the call do nothing. The same list on both sides must be
    // left alone too, or moving would empty it. The type is spelled out because it cannot be
    // deduced from nullptr.
    TransferListItems<int>(nullptr, &Dest, true);
    TransferListItems<int>(&Dest, nullptr, true);
    TransferListItems(&Dest, &Dest, true);
    EXPECT_EQ(Dest, (QList<int>{1, 2, 3}));
}

TEST(Hourglass, NestedCallsKeepTheCursorUntilTheLastEnd)
{
    TScriptedInteraction User;
    HourglassBegin();
    HourglassBegin();
    HourglassEnd();
    EXPECT_EQ(User.BusyDepth(), 1);
    HourglassEnd();
    EXPECT_EQ(User.BusyDepth(), 0);
    {
        THourglass Busy;
        EXPECT_EQ(User.BusyDepth(), 1);
    }
    // Only the outermost begin and end reach the user interface: two nested pairs and one scoped
    // object give two busy and two idle entries, not three.
    EXPECT_EQ(User.Log, (QStringList{u"busy"_s, u"idle"_s, u"busy"_s, u"idle"_s}));
}

TEST(TextHelpers, FileNamesGuidsAndFilters)
{
    EXPECT_EQ(MakeValidFileName(u"a:b?c"_s), u"a_b_c"_s);
    // The first eight characters are replaced one for one; the double quote is kept.
    EXPECT_EQ(MakeValidFileName(u"*/:<>?\\|\"x"_s), u"________\"x"_s);
    EXPECT_EQ(FileFilterItem(u"Projekter (Standard format)"_s, u"prj"_s),
              u"Projekter (Standard format) (*.prj)|*.prj"_s);
    const QString Guid = NewGuidText();
    EXPECT_EQ(Guid.size(), 32);
    EXPECT_TRUE(CharsInSet(Guid, u"0123456789ABCDEF"));
    EXPECT_NE(Guid, NewGuidText());
}

TEST(TextHelpers, UrlDecode)
{
    EXPECT_EQ(UrlDecode(u"a%20b+c"), u"a b+c"_s);
    EXPECT_EQ(UrlDecode(u"%C6bler%f8"), u"Æblerø"_s); // one ANSI character per code
    // A percent sign with fewer than two characters after it is kept as text. With two characters
    // that are not both hex digits it throws, and that includes a blank or a sign, which a lenient
    // number reader might accept.
    EXPECT_EQ(UrlDecode(u"100%"), u"100%"_s);
    EXPECT_EQ(UrlDecode(u"x%4"), u"x%4"_s);
    EXPECT_EQ(UrlDecode(u"%41%42"), u"AB"_s);
    EXPECT_EQ(UrlDecode(u"%80"), u"€"_s);
    EXPECT_THROW(UrlDecode(u"%zz"), EConvertError);
    EXPECT_THROW(UrlDecode(u"% 1x"), EConvertError);
    EXPECT_THROW(UrlDecode(u"%-1"), EConvertError);
}

TEST(TextHelpers, CharacterClasses)
{
    // The empty text passes a test on all of its characters and fails one that looks for some
    // character.
    EXPECT_TRUE(CharsInSet(u"", u"a"));
    EXPECT_FALSE(ContainsAnyChar(u"", u"a"));
    EXPECT_TRUE(ContainsAnyChar(u"xay", u"a"));
    EXPECT_TRUE(IsDecimalText(u"12,5"));
    EXPECT_TRUE(IsDecimalText(u"1.000"));
    // A separator is required: digits alone do not count as a decimal text.
    EXPECT_FALSE(IsDecimalText(u"125"));
    EXPECT_FALSE(IsDecimalText(u""));
    EXPECT_FALSE(IsDecimalText(u"1,5a"));
    EXPECT_TRUE(IsDigitText(u"0123"));
    EXPECT_FALSE(IsDigitText(u"+1"));
    // Only a plus is accepted as the sign.
    EXPECT_TRUE(IsSignedDigitText(u"+1"));
    EXPECT_FALSE(IsSignedDigitText(u"-1"));
    EXPECT_TRUE(IsDateTimeText(u"15-12/2026 10:30"_s.remove(QLatin1Char(' '))));
    EXPECT_FALSE(IsDateTimeText(u"10.30"));
}

TEST(LapTimer, LapsAndReport)
{
    const QLocale Saved;
    QLocale::setDefault(QLocale::c());
    // The clock counts milliseconds and stands still unless the test moves it, so the durations,
    // kept in days, are exact.
    qint64 Clock = 1000;
    TLapTimer Timer([&Clock] { return Clock; });
    Timer.BeginLap(u"Load"_s);
    Clock += 1500;
    Timer.EndLap();
    Timer.BeginLap(u"Dropped"_s);
    Clock += 100;
    Timer.CancelLap();
    Timer.EndLap(); // nothing running
    Timer.BeginLap(u"Calc"_s);
    Clock += 3'723'000;
    Timer.EndLap();
    Timer.BeginLap(u"Running"_s);
    ASSERT_EQ(Timer.LapCount(), 2);
    EXPECT_EQ(Timer.Lap(0).Name, u"Load"_s);
    EXPECT_DOUBLE_EQ(Timer.Lap(0).Duration, 1.5 / 86400);
    // The total runs from the first lap and includes the cancelled 100 ms: 1500 + 100 + 3723000 =
    // 3724600. The cancelled and the running lap are not in the count of two.
    EXPECT_DOUBLE_EQ(Timer.Elapsed(), 3'724'600.0 / 86'400'000);
    // Part seconds are cut off: 1.5 seconds show as 00:00:01 and 3724.6 as 01:02:04.
    EXPECT_EQ(Timer.Report(u"Open"_s), u"Open\r\rLoad: 00:00:01\rCalc: 01:02:03\r\r[01:02:04]"_s);
    // The time separator is the Danish Windows ":", not the "." of Qt's Danish locale.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    EXPECT_EQ(Timer.Report(u"Open"_s), u"Open\r\rLoad: 00:00:01\rCalc: 01:02:03\r\r[01:02:04]"_s);
    QLocale::setDefault(Saved);
}

TEST(Invoker, CallsOnceAfterTheIntervalWithTheLatestData)
{
    TInvoker Invoker;
    QList<QVariant> Calls;
    Invoker.OnInvoke = [&](TInvoker* Sender, const QVariant& Data) {
        EXPECT_EQ(Sender, &Invoker);
        Calls << Data;
        if (Data == 2)
            Sender->Invoke(3, 0); // from inside the handler: must still arrive with its data
    };
    Invoker.Invoke(1, 20);
    // The second call replaces the one still waiting, so 1 never arrives and the handler sees 2
    // first.
    Invoker.Invoke(2, 20);
    EXPECT_TRUE(Invoker.Pending());
    QElapsedTimer Wait;
    Wait.start();
    // The limit of five seconds ends the loop if a call gets lost, and the comparison below then
    // fails instead of the test hanging.
    while (Calls.size() < 2 && Wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(Calls, (QList<QVariant>{2, 3}));
    EXPECT_FALSE(Invoker.Pending());
}
