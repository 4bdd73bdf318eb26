/*
 * Checks the line-based CSV code: splitting a line into values, joining values into a line, and
 * writing rows of variants to a device. The splitter is lenient, so odd quoting gives a defined
 * result instead of an error. The writer turns numbers and dates into text by the default locale
 * and encodes the text as ANSI, which is why its test changes that locale for a while.
 */
#include "foundation/Csv.h"

#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CsvParser, SplitsLinesByTheQuotingRules)
{
    struct TCase
    {
        const char16_t* Line;
        QStringList Expected;
    };
    // A quote opens a quoted value only as its first character: ab"c and a value with a leading
    // blank keep their quotes. Text after the closing quote is appended, and an open quote runs to
    // the end. An empty last value is dropped even when written as "", so a;"" gives one value.
    const TCase Cases[] = {
        {u"a;b;", {u"a"_s, u"b"_s}},
        {u"a;;b", {u"a"_s, QString(), u"b"_s}},
        {u"\"x\"\"y\";z", {u"x\"y"_s, u"z"_s}},
        {u"ab\"c;d", {u"ab\"c"_s, u"d"_s}},
        {u"\"ab\"cd", {u"abcd"_s}},
        {u" \"q\" ;x", {u" \"q\" "_s, u"x"_s}},
        {u"\"a;b\";c", {u"a;b"_s, u"c"_s}},
        {u"\"open;to end", {u"open;to end"_s}},
        {u"a;\"\"", {u"a"_s}},
        {u"", {}},
    };
    for (const TCase& C : Cases) {
        // The old entry shows that splitting replaces the content of the list and does not append
        // to it.
        QStringList Values{u"stale"_s};
        SplitCsvText(C.Line, QLatin1Char(';'), Values);
        EXPECT_EQ(Values, C.Expected) << QStringView(C.Line).toString().toStdString();
    }
    QStringList Values;
    TCsvParser::Split(u"'a,b',c", Values, QLatin1Char(','), QLatin1Char('\''));
    EXPECT_EQ(Values, QStringList({u"a,b"_s, u"c"_s}));
}

TEST(CsvValues, TextQuotesWhatNeedsIt)
{
    struct TCase
    {
        QStringList Values;
        const char16_t* Expected;
    };
    // Blanks, separators, quotes, tabs and line ends cause quoting; letters such as Æ do not. A
    // single empty value is written as "" so that its line is not blank, while two need no more
    // than the separator.
    const TCase Cases[] = {
        {{u"a b"_s, u"c;d"_s, u"e"_s}, u"\"a b\";\"c;d\";e"},
        {{QString()}, u"\"\""},
        {{QString(), QString()}, u";"},
        {{u"say \"hi\""_s}, u"\"say \"\"hi\"\"\""},
        {{u"two\nlines"_s, u"tab\there"_s}, u"\"two\nlines\";\"tab\there\""},
        {{u"plain"_s, u"Ærø"_s}, u"plain;Ærø"},
    };
    for (const TCase& C : Cases) {
        TCsvValues Values(QLatin1Char(';'), QLatin1Char('"'));
        for (const QString& V : C.Values)
            Values.Add(V);
        EXPECT_EQ(Values.Text(), QStringView(C.Expected).toString());
        // What is written reads back the same, apart from the empty line end the parser drops.
        if (C.Values.size() > 1 && !C.Values.back().isEmpty()) {
            TCsvValues Back(QLatin1Char(';'), QLatin1Char('"'));
            Back.SetLine(Values.Text());
            EXPECT_EQ(Back.List(), C.Values);
        }
    }
}

TEST(CsvWriter, WritesAnsiLinesEndedByACarriageReturn)
{
    // The default locale holds for the whole process, so it is set to C again before the last row.
    // That row also shows that the existing writer follows the change: 2.5 gets a point where
    // 1234.5 got a comma.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    TCsvWriter Writer(&Buffer);
    Writer.WriteValues({u"a b"_s, u"c;d"_s, u"e"_s});
    Writer.WriteValues({QString()});
    Writer.WriteValues({42, 0.1 + 0.2, 1234.5, -1e20, true, QDate(2024, 1, 31), u"Blå"_s, QVariant()});
    QLocale::setDefault(QLocale::c());
    Writer.WriteValues({2.5, 1.0 / 3});
    // Floating point values are rounded to 15 significant digits, which turns 0.1 + 0.2 into 0,3.
    // An invalid variant becomes an empty value, and å is the single byte E5.
    EXPECT_EQ(Buffer.data(), QByteArray("\"a b\";\"c;d\";e\r"
                                        "\"\"\r"
                                        "42;0,3;1234,5;-1E20;True;31-01-2024;Bl\xE5;\r"
                                        "2.5;0.333333333333333\r"));
    EXPECT_THROW(TCsvWriter(nullptr), Exception);
}

} // namespace
