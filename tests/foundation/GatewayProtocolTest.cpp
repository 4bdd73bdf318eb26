/*
 * Checks the text formats exchanged with the gateway: comma-separated lists, JSON records and the
 * framed answer. Records are written by the functions under test and read back with Qt's own JSON
 * parser, so that writer and reader cannot agree on a shared mistake. Shopping items go the other
 * way, from literal JSON into structures. Answers are compared as bytes, since their size limit
 * counts bytes.
 */
#include "foundation/GatewayProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(GatewayRequest, CommaTextSplitsAtCommasAndBlanksOutsideQuotes)
{
    struct TCase
    {
        QString Text;
        QStringList Items;
    } Cases[] = {
        {u""_s, {}},
        {u"  "_s, {}},
        {u"a,b"_s, {u"a"_s, u"b"_s}},
        {u"a b"_s, {u"a"_s, u"b"_s}},
        {u" a , b "_s, {u"a"_s, u"b"_s}},
        {u"\"a, b\",c"_s, {u"a, b"_s, u"c"_s}},
        {u"\"say \"\"hi\"\"\""_s, {u"say \"hi\""_s}},
        {u"\"open"_s, {u"open"_s}},
        {u"a,"_s, {u"a"_s, u""_s}},
        {u",a"_s, {u""_s, u"a"_s}},
    };
    // Blank text gives no items, yet a comma separates two even when one is empty: "a," gives "a"
    // and "". Inside quotes a doubled quote stands for one, and a missing closing quote is
    // tolerated.
    for (const TCase& Case : Cases)
        EXPECT_EQ(SplitCommaText(Case.Text), Case.Items) << Case.Text.toStdString();
}

// Captions with a backslash, a quote, a line break and a control character: a strict parser
// reads them back as they were, and reads the shops' escapes the same way.
TEST(GatewayRequest, RecordsAreStandardJsonBothWays)
{
    const QString Caption = u"Kabel \\ 3x1,5 \"NYM\"\nring\x01 slut\\"_s;
    const QString Json =
        ProductsToJson({{u"5701"_s, Caption, 12.5, {}}, {u"5702"_s, {}, 0, u"http://x/y.png"_s}});
    QJsonParseError Error;
    const QJsonArray Products = QJsonDocument::fromJson(Json.toUtf8(), &Error).array();
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << Json.toStdString();
    ASSERT_EQ(Products.size(), 2);
    EXPECT_EQ(Products[0][u"Text"_s].toString(), Caption);
    EXPECT_EQ(Products[0][u"Price"_s].toDouble(), 12.5);
    // The keys come in alphabetical order, and an unset image address is written as an empty
    // string, not left out.
    EXPECT_TRUE(Json.startsWith(u"[{\"EanNumber\":\"5701\",\"ImageUrl\":\"\",\"Price\":12.5,\"Text\":"_s));
    EXPECT_EQ(ProductsToJson({}), u"[]"_s);
    const QString Articles =
        ArticlesToJson({{u"5701"_s, u"1100017"_s, u"AO"_s, Caption, 3, u"d"_s, u"i"_s}});
    EXPECT_EQ(QJsonDocument::fromJson(Articles.toUtf8()).array()[0][u"Text"_s].toString(), Caption);

    const TShoppingItemCollection Items = ReadShoppingItems(
        u"[{\"Number\":\"5701\",\"Text\":\"a\\\\b\\n\\u00e6\",\"Price\":\"2.5\",\"Quantity\":3}]"_s);
    ASSERT_EQ(Items.size(), 1u);
    // Price arrives as the string "2.5" and is converted.
    EXPECT_EQ(Items[0].Text, u"a\\b\næ"_s);
    EXPECT_EQ(Items[0].Price, 2.5);
    EXPECT_EQ(Items[0].Quantity, 3);
    // An element that is no object, a boolean price and an unterminated string are each refused.
    for (const QString& Bad : {u"[1]"_s, u"[{\"Price\":true}]"_s, u"[{\"Text\":\"open]"_s})
        EXPECT_THROW(ReadShoppingItems(Bad), EInstrumentationException) << Bad.toStdString();
}

TEST(GatewayRequest, AnAnswerIsUtf8AndNeverLargerThanAFrame)
{
    EXPECT_EQ(FormatGatewayAnswer(0, u"æ"_s), QByteArray("0;\xc3\xa6"));
    // The code and semicolon add 2 bytes to the 70000, hence 70002. The answer turns into code 1
    // with a message; it is not cut off.
    const QByteArray Large = FormatGatewayAnswer(0, QString(70000, u'x'));
    EXPECT_TRUE(Large.startsWith("1;The answer of 70002 bytes is too large")) << Large.toStdString();
}

} // namespace
