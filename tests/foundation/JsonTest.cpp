/*
 * Checks two ways of producing JSON. The first streams the properties of a QObject: ObjectToJson
 * writes a compact dialect, and ReadJsonObject parses it into an existing object, refusing values
 * that do not fit. The second is TJsonSerializer, which the caller drives with Begin, Write and
 * End calls and which collects text or passes it to a stream. Most reader tests write an object,
 * read it into a fresh copy and compare the fields, while the error tests compare the exact
 * message.
 */
#include "foundation/Json.h"
#include "foundation/JsonSerializer.h"

#include "platform/rtl/Exceptions.h"

#include "support/ErrorMessage.h"
#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <limits>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Serves as the nested object inside TJsonItem and as the element type of the list tests.
class TJsonPart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double Net MEMBER FNet)
public:
    double FNet = 0;
};

// A transfer object with a property of every kind the program streams.
class TJsonItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER FText)
    Q_PROPERTY(double Amount MEMBER FAmount)
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(qlonglong Big MEMBER FBig)
    Q_PROPERTY(bool Active MEMBER FActive)
    Q_PROPERTY(TKind Kind MEMBER FKind)
    Q_PROPERTY(QDateTime When MEMBER FWhen)
    Q_PROPERTY(QVariant Extra MEMBER FExtra)
    Q_PROPERTY(TJsonPart* Part READ Part)
    Q_PROPERTY(QObject* Missing READ Missing)
public:
    // The values are 0, 1 and 2 and are streamed as numbers; a number outside the declared ones is
    // refused on reading.
    enum TKind { kNone, kProduct, kLabour };
    Q_ENUM(TKind)

    TJsonPart* Part() { return &FPart; }
    // A null object property is left out of the written text: the expected JSON below has no
    // "Missing".
    QObject* Missing() const { return nullptr; }

    QString FText;
    double FAmount = 0;
    int FCount = 0;
    qlonglong FBig = 0;
    bool FActive = false;
    TKind FKind = kNone;
    QDateTime FWhen;
    QVariant FExtra;
    TJsonPart FPart;
};

// The types that a wider value must not silently wrap into.
class TJsonNarrow : public TJsonItem
{
    Q_OBJECT
    Q_PROPERTY(float Ratio MEMBER FRatio)
    Q_PROPERTY(ushort Small MEMBER FSmall)
    Q_PROPERTY(QChar Mark MEMBER FMark)
public:
    float FRatio = 0;
    ushort FSmall = 0;
    QChar FMark;
};

TEST(Json, ObjectToJsonWritesEveryPropertySortedAndCompact)
{
    // Danish writes a decimal comma. With it as the default, the test shows that numbers still get
    // a point. The default belongs to the whole process, so it is put back afterwards.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    TJsonItem Item;
    Item.FText = u"Kabel \"3x1,5\" \\ ny\nlinje"_s;
    Item.FAmount = 1234.5;
    Item.FCount = -7;
    Item.FBig = 12345678901234LL;
    Item.FActive = true;
    Item.FKind = TJsonItem::kLabour;
    // Dates are written as days since 30 December 1899 with the time as a fraction: 31 January
    // 2024 is day 45322, and noon adds 0.5.
    Item.FWhen = QDateTime(QDate(2024, 1, 31), QTime(12, 0));
    Item.FExtra = u"x"_s;
    // As a double this sum is 0.30000000000000004; the expected 0.3 shows that the writer drops
    // the last digits.
    Item.FPart.FNet = 0.1 + 0.2;
    // Sorting ignores case, since "text" comes before "When". This dialect writes True with a
    // capital, and leaves backslash and line break as they are.
    EXPECT_EQ(ObjectToJson(&Item),
              uR"({"Active":True,"Amount":1234.5,"Big":12345678901234,"Count":-7,"Extra":"x","Kind":2,)"
              uR"("Part":{"Net":0.3},"text":"Kabel \"3x1,5\" \ ny)"
              u"\n"
              uR"(linje","When":45322.5})"_s);
    QLocale::setDefault(QLocale::c());
    TJsonPart Empty;
    // A plain QObject still has the property objectName, so the empty braces show that it is not
    // written.
    QObject Bare;
    EXPECT_EQ(ObjectListToJson(std::vector<QObject*>{&Empty, &Bare}), uR"([{"Net":0},{}])"_s);
}

// Only the double quote is escaped; every other character is written and read as it stands, so
// that files of the Windows program read back unchanged. A text's trailing backslashes would
// escape the closing quote: they follow it instead.
TEST(Json, CompactTextsKeepEveryCharacterButTheQuote)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Written;
    };
    // In a\"b the quote alone gains a backslash, which gives a\\"b. Reading it back, the first
    // backslash stands before another backslash and is kept, and the second belongs to the quote.
    const TCase Cases[] = {
        {uR"(C:\temp\new)", uR"("C:\temp\new")"},
        {uR"(a"b)", uR"("a\"b")"},
        {uR"(a\"b)", uR"("a\\"b")"},
        {uR"(\u+04A\n\t)", uR"("\u+04A\n\t")"},
        {u"line\r\nbreak\ttab", u"\"line\r\nbreak\ttab\""},
        {uR"(C:\temp\)", uR"("C:\temp"\)"},
        {uR"(\\)", uR"(""\\)"},
        {uR"(x"\)", uR"("x\""\)"},
        {uR"(")", uR"("\"")"},
        {u"", uR"("")"},
    };
    for (const TCase& C : Cases) {
        TJsonItem Item;
        Item.FText = QString::fromUtf16(C.Text);
        const QString Json = ObjectToJson(&Item);
        // The search runs on to the next property, so backslashes placed after the closing quote
        // are compared as well.
        EXPECT_TRUE(Json.contains(u"\"text\":"_s + QString::fromUtf16(C.Written) + u",\"When\""_s))
            << Json.toStdString();
        TJsonItem Copy;
        // An old value makes sure that the empty text in the table really overwrites the field.
        Copy.FText = u"old"_s;
        ReadJsonObject(&Copy, Json);
        EXPECT_EQ(Copy.FText, Item.FText) << Json.toStdString();
    }
    // Written by the Windows program: a backslash before anything but a quote is itself.
    TJsonItem Old;
    ReadJsonObject(&Old, uR"({"text":"C:\temp\new\u0041\\x\/"})");
    EXPECT_EQ(Old.FText, uR"(C:\temp\new\u0041\\x\/)"_s);
}

TEST(Json, UnsetDateIsWrittenAsZeroAndReadsBackUnset)
{
    TJsonItem Item;
    const QString Json = ObjectToJson(&Item);
    EXPECT_TRUE(Json.endsWith(u"\"When\":0}"_s)) << Json.toStdString();
    TJsonItem Copy;
    // Starts with a valid date, so that the 0 has to clear it.
    Copy.FWhen = QDateTime(QDate(2024, 1, 31), QTime(12, 0));
    ReadJsonObject(&Copy, Json);
    EXPECT_FALSE(Copy.FWhen.isValid());
}

TEST(Json, ReaderReadsBackWhatTheWriterWrote)
{
    TJsonItem Item;
    Item.FText = u"ends in a backslash \\"_s;
    // Needs an exponent and a sign in both places, and must come back as the same double.
    Item.FAmount = -1.5e-7;
    Item.FCount = 42;
    Item.FBig = -12345678901234LL;
    Item.FActive = true;
    Item.FKind = TJsonItem::kProduct;
    // 6:30 is 6.5/24 of a day, a fraction a double cannot hold exactly, so the reader must round
    // to get the same time again.
    Item.FWhen = QDateTime(QDate(1999, 12, 31), QTime(6, 30));
    Item.FPart.FNet = 99.95;
    TJsonItem Copy;
    // The source leaves Extra unset, which is written as null and has to replace this 5.
    Copy.FExtra = 5;
    ReadJsonObject(&Copy, ObjectToJson(&Item));
    EXPECT_EQ(Copy.FText, Item.FText);
    EXPECT_EQ(Copy.FAmount, Item.FAmount);
    EXPECT_EQ(Copy.FCount, 42);
    EXPECT_EQ(Copy.FBig, Item.FBig);
    EXPECT_TRUE(Copy.FActive);
    EXPECT_EQ(Copy.FKind, TJsonItem::kProduct);
    EXPECT_EQ(Copy.FWhen, Item.FWhen);
    EXPECT_FALSE(Copy.FExtra.isValid()); // null reads back as null
    EXPECT_EQ(Copy.FPart.FNet, 99.95);
}

TEST(Json, ReaderAcceptsTheCompactFormAndSkipsWhatItCannotPlace)
{
    TJsonItem Item;
    // There is no comma after the 3, and "Unknown" and "Rows" match no property. Their nested
    // values have to be skipped exactly for "text" to be found after them.
    ReadJsonObject(&Item,
                   uR"(  {"Count": 3 "Unknown":{"a":[1,{"b":2}]},"Rows":[{"x":1},{}],"text":"a\"b\n"})");
    EXPECT_EQ(Item.FCount, 3);
    EXPECT_EQ(Item.FText, uR"(a"b\n)"_s);
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Message;
    };
    // A comma must follow its value directly. In "1 ," the blank has already ended the value, so
    // the reader expects the quote of the next name and stops at the comma; a closing brace after
    // a blank fails the same way.
    const TCase Failures[] = {
        {uR"({"Count":1 ,"text":"x"})", uR"(Expected ", but found ,)"},
        {uR"({"Count":1 })", uR"(Expected ", but found })"},
        {uR"({Count:1})", uR"(Expected ", but found C)"},
        {uR"({"Count":+1})", u"Unexpected value: +"},
        {uR"({"Count":yes})", u"Unexpected value: y"},
        {uR"({"text":"open)", u"Unterminated string"},
        {uR"({"Count":1)", u"Expected \", but found end of text"},
    };
    for (const TCase& C : Failures) {
        TJsonItem Target;
        EXPECT_EQ(ErrorMessage([&] { ReadJsonObject(&Target, C.Text); }), QStringView(C.Message).toString())
            << QStringView(C.Text).toString().toStdString();
    }
}

TEST(Json, ValuesThatDoNotFitAreRefusedNamingTheProperty)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Message;
    };
    // Several rows lie just past a limit: 9223372036854775808 is one more than qlonglong holds,
    // and 65536 one more than a QChar. Day 2958465 is 31 December 9999, the last one accepted.
    // 2958465.999999999 is less than 0.1 ms before the next midnight, so in whole milliseconds it
    // would already be the year 10000.
    const TCase Failures[] = {
        {uR"({"Count":3000000000})", u"Værdien 3000000000 passer ikke til egenskaben Count"},
        {uR"({"Count":1e300})", u"Værdien 1e300 passer ikke til egenskaben Count"},
        {uR"({"Count":1.5})", u"Værdien 1.5 passer ikke til egenskaben Count"},
        {uR"({"Count":"many"})", u"Værdien many passer ikke til egenskaben Count"},
        {uR"({"Big":9223372036854775808})", u"Værdien 9223372036854775808 passer ikke til egenskaben Big"},
        {uR"({"Amount":1e400})", u"Værdien 1e400 passer ikke til egenskaben Amount"},
        {uR"({"Ratio":1e300})", u"Værdien 1e300 passer ikke til egenskaben Ratio"},
        {uR"({"Small":-1})", u"Værdien -1 passer ikke til egenskaben Small"},
        {uR"({"Mark":65536})", u"Værdien 65536 passer ikke til egenskaben Mark"},
        {uR"({"Kind":3})", u"Værdien 3 passer ikke til egenskaben Kind"},
        {uR"({"Kind":-1})", u"Værdien -1 passer ikke til egenskaben Kind"},
        {uR"({"When":1e30})", u"Værdien 1e30 passer ikke til egenskaben When"},
        {uR"({"When":-1e30})", u"Værdien -1e30 passer ikke til egenskaben When"},
        {uR"({"When":2958466})", u"Værdien 2958466 passer ikke til egenskaben When"},
        {uR"({"When":2958465.999999999})", u"Værdien 2958465.999999999 passer ikke til egenskaben When"},
        {uR"({"Count":1}x)", u"Uventet tekst efter JSON-teksten: x"},
        {uR"({"Count":1}})", u"Uventet tekst efter JSON-teksten: }"},
        {uR"({"Count":1} {"Count":2})", uR"(Uventet tekst efter JSON-teksten: {"Count":2})"},
    };
    for (const TCase& C : Failures) {
        // The derived type has the wide properties as well as the narrow ones, so one target
        // serves every row.
        TJsonNarrow Target;
        EXPECT_EQ(ErrorMessage([&] { ReadJsonObject(&Target, C.Text); }), QStringView(C.Message).toString())
            << QStringView(C.Text).toString().toStdString();
    }
    TJsonNarrow Item;
    // The counterpart of the table above: the extreme values that still fit, and blanks and line
    // breaks after the closing brace, which do not count as extra text.
    ReadJsonObject(&Item, u"{\"Count\":-2147483648,\"Big\":-9223372036854775808,\"Amount\":1e300,"
                          u"\"Ratio\":0.5,\"Small\":65535,\"Kind\":2,\"When\":2958465.5} \r\n\t");
    EXPECT_EQ(Item.FCount, std::numeric_limits<int>::min());
    EXPECT_EQ(Item.FBig, std::numeric_limits<qlonglong>::min());
    EXPECT_EQ(Item.FAmount, 1e300);
    EXPECT_EQ(Item.FRatio, 0.5f);
    EXPECT_EQ(Item.FSmall, 65535);
    EXPECT_EQ(Item.FKind, TJsonItem::kLabour);
    EXPECT_EQ(Item.FWhen, QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    // An exponent is fine for an integer as long as the value is whole, so 1e3 gives 1000. A
    // character is read from its code, and a number may come as a string.
    ReadJsonObject(&Item, uR"({"Count":1e3,"Mark":230,"Small":"7"})");
    EXPECT_EQ(Item.FCount, 1000);
    EXPECT_EQ(Item.FMark, u'æ');
    EXPECT_EQ(Item.FSmall, 7);
    // Lists are checked for trailing text just like single objects.
    EXPECT_EQ(ErrorMessage([] { ReadJsonObjectList<TJsonPart>(uR"([{"Net":1}]])"); }),
              u"Uventet tekst efter JSON-teksten: ]"_s);
}

// Nesting is limited before it can exhaust the stack; the message is the same for objects and
// arrays.
TEST(Json, DeepNestingIsRefused)
{
    // Puts Depth levels around a 1, as the value of a property that TJsonItem does not have. The
    // limit is therefore tested on the path that skips unknown values.
    const auto Nested = [](int Depth, QStringView Open, QStringView Close) -> QString {
        return u"{\"Count\":1,\"Deep\":"_s + Open.toString().repeated(Depth) + u"1"_s +
               Close.toString().repeated(Depth) + u"}"_s;
    };
    for (const auto& Brackets : {std::pair(u"{\"a\":", u"}"), std::pair(u"[", u"]")}) {
        const QStringView Open = Brackets.first, Close = Brackets.second;
        TJsonItem Item;
        EXPECT_EQ(ErrorMessage([&] { ReadJsonObject(&Item, Nested(32000, Open, Close)); }),
                  u"JSON-teksten er indlejret i mere end 256 niveauer"_s);
        // The outer object counts as a level too: 255 + 1 is 256, the deepest text allowed.
        EXPECT_EQ(ErrorMessage([&] { ReadJsonObject(&Item, Nested(255, Open, Close)); }), u"no error"_s);
    }
}

TEST(Json, ObjectListReadsIntoNewItemsAndFreesThemOnError)
{
    const auto Items = ReadJsonObjectList<TJsonPart>(uR"([{"Net":1.5},{"Net":-2}, {"Net":3e2}])");
    ASSERT_EQ(Items.size(), 3u);
    EXPECT_EQ(Items[0]->FNet, 1.5);
    EXPECT_EQ(Items[1]->FNet, -2.0);
    EXPECT_EQ(Items[2]->FNet, 300.0);
    EXPECT_TRUE(ReadJsonObjectList<TJsonPart>(u"[]").empty());
    // The x is no valid value, and it comes in the second element, when the first has already been
    // read.
    EXPECT_THROW(ReadJsonObjectList<TJsonPart>(uR"([{"Net":1},{"Net":x}])"), Exception);
}

TEST(Json, StreamsCarryAnsiBytes)
{
    TJsonPart Part;
    TJsonItem Item;
    Item.FText = u"Blå"_s;
    QBuffer Buffer;
    Buffer.open(QIODevice::ReadWrite);
    SaveObjectToJsonStream(&Part, &Buffer);
    // Remembers where the second object begins. Loading has to start at the current position of
    // the stream, not at its beginning, or it would meet the data of Part.
    const qint64 Start = Buffer.pos();
    SaveObjectToJsonStream(&Item, &Buffer);
    // One byte E5 for å; UTF-8 would have taken the two bytes C3 A5.
    EXPECT_TRUE(Buffer.data().contains("\"text\":\"Bl\xE5\""));
    Buffer.seek(Start);
    TJsonItem Copy;
    LoadObjectFromJsonStream(&Copy, &Buffer);
    EXPECT_EQ(Copy.FText, u"Blå"_s);
}

TEST(JsonHelpers, WrapUnwrapAndEscape)
{
    // Only the quote gets a backslash; the backslash already there is not doubled.
    EXPECT_EQ(EscapeQuotes(u"a\"b\\c"), u"a\\\"b\\c"_s);
    EXPECT_EQ(JoinStrings({u"a"_s, u"b"_s}), u"a,b"_s);
    EXPECT_EQ(Wrap(u"x"_s, u"[]"_s), u"[x]"_s);
    EXPECT_EQ(Unwrap(u"[x]"_s, u"[]"_s), u"x"_s);
    EXPECT_EQ(ErrorMessage([] { Wrap(u"x"_s, u"["_s); }), u"Wrap requires two characters"_s);
    // The pair must be exactly two characters, and this is checked before the text is looked at.
    // The three calls below get different messages, depending on which end is missing.
    EXPECT_EQ(ErrorMessage([] { Unwrap(u"x"_s, u"[]]"_s); }),
              u"Unwrap requires exactly two characters, but []] was provided"_s);
    EXPECT_EQ(ErrorMessage([] { Unwrap(u"x"_s, u"[]"_s); }), u"Cannot remove surrounding [] from \"x\""_s);
    EXPECT_EQ(ErrorMessage([] { Unwrap(u"x]"_s, u"[]"_s); }), u"Cannot remove leading [ from \"x]\""_s);
    EXPECT_EQ(ErrorMessage([] { Unwrap(u"[x"_s, u"[]"_s); }), u"Cannot remove trailing ] from \"[x\""_s);
    EXPECT_EQ(QuoteJsonString(u"\f\b\t\n\r\"\\\x01\x1F é"), uR"("\f\b\t\n\r\"\\\u0001\u001F é")"_s);
}

TEST(JsonSerializer, IndentedLayout)
{
    TJsonSerializer Writer;
    Writer.Indent = true;
    Writer.BeginObject();
    Writer.WriteString(u"Name"_s, u"A");
    Writer.BeginArray(u"Rows"_s);
    Writer.BeginObject();
    Writer.WriteInteger(u"N"_s, 1);
    Writer.EndObject();
    Writer.EndArray();
    Writer.EndObject();
    // Each level indents by two blanks and lines end in CR LF. "N" lies three levels deep, hence
    // its six blanks.
    EXPECT_EQ(Writer.Text(),
              u"{\r\n  \"Name\": \"A\",\r\n  \"Rows\": [\r\n    {\r\n      \"N\": 1\r\n    }\r\n"
              u"  ]\r\n}"_s);
}

TEST(JsonSerializer, CompactVariantsAndErrors)
{
    TJsonSerializer Writer;
    Writer.BeginObject();
    // Even without Indent a blank follows the colon, which ObjectToJson does not write. The
    // variant's type picks the form: the double is shortened to 0.3, and the bool becomes False.
    Writer.WriteVariant(u"I"_s, 3);
    Writer.WriteVariant(u"F"_s, 0.1 + 0.2);
    Writer.WriteVariant(u"S"_s, u"a\tb"_s);
    Writer.WriteVariant(u"B"_s, false);
    Writer.BeginObject();
    Writer.EndObject();
    Writer.EndObject();
    EXPECT_EQ(Writer.Text(), uR"({"I": 3,"F": 0.3,"S": "a\tb","B": False,{}})"_s);
    // The text was compared first, so these failing calls cannot disturb it. A type that is not
    // supported throws; even a short is not widened to int.
    EXPECT_EQ(ErrorMessage([&] { Writer.WriteVariant(u"D"_s, QDate(2024, 1, 31)); }),
              u"Unsupported variant type: 2024-01-31"_s);
    EXPECT_THROW(Writer.WriteVariant(u"Small"_s, QVariant::fromValue<short>(1)), Exception);
}

TEST(JsonSerializer, StreamOutputIsUtf8AndFlushedInPiecesWithoutLoss)
{
    // Counts the pieces the serializer hands to its stream.
    class TCountingBuffer : public QBuffer
    {
    public:
        int Writes = 0;

    protected:
        // QIODevice::write passes its data on to this virtual method, so counting here sees what
        // reaches the device.
        qint64 writeData(const char* Data, qint64 Size) override
        {
            ++Writes;
            return QBuffer::writeData(Data, Size);
        }
    } Buffer;
    Buffer.open(QIODevice::WriteOnly);
    {
        // The block ends before the buffer is examined. Writer is destroyed by then, so text it
        // had not yet passed on must have reached the stream.
        TJsonSerializer Writer;
        Writer.Stream = &Buffer;
        Writer.BeginArray(u"Rows"_s);
        for (int I = 0; I < 5000; ++I) {
            Writer.BeginObject();
            Writer.WriteString(u"T"_s, u"Æble nr. %1"_s.arg(I));
            Writer.EndObject();
        }
        Writer.EndArray();
        // With a stream set, the output goes there and Text stays empty.
        EXPECT_TRUE(Writer.Text().isEmpty());
    }
    EXPECT_GT(Buffer.Writes, 1);
    const QString Text = QString::fromUtf8(Buffer.data());
    EXPECT_TRUE(Text.startsWith(uR"("Rows": [{"T": "Æble nr. 0"},{"T": "Æble nr. 1"})"_s));
    EXPECT_TRUE(Text.endsWith(uR"({"T": "Æble nr. 4999"}])"_s));
    // Æ takes two bytes in UTF-8. Finding the word 5000 times shows that no piece was lost and no
    // character damaged where two pieces meet.
    EXPECT_EQ(Text.count(u"Æble"_s), 5000);
}

} // namespace

#include "JsonTest.moc"
