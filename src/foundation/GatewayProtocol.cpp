/*
 * Turns the bytes of a request into a method name with arguments, and results into answer bytes.
 * DecodeRequestText makes the text, and ParseRequest cuts out the arguments, splits them with
 * SplitCommaText and only then decodes each with DecodeArgument, so an escaped comma or quote
 * cannot split an argument. In the other direction, the record writers build JSON text by
 * appending to one string, and FormatGatewayAnswer adds the code and checks the size. No state is
 * kept between calls.
 */
#include "foundation/GatewayProtocol.h"

#include "foundation/Json.h"
#include "foundation/utils/Utility.h"
#include "platform/pipes/PipeIO.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Codes 0 to 32 all count, so tabs and line breaks separate items as well as spaces.
bool IsBlank(QChar C)
{
    return C.unicode() <= u' ';
}

int HexValue(QChar C)
{
    if (C >= u'0' && C <= u'9')
        return C.unicode() - u'0';
    if (C >= u'a' && C <= u'f')
        return C.unicode() - u'a' + 10;
    if (C >= u'A' && C <= u'F')
        return C.unicode() - u'A' + 10;
    return -1;
}

// Undoes the doubled quotes of a quoted item that starts at Pos; Pos ends after its closing
// quote (at the end when there is none).
QString ReadQuoted(QStringView Text, qsizetype& Pos)
{
    QString Item;
    ++Pos;
    while (Pos < Text.size()) {
        if (Text[Pos] == u'"') {
            // Two quotes in a row are one quote of the text: for "a""b" the loop takes a, adds one
            // quote, steps over both, takes b and stops at the last quote.
            if (Pos + 1 < Text.size() && Text[Pos + 1] == u'"') {
                Item.append(u'"');
                Pos += 2;
                continue;
            }
            ++Pos;
            return Item;
        }
        Item.append(Text[Pos++]);
    }
    return Item;
}

QString NumberText(double Value)
{
    // JSON has no words for these; a price that is none of them reads as 0.
    return FloatToStr(std::isfinite(Value) ? Value : 0.0, QLocale::c());
}

// Name is written unescaped, so it must hold no quote, backslash or control character.
void AppendName(QString& Out, QStringView Name)
{
    Out += u'"';
    Out += Name;
    Out += u"\":";
}

void AppendMember(QString& Out, QStringView Name, const QString& Value)
{
    AppendName(Out, Name);
    Out += QuoteJsonString(Value);
    Out += u',';
}

void AppendMember(QString& Out, QStringView Name, double Value)
{
    AppendName(Out, Name);
    Out += NumberText(Value);
    Out += u',';
}

// Write must end each member with a comma, as AppendMember does: the last one is overwritten by
// the closing brace. The comma after the last record is chopped off; with no records Out is still
// just "[", nothing is chopped and the result is "[]".
template <class TRecord, class TWrite>
QString ArrayToJson(const std::vector<TRecord>& Records, TWrite Write)
{
    QString Out(QLatin1Char('['));
    for (const TRecord& Record : Records) {
        Out += u'{';
        Write(Out, Record);
        Out.back() = u'}';
        Out += u',';
    }
    if (Out.size() > 1)
        Out.chop(1);
    Out += u']';
    return Out;
}

// Accepts a number or a text holding one with a decimal point, such as "12.50". A missing or null
// member counts as 0, but an empty text, a boolean, an array or an object raises.
double NumberOf(const QJsonValue& Value)
{
    if (Value.isDouble())
        return Value.toDouble();
    if (Value.isString()) {
        bool Ok = false;
        const double Number = QLocale::c().toDouble(Value.toString().trimmed(), &Ok);
        if (Ok)
            return Number;
    }
    if (Value.isUndefined() || Value.isNull())
        return 0;
    throw EInstrumentationException(u"Invalid number in the shopping items"_s);
}

// A number is accepted where text is expected, so a shop may send a product number unquoted. Null,
// missing and other kinds of value give an empty text.
QString TextOf(const QJsonValue& Value)
{
    if (Value.isDouble())
        return FloatToStr(Value.toDouble(), QLocale::c());
    return Value.toString();
}

} // namespace

// The text a b,"c,d", gives four items: a, b, c,d and an empty one for the comma at the end.
QStringList SplitCommaText(QStringView Text)
{
    QStringList Items;
    qsizetype Pos = 0;
    auto SkipBlanks = [&Text, &Pos] {
        while (Pos < Text.size() && IsBlank(Text[Pos]))
            ++Pos;
    };
    SkipBlanks();
    while (Pos < Text.size()) {
        if (Text[Pos] == u'"') {
            Items << ReadQuoted(Text, Pos);
        } else {
            const qsizetype Start = Pos;
            // At a comma this loop does not move and the item is empty, so a,,b gives a, an empty
            // item and b. The comma step below then moves Pos on, which keeps the outer loop from
            // standing still.
            while (Pos < Text.size() && !IsBlank(Text[Pos]) && Text[Pos] != u',')
                ++Pos;
            Items << Text.sliced(Start, Pos - Start).toString();
        }
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == u',') {
            // A comma at the very end still closes an item: an empty one follows it.
            if (Pos + 1 == Text.size())
                Items << QString();
            ++Pos;
            SkipBlanks();
        }
    }
    return Items;
}

QString DecodeArgument(QStringView Argument)
{
    if (!Argument.contains(u'%'))
        return Argument.toString();
    QByteArray Bytes;
    qsizetype Literal = 0;
    for (qsizetype I = 0; I < Argument.size(); ++I) {
        if (Argument[I] != u'%' || I + 2 >= Argument.size())
            continue;
        const int High = HexValue(Argument[I + 1]);
        const int Low = HexValue(Argument[I + 2]);
        if (High < 0 || Low < 0)
            throw EConvertError(Format(u"'%s' is not a valid hexadecimal value", Argument.mid(I + 1, 2)));
        // Literal is the start of the text not copied yet. For "a%2Cb" this copies a, the next
        // line adds 2 * 16 + 12 = 44, a comma, and Literal becomes 4, so b is copied after the
        // loop.
        Bytes += Argument.sliced(Literal, I - Literal).toUtf8();
        Bytes += char(High * 16 + Low);
        I += 2;
        Literal = I + 1;
    }
    Bytes += Argument.sliced(Literal).toUtf8();
    // Decoding waits until all bytes are gathered, because one character can span several escapes:
    // %C3%B8 is the single letter ø.
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Decoded = Utf8.decode(Bytes);
    // Escaped bytes that are no UTF-8 come from a Windows program: its code page.
    return Utf8.hasError() ? UrlDecode(Argument) : Decoded;
}

QString DecodeRequestText(const QByteArray& Bytes)
{
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Decoded = Utf8.decode(Bytes);
    // One malformed sequence makes the whole request be read as Windows-1252; the two encodings
    // are not mixed within a text.
    return Utf8.hasError() ? AnsiToString(Bytes) : Decoded;
}

TGatewayRequest ParseRequest(const QString& Request)
{
    // Splitting takes a NUL for a blank, so "Ping(a\0b)" would be served as "Ping(a)".
    if (Request.contains(QChar(0)))
        throw EInstrumentationException(u"A request may not hold a NUL character"_s);
    TGatewayRequest Parsed;
    const qsizetype Open = Request.indexOf(u'(');
    if (Open < 0) {
        Parsed.Method = Request;
        return Parsed;
    }
    // Taking the last ")" lets arguments hold parentheses: "Find(a(b),c)" gives a(b) and c. Text
    // after it is dropped.
    const qsizetype Close = Request.lastIndexOf(u')');
    // lastIndexOf gives -1 when there is no ")", so this one test catches both a missing and a
    // misplaced one. "Ping()" passes and has no arguments.
    if (Close <= Open)
        throw EInstrumentationException(Format(u"Parenthesis mismatch in \"%s\"", Request));
    Parsed.Method = Request.first(Open);
    for (const QString& Item : SplitCommaText(QStringView(Request).sliced(Open + 1, Close - Open - 1)))
        Parsed.Arguments << DecodeArgument(Item);
    return Parsed;
}

TShoppingItemCollection ReadShoppingItems(const QString& Json)
{
    QJsonParseError Error;
    const QJsonDocument Document = QJsonDocument::fromJson(Json.toUtf8(), &Error);
    if (Error.error != QJsonParseError::NoError)
        throw EInstrumentationException(
            u"Invalid JSON at %1: %2"_s.arg(Error.offset).arg(Error.errorString()));
    if (!Document.isArray())
        throw EInstrumentationException(u"The shopping items are not a JSON array"_s);
    TShoppingItemCollection Items;
    // One bad item raises out of the loop, so the caller gets either the complete list or none of
    // it.
    for (const QJsonValue& Value : Document.array()) {
        if (!Value.isObject())
            throw EInstrumentationException(u"A shopping item is not a JSON object"_s);
        const QJsonObject Item = Value.toObject();
        // The values are assigned by position and must follow the order of the fields in
        // TShoppingItem. A member the object lacks reads as undefined, which the two helpers turn
        // into an empty text or 0.
        Items.push_back({TextOf(Item[u"Number"_s]), TextOf(Item[u"Text"_s]), NumberOf(Item[u"Price"_s]),
                         NumberOf(Item[u"Quantity"_s])});
    }
    return Items;
}

QString ProductsToJson(const std::vector<TProductDto>& Products)
{
    // The order of these calls is the order of the members in the JSON, so a new member goes in at
    // its place by name.
    return ArrayToJson(Products, [](QString& Out, const TProductDto& Product) {
        AppendMember(Out, u"EanNumber", Product.EanNumber);
        AppendMember(Out, u"ImageUrl", Product.ImageUrl);
        AppendMember(Out, u"Price", Product.Price);
        AppendMember(Out, u"Text", Product.Text);
    });
}

QString ArticlesToJson(const std::vector<TArticleDto>& Articles)
{
    return ArrayToJson(Articles, [](QString& Out, const TArticleDto& Article) {
        AppendMember(Out, u"DeepLinkUrl", Article.DeepLinkUrl);
        AppendMember(Out, u"EanNumber", Article.EanNumber);
        AppendMember(Out, u"ImageUrl", Article.ImageUrl);
        AppendMember(Out, u"Price", Article.Price);
        AppendMember(Out, u"SupplierName", Article.SupplierName);
        AppendMember(Out, u"SupplierNumber", Article.SupplierNumber);
        AppendMember(Out, u"Text", Article.Text);
    });
}

QByteArray FormatGatewayAnswer(int Code, const QString& Text)
{
    QByteArray Answer = QByteArray::number(Code) + ';' + Text.toUtf8();
    // The limit is compared with the encoded bytes, not the characters, since a letter such as ø
    // takes two bytes in UTF-8.
    if (Answer.size() <= MaxPipeMessageSize)
        return Answer;
    // The code is 1 here whatever Code was, so a result that does not fit reaches the client as an
    // error and is not cut short.
    return "1;" + Format(u"The answer of %d bytes is too large for one message (at most %d bytes)",
                         Answer.size(), MaxPipeMessageSize)
                      .toUtf8();
}
