/*
 * Checks the text form of remote calls and their answers, in both directions. A request is a
 * method name with quoted, comma-separated arguments in parentheses; an answer is a number, a
 * semicolon and a text. Both are UTF-8 with doubled backslashes. The tests compare exact bytes,
 * send difficult texts through writer and parser, and feed the parsers malformed input. The last
 * one covers answers that exceed the size limit.
 */
#include "foundation/Remoting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Goes through BuildRemoteCall and FormatRemoteRequest, so the tests see the bytes as a client
// would send them.
QByteArray Request(const QString& Method, const QStringList& Args)
{
    TRemoteCall Call;
    BuildRemoteCall(Call, Method, Args);
    return FormatRemoteRequest(Call);
}

} // namespace

TEST(RemoteRequest, TextOfACall)
{
    struct TCase
    {
        QString Method;
        QStringList Args;
        QByteArray Expected;
    };
    const TCase Cases[] = {
        {u"GetExtensionNames"_s, {}, "GetExtensionNames()"},
        {u"Method"_s, {u"A"_s, u"B\\C"_s}, R"(Method("A","B\\C"))"},
        // A quote inside an argument is escaped, so it cannot close the argument early.
        {u"M"_s, {u"say \"hi\""_s}, R"(M("say \"hi\""))"},
        {u"M"_s, {u"\"quoted\""_s}, R"(M("\"quoted\""))"},
        // Empty arguments keep their places, the first one too.
        {u"M"_s, {QString(), u"x"_s, QString()}, R"(M("","x",""))"},
        {u"M"_s, {u"æø"_s}, "M(\"\xc3\xa6\xc3\xb8\")"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Request(Case.Method, Case.Args), Case.Expected) << Case.Expected.constData();
}

TEST(RemoteRequest, ServerReadsBackExactlyTheArgumentsSent)
{
    // The texts contain the characters that also delimit a request. A list with one empty argument
    // must stay different from an empty list, as M("") differs from M().
    const QStringList Tricky[] = {
        {},
        {QString()},
        {u"a\",\"b"_s},
        {u"\\"_s, u"\\\""_s, u"\""_s},
        {u","_s, u")"_s, u"("_s, QString(), u"Ærø æble"_s},
        {u"C:\\Users\\jens\\Mine dokumenter\\Tilbud \"A\".xlsx"_s},
    };
    for (const QStringList& Args : Tricky) {
        const TRemoteRequest Read = ParseRemoteRequest(Request(u"SendMail"_s, Args));
        EXPECT_EQ(Read.Method, u"SendMail"_s);
        EXPECT_EQ(Read.Arguments, Args) << Args.join(u'|').toStdString();
    }
}

TEST(RemoteRequest, MalformedRequestsAreRefused)
{
    // The texts lack, in turn, everything, the parentheses, the method name, the closing
    // parenthesis and the closing quote; the last two have a stray letter or blank after an
    // argument.
    for (const QByteArray& Text :
         {""_ba, "Method"_ba, "(\"a\")"_ba, "M(\"a\""_ba, "M(\"a)"_ba, "M(\"a\"x)"_ba, "M(\"a\" ,\"b\")"_ba})
        EXPECT_THROW(ParseRemoteRequest(Text), Exception) << Text.constData();
}

TEST(RemoteResponse, CodesAndTexts)
{
    struct TCase
    {
        QByteArray Text;
        int Code;
        QString Value, ErrorText;
    };
    // Code 0 puts the text in Value, and another code, negative ones included, puts it in
    // ErrorText. The first semicolon ends the code, so "0;a;b" has the value "a;b".
    const TCase Cases[] = {
        {"0;hello", 0, u"hello"_s, {}},
        {"1;Access denied", 1, {}, u"Access denied"_s},
        {"0;", 0, {}, {}},
        {"0;a;b", 0, u"a;b"_s, {}},
        {R"(0;C:\\dir\\file)", 0, u"C:\\dir\\file"_s, {}},
        {R"(0;C:\new\\\x\)", 0, u"C:\\new\\\\x\\"_s, {}}, // lone backslashes stay
        {"0;\xc3\xa6"
         "ble",
         0,
         u"æble"_s,
         {}},
        {"-2;odd", -2, {}, u"odd"_s},
    };
    for (const TCase& Case : Cases) {
        const TRemoteResult Result = ParseRemoteResponse(Case.Text);
        EXPECT_EQ(Result.Code, Case.Code) << Case.Text.constData();
        EXPECT_EQ(Result.Value, Case.Value) << Case.Text.constData();
        EXPECT_EQ(Result.ErrorText, Case.ErrorText) << Case.Text.constData();
    }
}

TEST(RemoteResponse, AnswersThatAreNoAnswerRaise)
{
    // The code must be plain decimal digits directly before a semicolon; a leading blank, a plus
    // sign or a hexadecimal number is refused.
    for (const QByteArray& Text : {""_ba, "hello"_ba, "x;y"_ba, ";y"_ba, " 0;y"_ba, "+0;y"_ba, "0x1;y"_ba}) {
        try {
            ParseRemoteResponse(Text);
            ADD_FAILURE() << "accepted " << Text.constData();
        } catch (const Exception& Error) {
            EXPECT_TRUE(Error.Message().startsWith("Invalid response: "_L1));
        }
    }
}

TEST(RemoteResponse, ResponderTextRoundTrips)
{
    TRemoteResult Result;
    SetRemoteValue(u"C:\\temp\\æ;\"x\""_s, Result);
    // FormatRemoteResponse leaves backslashes single. EncodeResponseText doubles them, and
    // ParseRemoteResponse undoes that.
    EXPECT_EQ(FormatRemoteResponse(Result), u"0;C:\\temp\\æ;\"x\""_s);
    const TRemoteResult Read = ParseRemoteResponse(EncodeResponseText(FormatRemoteResponse(Result)));
    EXPECT_EQ(Read.Code, 0);
    EXPECT_EQ(Read.Value, Result.Value);

    SetRemoteError(Exception(u"Ingen adgang"_s), 1, Result);
    EXPECT_EQ(FormatRemoteResponse(Result), u"1;Ingen adgang"_s);
}

TEST(RemoteResponse, AnswersTooLongForAFrameAreCutOrReplacedSoTheyArrive)
{
    TRemoteResult Small;
    SetRemoteError(Exception(u"kort \\ fejl"_s), 2, Small);
    EXPECT_EQ(EncodeRemoteResponse(Small, 100), EncodeResponseText(FormatRemoteResponse(Small)));

    TRemoteResult Error;
    // Doubling turns the 70000 backslashes into 140000 bytes, far above the limit of 65535.
    SetRemoteError(Exception(u"Fejl: "_s + QString(70000, u'\\') + u"æ"_s), 3, Error);
    const QByteArray Cut = EncodeRemoteResponse(Error, 65535);
    EXPECT_LE(Cut.size(), 65535);
    // The cut may waste a few bytes, since neither a doubled backslash nor a UTF-8 character may
    // be split, but not more than five.
    EXPECT_GE(Cut.size(), 65530);
    const TRemoteResult Read = ParseRemoteResponse(Cut);
    EXPECT_EQ(Read.Code, 3);
    EXPECT_TRUE(Read.ErrorText.startsWith(u"Fejl: \\\\"_s));
    EXPECT_TRUE(Read.ErrorText.endsWith(u"\\…"_s)) << "no doubled backslash is split";

    TRemoteResult Value;
    // Each ø takes two bytes, so with "0;" the answer has 80002 bytes. A value is replaced by an
    // error rather than cut, because the caller could not tell a shortened value from a complete
    // one.
    SetRemoteValue(QString(40000, u'ø'), Value);
    const TRemoteResult Replaced = ParseRemoteResponse(EncodeRemoteResponse(Value, 65535));
    EXPECT_EQ(Replaced.Code, 1);
    EXPECT_EQ(Replaced.ErrorText,
              u"The response of 80002 bytes is too long for a pipe (at most 65535 bytes)"_s);
}
