/*
 * Turns remote calls and their results into text and back. A caller builds a request with
 * BuildRemoteCall and FormatRemoteRequest, and the server takes it apart with ParseRemoteRequest;
 * the answer goes back through EncodeRemoteResponse and is read by ParseRemoteResponse. Requests
 * and responses escape differently: arguments are quoted with backslash escapes, while a response
 * only has its backslashes doubled. Malformed text raises Exception on either side.
 */
#include "foundation/Remoting.h"

#include "foundation/utils/Utility.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QChar Backslash = u'\\';
constexpr QChar Quote = u'"';

[[noreturn]] void RaiseInvalidRequest(const QString& Text)
{
    throw Exception(u"Invalid request: "_s + Text);
}

// Undoes backslash escapes: "\x" stands for x.
QString Unescape(QStringView Text)
{
    QString Result;
    Result.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        // A backslash at the very end has nothing to escape and is kept as itself.
        if (Text[I] == Backslash && I + 1 < Text.size())
            ++I;
        Result.append(Text[I]);
    }
    return Result;
}

// Splits the argument list of a request: quoted items separated by commas; an item left
// empty between two commas is an empty argument.
QStringList SplitArguments(QStringView Text, const QString& Request)
{
    QStringList Arguments;
    // No text means no arguments, whereas a single comma means two empty ones: one is added before
    // the comma and one after it.
    if (Text.isEmpty())
        return Arguments;
    qsizetype I = 0;
    for (;;) {
        if (I < Text.size() && Text[I] == Quote) {
            const qsizetype Start = ++I;
            // A backslash is stepped over together with the character it escapes, so an escaped
            // quote does not end the item. The step of 2 can land beyond the end, which is why the
            // next check uses >= and not ==.
            while (I < Text.size() && Text[I] != Quote)
                I += Text[I] == Backslash ? 2 : 1;
            if (I >= Text.size())
                RaiseInvalidRequest(Request);
            Arguments << Unescape(Text.sliced(Start, I - Start));
            ++I;
        } else {
            Arguments << QString();
        }
        if (I == Text.size())
            return Arguments;
        // Also reached by an unquoted item: abc first counts as an empty argument, then fails here
        // because a is no comma.
        if (Text[I] != u',')
            RaiseInvalidRequest(Request);
        ++I;
    }
}

[[noreturn]] void RaiseInvalidResponse(const QString& Text)
{
    throw Exception(u"Invalid response: "_s + Text);
}

} // namespace

QString EncodeArgument(const QString& Value)
{
    QString Result;
    Result.reserve(Value.size() + 2);
    Result.append(Quote);
    for (QChar C : Value) {
        if (C == Backslash || C == Quote)
            Result.append(Backslash);
        Result.append(C);
    }
    Result.append(Quote);
    return Result;
}

void BuildRemoteCall(TRemoteCall& Call, const QString& Method, const QStringList& Args)
{
    QStringList Encoded;
    Encoded.reserve(Args.size());
    for (const QString& Arg : Args)
        Encoded << EncodeArgument(Arg);
    Call.Method = Method;
    Call.Arguments = JoinQuotedValues(Encoded);
}

QByteArray FormatRemoteRequest(const TRemoteCall& Call)
{
    return (Call.Method + QLatin1Char('(') + QuoteValue(Call.Arguments) + QLatin1Char(')')).toUtf8();
}

TRemoteRequest ParseRemoteRequest(const QByteArray& Text)
{
    const QString Request = QString::fromUtf8(Text);
    const qsizetype Open = Request.indexOf(QLatin1Char('('));
    // Open is -1 without a parenthesis and 0 without a method name; both are refused.
    if (Open < 1 || !Request.endsWith(QLatin1Char(')')))
        RaiseInvalidRequest(Request);
    TRemoteRequest Result;
    Result.Method = Request.left(Open);
    // Takes what lies between the first opening and the last closing parenthesis, so parentheses
    // inside arguments do no harm. For Open("a") the size is 9 and Open is 4, which gives 3
    // characters from position 5: the quoted a.
    Result.Arguments =
        SplitArguments(QStringView(Request).sliced(Open + 1, Request.size() - Open - 2), Request);
    return Result;
}

QByteArray EncodeResponseText(const QString& Text)
{
    QString Escaped = Text;
    Escaped.replace(Backslash, "\\\\"_L1);
    return Escaped.toUtf8();
}

QString DecodeResponseText(const QByteArray& Text)
{
    // Only what EncodeResponseText doubled is undone: a lone backslash is the text's own.
    QString Decoded = QString::fromUtf8(Text);
    Decoded.replace("\\\\"_L1, "\\"_L1);
    return Decoded;
}

TRemoteResult ParseRemoteResponse(const QByteArray& Text)
{
    if (Text.isEmpty())
        RaiseInvalidResponse(u"(empty)"_s);
    const QString Decoded = DecodeResponseText(Text);
    // The first semicolon divides code and text, so the text may hold more of them.
    const qsizetype Separator = Decoded.indexOf(QLatin1Char(';'));
    if (Separator < 0)
        RaiseInvalidResponse(Decoded);
    bool IsNumber = false;
    const QStringView CodeText = QStringView(Decoded).left(Separator);
    TRemoteResult Result;
    // Only plain decimal digits, with an optional minus: no blanks, no plus, no hex.
    if (!CodeText.isEmpty() && (CodeText[0].isDigit() || CodeText[0] == u'-'))
        Result.Code = CodeText.toInt(&IsNumber);
    // Still false when the check above skipped the conversion; toInt also clears it for a lone
    // minus, for 12a and for a number outside the range of int.
    if (!IsNumber)
        RaiseInvalidResponse(Decoded);
    (Result.Code == 0 ? Result.Value : Result.ErrorText) = Decoded.mid(Separator + 1);
    return Result;
}

void SetRemoteValue(const QString& Value, TRemoteResult& Result)
{
    Result.Code = 0;
    Result.Value = Value;
}

// Code must not be 0, or FormatRemoteResponse would send Value instead of this text.
void SetRemoteError(const Exception& Error, int Code, TRemoteResult& Result)
{
    Result.Code = Code;
    Result.ErrorText = Error.Message();
}

QString FormatRemoteResponse(const TRemoteResult& Result)
{
    return QString::number(Result.Code) + QLatin1Char(';') +
           (Result.Code != 0 ? Result.ErrorText : Result.Value);
}

namespace {

// The longest start of Text whose encoded form takes at most Budget bytes; characters are
// never split.
QString EncodedPrefix(const QString& Text, qsizetype Budget)
{
    qsizetype Used = 0;
    qsizetype End = 0;
    while (End < Text.size()) {
        // A surrogate pair is measured and taken as one step, because half of it has no UTF-8
        // form.
        const qsizetype Step = Text[End].isHighSurrogate() && End + 1 < Text.size() ? 2 : 1;
        Used += EncodeResponseText(Text.mid(End, Step)).size();
        // With a budget of 3, the text a\b costs 1 byte, then 2 for the doubled backslash; b would
        // make 4, so two characters are kept. A negative budget keeps none.
        if (Used > Budget)
            break;
        End += Step;
    }
    return Text.left(End);
}

} // namespace

QByteArray EncodeRemoteResponse(const TRemoteResult& Result, qsizetype MaxSize)
{
    QByteArray Encoded = EncodeResponseText(FormatRemoteResponse(Result));
    if (Encoded.size() <= MaxSize)
        return Encoded;
    TRemoteResult Error = Result;
    // A value is not cut, since the receiver could not tell it from a whole one. It becomes an
    // error with code 1, which may itself still be too long and then goes on to be cut below.
    if (Result.Code == 0) {
        SetRemoteError(Exception(u"The response of %1 bytes is too long for a pipe (at most %2 bytes)"_s.arg(
                           QString::number(Encoded.size()), QString::number(MaxSize))),
                       1, Error);
        Encoded = EncodeResponseText(FormatRemoteResponse(Error));
        if (Encoded.size() <= MaxSize)
            return Encoded;
    }
    const QString Ellipsis = u"…"_s;
    // The bytes needed besides the kept text: code, semicolon and ellipsis. For code 1 that is 1 +
    // 1 + 3 = 5, so a MaxSize of 100 leaves 95. MaxSize must be at least this frame for the result
    // to fit.
    const qsizetype Frame = EncodeResponseText(FormatRemoteResponse({{}, Ellipsis, Error.Code})).size();
    SetRemoteError(Exception(EncodedPrefix(Error.ErrorText, MaxSize - Frame) + Ellipsis), Error.Code, Error);
    return EncodeResponseText(FormatRemoteResponse(Error));
}
