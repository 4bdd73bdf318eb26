/*
 * Writes objects as JSON text and offers small helpers for quoting and wrapping strings. There are
 * two forms: QuoteJsonString escapes as standard JSON does, while the object writer uses a compact
 * form that a strict JSON parser may refuse, with its own string rules, True and False in capitals
 * and dates as day numbers. AppendObject and AppendValue call each other for nested objects and
 * append to the same string. SaveObjectToJsonStream converts the finished text to ANSI before
 * writing it.
 */
#include "foundation/Json.h"

#include "Common/Trenqo/TrenqoFilers.h"
#include "foundation/JsonProperties.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QIODevice>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

void AppendObject(QString& Out, const TJsonObject& Obj);

void AppendEscapedQuotes(QString& Out, QStringView S)
{
    for (QChar C : S) {
        if (C == QLatin1Char('"'))
            Out.append(QLatin1Char('\\'));
        Out.append(C);
    }
}

// The compact form escapes only the double quote. A backslash right before the closing quote
// would escape that quote, so a text's trailing backslashes follow the closing quote, where
// the reader takes them back: C:\temp\ is written "C:\temp"\.
void AppendCompactString(QString& Out, QStringView S)
{
    // End is where the trailing backslashes begin. A text of nothing but backslashes brings it to
    // 0, which gives an empty pair of quotes followed by all of them.
    qsizetype End = S.size();
    while (End > 0 && S[End - 1] == QLatin1Char('\\'))
        --End;
    Out.append(QLatin1Char('"'));
    AppendEscapedQuotes(Out, S.first(End));
    Out.append(QLatin1Char('"'));
    Out.append(S.sliced(End));
}

void AppendJsonString(QString& Result, QStringView S)
{
    Result.append(QLatin1Char('"'));
    for (QChar C : S) {
        switch (C.unicode()) {
        case '\f':
            Result.append(u"\\f");
            break;
        case '\b':
            Result.append(u"\\b");
            break;
        case '\t':
            Result.append(u"\\t");
            break;
        case '\n':
            Result.append(u"\\n");
            break;
        case '\r':
            Result.append(u"\\r");
            break;
        case '"':
            Result.append(u"\\\"");
            break;
        case '\\':
            Result.append(u"\\\\");
            break;
        default:
            if (C.unicode() < 32)
                Result.append(u"\\u"_s + u"%1"_s.arg(C.unicode(), 4, 16, QLatin1Char('0')).toUpper());
            else
                Result.append(C);
        }
    }
    Result.append(QLatin1Char('"'));
}

// False when the value is left out (an object-valued property that holds no object).
bool AppendValue(QString& Out, const QVariant& Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::UnknownType:
        Out += u"null"_s;
        return true;
    case QMetaType::QString:
        AppendCompactString(Out, Value.toString());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        Out += FloatToStr(Value.toDouble(), QLocale::c());
        return true;
    case QMetaType::Bool:
        Out += Value.toBool() ? u"True"_s : u"False"_s;
        return true;
    case QMetaType::QChar:
        // A single character is written as its code, so A becomes 65 without quotes.
        Out += QString::number(Value.toChar().unicode());
        return true;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A date that was never set is day 0, which reads back unset.
        Out += FloatToStr(DateTimeToDays(Value.toDateTime()), QLocale::c());
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        Out += Value.toString();
        return true;
    case QMetaType::QVariant:
        // A variant held inside a variant is unwrapped first, so that the value within decides the
        // form.
        return AppendValue(Out, Value.value<QVariant>());
    case QMetaType::QVariantList: {
        Out += QLatin1Char('[');
        bool First = true;
        for (const QVariant& Item : Value.toList()) {
            // Mark is taken before the comma, so dropping an item removes its comma too. First
            // stays true until an item has really been written, so the list cannot begin with a
            // comma.
            const qsizetype Mark = Out.size();
            if (!First)
                Out += QLatin1Char(',');
            if (AppendValue(Out, Item))
                First = false;
            else
                Out.truncate(Mark);
        }
        Out += QLatin1Char(']');
        return true;
    }
    default:
        break;
    }
    // Pointers to objects are told by their flags, since each class has a type of its own that the
    // cases above cannot list.
    if (Value.metaType().flags() & (QMetaType::PointerToQObject | QMetaType::PointerToGadget)) {
        const TJsonObject Child = TJsonObject::Of(Value);
        if (!Child)
            return false;
        AppendObject(Out, Child);
        return true;
    }
    // Other types are written as quoted text when they convert to it; the rest are left out, with
    // nothing appended yet.
    if (!Value.canConvert<QString>())
        return false;
    AppendCompactString(Out, Value.toString());
    return true;
}

void AppendObject(QString& Out, const TJsonObject& Obj)
{
    const TJsonPropertyTable& Table = JsonPropertiesOf(Obj.MetaObject());
    Out += QLatin1Char('{');
    bool First = true;
    for (size_t I = 0; I < Table.Sorted.size(); ++I) {
        const QMetaProperty& Property = Table.Sorted[I];
        QVariant Value = Obj.Read(Property);
        // Makes an enum value go out as its number; otherwise it would reach AppendValue under its
        // own type and miss the integer cases.
        if (Property.isEnumType())
            Value = Value.toInt();
        const qsizetype Mark = Out.size();
        if (!First)
            Out += QLatin1Char(',');
        // Names runs parallel to Sorted, and its entry is written as it stands, directly before
        // the value, so it must already hold the quotes and the colon. When the value is left out,
        // the truncation below takes back the name as well as the comma.
        Out += Table.Names[I];
        if (AppendValue(Out, Value))
            First = false;
        else
            Out.truncate(Mark);
    }
    Out += QLatin1Char('}');
}

} // namespace

QString EscapeQuotes(QStringView S)
{
    QString Result;
    Result.reserve(S.size());
    AppendEscapedQuotes(Result, S);
    return Result;
}

QString JoinStrings(const QStringList& List)
{
    return List.join(QLatin1Char(','));
}

QString Wrap(const QString& S, const QString& Pair)
{
    // Only the first two characters of a longer Pair are used, whereas Unwrap insists on exactly
    // two.
    if (Pair.size() < 2)
        throw Exception(u"Wrap requires two characters"_s);
    return Pair[0] + S + Pair[1];
}

QString Unwrap(const QString& S, const QString& Pair)
{
    if (Pair.size() != 2)
        throw Exception(u"Unwrap requires exactly two characters, but %1 was provided"_s.arg(Pair));
    // Checked before the ends are compared: with a pair of equal characters, a lone quote would
    // otherwise count as both the leading and the trailing one.
    if (S.size() < 2)
        throw Exception(u"Cannot remove surrounding %1 from \"%2\""_s.arg(Pair, S));
    if (S.front() != Pair[0])
        throw Exception(u"Cannot remove leading %1 from \"%2\""_s.arg(Pair[0]).arg(S));
    if (S.back() != Pair[1])
        throw Exception(u"Cannot remove trailing %1 from \"%2\""_s.arg(Pair[1]).arg(S));
    return S.mid(1, S.size() - 2);
}

QString QuoteJsonString(QStringView S)
{
    QString Result;
    Result.reserve(S.size() + 2);
    AppendJsonString(Result, S);
    return Result;
}

QString ObjectToJson(TJsonObject Obj)
{
    QString Out;
    AppendObject(Out, Obj);
    return Out;
}

void AppendObjectToJson(QString& Out, TJsonObject Obj)
{
    AppendObject(Out, Obj);
}

void SaveObjectToJsonStream(TJsonObject Obj, QIODevice* Stream)
{
    const QByteArray Bytes = StringToAnsi(ObjectToJson(Obj));
    // write returns -1 on failure and may take fewer bytes than given; both differ from the size
    // and raise. The stream must be open for writing, and it is not closed here.
    if (Stream->write(Bytes) != Bytes.size())
        throw Exception(u"Error writing JSON: "_s + Stream->errorString());
}
