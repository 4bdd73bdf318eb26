/*
 * Turns a JSON scalar into a value of a property's own type and writes it. AssignJsonScalar sorts
 * out null, then TAssignment::Converted chooses a conversion by the property's type. Numbers are
 * read from FSource, whether they came as a bare token, as quoted text or as a Boolean, and go
 * through Parse, which does not depend on the locale. A value that does not fit ends in Refuse,
 * which raises.
 */
#include "foundation/JsonPropertyValue.h"

#include "Common/Trenqo/TrenqoFilers.h"
#include "foundation/Json.h"
#include "platform/rtl/Exceptions.h"

#include <QDateTime>
#include <QMetaEnum>
#include <QObject>
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Parses all of Text as a T; false for any other text, and for a value that T cannot hold.
template <class T>
bool Parse(QStringView Text, T& Out)
{
    QVarLengthArray<char, 32> Ascii(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        // Other characters must be refused before the cast: U+0131 cut to its low byte would be
        // 0x31, the digit 1.
        if (Text[I].unicode() >= 128)
            return false;
        Ascii[I] = char(Text[I].unicode());
    }
    const char* End = Ascii.data() + Ascii.size();
    const auto [Stop, Error] = std::from_chars(Ascii.data(), End, Out);
    // Stop must reach End, so "12ab" fails although 12 was read. from_chars also accepts "inf" and
    // "nan" for floating-point types, which isfinite turns away.
    if constexpr (std::is_floating_point_v<T>)
        return Error == std::errc() && Stop == End && std::isfinite(Out);
    else
        return Error == std::errc() && Stop == End;
}

// A whole number written in digits or in a floating-point form without a fraction.
template <class T>
bool ParseWhole(QStringView Text, T& Out)
{
    // Plain digits are tried first because a double holds just 53 bits and would round long
    // integers. The second way takes "1e3" as 1000 and "2.0" as 2, but refuses "2.5".
    if (Parse(Text, Out))
        return true;
    double Value = 0;
    // The bounds are powers of two, so that they are exact as doubles.
    constexpr double Below = std::is_signed_v<T> ? -0x1p63 : 0;
    constexpr double Above = std::is_signed_v<T> ? 0x1p63 : 0x1p64;
    // Above itself is excluded: 2^63 is one more than a qint64 holds, and the cast below is
    // undefined for a value out of range.
    if (!Parse(Text, Value) || Value != std::trunc(Value) || Value < Below || Value >= Above)
        return false;
    Out = T(Value);
    return true;
}

template <class T>
bool InRange(qint64 Value)
{
    return Value >= qint64(std::numeric_limits<T>::min()) && Value <= qint64(std::numeric_limits<T>::max());
}

// Whether Value fits an integer type; the 64-bit unsigned types are handled by the caller.
bool FitsInteger(int Type, qint64 Value)
{
    switch (Type) {
    case QMetaType::Int:
        return InRange<int>(Value);
    case QMetaType::UInt:
        return InRange<uint>(Value);
    case QMetaType::Short:
        return InRange<short>(Value);
    case QMetaType::UShort:
    case QMetaType::QChar:
        return InRange<ushort>(Value);
    case QMetaType::Char:
        return InRange<char>(Value);
    case QMetaType::SChar:
        return InRange<signed char>(Value);
    case QMetaType::UChar:
        return InRange<uchar>(Value);
    default:
        return true;
    }
}

bool IsIntegerType(int Type)
{
    switch (Type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool IsUnsigned64(int Type)
{
    // The width of ulong depends on the platform, so it counts as 64-bit by its size.
    return Type == QMetaType::ULongLong || (Type == QMetaType::ULong && sizeof(ulong) == 8);
}

// An ordinary enumeration takes declared values; a flag type takes any combination of declared
// bits. With flags 1, 2 and 4, Known is 7, so 5 passes, while 8 leaves a bit over and fails. The
// int range is checked first because valueToKey receives an int, and a cut value could match by
// accident.
bool IsEnumerator(const QMetaEnum& Enum, qint64 Value)
{
    if (!InRange<int>(Value))
        return false;
    if (!Enum.isFlag())
        return Enum.valueToKey(int(Value)) != nullptr;
    int Known = 0;
    for (int I = 0; I < Enum.keyCount(); ++I)
        Known |= Enum.value(I);
    return (Value & ~qint64(Known)) == 0;
}

// Holds references to the property and the scalar, and a view of the scalar's text, so both must
// outlive it. AssignJsonScalar uses it as a temporary within one statement.
class TAssignment
{
public:
    TAssignment(const QMetaProperty& Property, const TJsonScalar& Value)
        : FProperty(Property)
        , FValue(Value)
        , FSource(Source(Value))
    {
    }

    // The value in the property's own type.
    QVariant Converted() const;

private:
    static QStringView Source(const TJsonScalar& Value)
    {
        // A Boolean stands for a digit here, so that true assigned to an integer property gives 1.
        if (Value.Kind == TJsonScalar::Boolean)
            return Value.Flag ? u"1" : u"0";
        return Value.Kind == TJsonScalar::String ? QStringView(Value.Text) : Value.Token;
    }
    [[noreturn]] void Refuse() const;
    QVariant Typed(QVariant Value) const
    {
        // The callers have checked the range already; this step changes the type the variant
        // holds.
        Value.convert(FProperty.metaType());
        return Value;
    }
    QVariant Number(int Type) const;
    QVariant Whole(int Type) const;
    QVariant Moment(int Type) const;
    QVariant Raw() const;

    const QMetaProperty& FProperty;
    const TJsonScalar& FValue;
    QStringView FSource; // the text that numbers are read from
};

void TAssignment::Refuse() const
{
    QString Shown = FValue.Shown();
    // Keeps the message short when a long text was refused.
    if (Shown.size() > 40)
        Shown = Shown.first(40) + u"..."_s;
    throw EConvertError(
        u"Værdien %1 passer ikke til egenskaben %2"_s.arg(Shown, QLatin1StringView(FProperty.name())));
}

QVariant TAssignment::Converted() const
{
    const int Type = FProperty.metaType().id();
    // A variant property is handled first because it takes every kind of scalar, null included.
    if (Type == QMetaType::QVariant)
        return Raw();
    if (FProperty.isEnumType()) {
        qint64 Ordinal = 0;
        if (!ParseWhole(FSource, Ordinal) || !IsEnumerator(FProperty.enumerator(), Ordinal))
            Refuse();
        return int(Ordinal);
    }
    if (Type == QMetaType::QString) {
        // The reader collects number tokens loosely, so the token is checked here, then kept as
        // written: 1.50 stays "1.50" in a text property.
        if (FValue.Kind == TJsonScalar::Number)
            CheckJsonNumber(FValue.Token);
        return FValue.Shown();
    }
    if (Type == QMetaType::Bool) {
        qint64 Integer = 0;
        if (FValue.Kind == TJsonScalar::Boolean)
            return FValue.Flag;
        // Any whole number other than 0 counts as true, also when quoted. The words true and false
        // are tried after that, in any case.
        if (ParseWhole(FSource, Integer))
            return Integer != 0;
        if (FSource.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (FSource.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
        Refuse();
    }
    if (Type == QMetaType::Double || Type == QMetaType::Float)
        return Number(Type);
    if (IsIntegerType(Type))
        return Whole(Type);
    if (Type == QMetaType::QDateTime || Type == QMetaType::QDate)
        return Moment(Type);
    QVariant Result = Raw();
    if (!Result.convert(FProperty.metaType()))
        Refuse();
    return Result;
}

QVariant TAssignment::Number(int Type) const
{
    double Value = 0;
    if (!Parse(FSource, Value))
        Refuse();
    if (Type == QMetaType::Double)
        return Value;
    // Checked before narrowing: 1e39 is a valid double but beyond the range of float.
    if (std::fabs(Value) > double(std::numeric_limits<float>::max()))
        Refuse();
    return float(Value);
}

QVariant TAssignment::Whole(int Type) const
{
    // These types need their own path, since values from 2^63 upwards do not fit the qint64 used
    // below.
    if (IsUnsigned64(Type)) {
        quint64 Value = 0;
        if (!ParseWhole(FSource, Value))
            Refuse();
        return Typed(qulonglong{Value});
    }
    qint64 Value = 0;
    if (!ParseWhole(FSource, Value) || !FitsInteger(Type, Value))
        Refuse();
    if (Type == QMetaType::Int)
        return int(Value);
    return Typed(qlonglong{Value});
}

QVariant TAssignment::Moment(int Type) const
{
    QDateTime Result;
    if (FValue.Kind == TJsonScalar::Number) {
        double Days = 0;
        if (!Parse(FSource, Days))
            Refuse();
        Result = DaysToDateTime(Days);
        // An invalid result is accepted for the day number 0, and an empty string likewise leaves
        // Result null, so both can clear a date property.
        if (!Result.isValid() && Days != 0)
            Refuse();
    } else if (!FSource.isEmpty()) {
        QVariant Text(FSource.toString());
        if (!Text.convert(QMetaType::fromType<QDateTime>()) || !Text.toDateTime().isValid())
            Refuse();
        Result = Text.toDateTime();
    }
    // The year is checked after rounding, so that every date read is written back in a form
    // that reads again.
    if (Result.isValid() && (Result.date().year() < 1 || Result.date().year() > 9999))
        Refuse();
    return Type == QMetaType::QDate ? QVariant(Result.date()) : QVariant(Result);
}

// The value without a property's type: integer digits as a 64-bit integer, other numbers as
// doubles.
QVariant TAssignment::Raw() const
{
    switch (FValue.Kind) {
    case TJsonScalar::String:
        return FValue.Text;
    case TJsonScalar::Boolean:
        return FValue.Flag;
    case TJsonScalar::Number: {
        qint64 Integer = 0;
        // The spelling decides the type: 7 becomes a 64-bit integer and 7.0 a double. Digits too
        // long for a qint64 become a double as well.
        if (Parse(FSource, Integer))
            return qlonglong{Integer};
        double Value = 0;
        if (!Parse(FSource, Value))
            Refuse();
        return Value;
    }
    case TJsonScalar::Null:
        break;
    }
    return {};
}

} // namespace

QString TJsonScalar::Shown() const
{
    switch (Kind) {
    case String:
        return Text;
    case Number:
        return Token.toString();
    case Boolean:
        return Flag ? u"True"_s : u"False"_s;
    case Null:
        break;
    }
    return u"null"_s;
}

void CheckJsonNumber(QStringView Token)
{
    double Value = 0;
    if (!Parse(Token, Value))
        throw EConvertError(u"'%1' is not a valid floating point value"_s.arg(Token));
}

void AssignJsonScalar(const TJsonObject& Obj, const QMetaProperty& Property, const TJsonScalar& Value)
{
    if (Value.Kind == TJsonScalar::Null && Property.metaType().id() != QMetaType::QVariant)
        return;
    // The conversion is finished before Write is called, so a refused value leaves the property as
    // it was.
    Obj.Write(Property, TAssignment(Property, Value).Converted());
}
