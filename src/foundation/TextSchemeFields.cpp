/*
 * Converts the fields of text records between their characters and typed values. Reading takes a
 * view of the field's part of the line, trims it where the type allows and parses it; writing
 * builds the text and hands it to the base class to place. Integer and float fields share the
 * zero-padded output of WriteInteger. Field parameters are read from the scheme first, since the
 * number of decimals and the date format steer both directions.
 */
#include "foundation/TextSchemeFields.h"

#include "foundation/TextReaders.h"
#include "platform/rtl/DatePattern.h"

#include <QDate>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Text that is no number and a number outside Min to Max raise the same error, so callers choose
// the range by the type they return.
qint64 ParseInteger(QStringView Text, qint64 Min, qint64 Max)
{
    bool Ok = false;
    const qint64 Value = Text.toLongLong(&Ok);
    if (!Ok || Value < Min || Value > Max)
        throw EConvertError(u"Not an integer value: "_s + Text.toString());
    return Value;
}

long double PowerOfTen(int Decimals)
{
    long double Factor = 1;
    for (int I = 0; I < Decimals; ++I)
        Factor *= 10;
    return Factor;
}

} // namespace

// Rebuilds the number in plain C notation while checking its form, then lets the C locale convert
// it. With "." for groups and "," for decimals, "1.234,5" becomes "1234.5". Blanks are not
// skipped, so callers trim first.
bool TryParseLocaleFloat(QStringView Text, const QLocale& Locale, double& Value)
{
    const QString Decimal = Locale.decimalPoint();
    const QString Group = Locale.groupSeparator();
    QString Plain;
    Plain.reserve(Text.size());
    qsizetype I = 0;
    if (I < Text.size() && (Text[I] == QLatin1Char('-') || Text[I] == QLatin1Char('+')))
        Plain.append(Text[I++]);
    // Whole part: digits, with group separators only between complete groups of three.
    int Digits = 0;
    // Stays -1 until the first group separator and then counts the digits since the latest one.
    int GroupDigits = -1;
    while (I < Text.size()) {
        // isDigit also accepts digits of other scripts, which the C locale could not convert;
        // hence the limit to ASCII.
        if (Text[I].isDigit() && Text[I].unicode() < 128) {
            Plain.append(Text[I++]);
            ++Digits;
            if (GroupDigits >= 0)
                ++GroupDigits;
        } else if (!Group.isEmpty() && Text.sliced(I).startsWith(Group) && Digits > 0 &&
                   (GroupDigits < 0 ? Digits <= 3 : GroupDigits == 3)) {
            I += Group.size();
            GroupDigits = 0;
        } else {
            break;
        }
    }
    // The last group has to be complete as well: "12,34" ends with two digits and is refused
    // rather than read as 1234.
    if (GroupDigits >= 0 && GroupDigits != 3)
        return false;
    if (I < Text.size() && Text.sliced(I).startsWith(Decimal)) {
        I += Decimal.size();
        Plain.append(QLatin1Char('.'));
        while (I < Text.size() && Text[I].isDigit() && Text[I].unicode() < 128) {
            Plain.append(Text[I++]);
            ++Digits;
        }
    }
    // A sign or a decimal separator alone is no number.
    if (Digits == 0)
        return false;
    if (I < Text.size() && (Text[I] == QLatin1Char('e') || Text[I] == QLatin1Char('E'))) {
        Plain.append(QLatin1Char('e'));
        ++I;
        if (I < Text.size() && (Text[I] == QLatin1Char('-') || Text[I] == QLatin1Char('+')))
            Plain.append(Text[I++]);
        const qsizetype ExponentStart = I;
        while (I < Text.size() && Text[I].isDigit() && Text[I].unicode() < 128)
            Plain.append(Text[I++]);
        // An exponent letter needs at least one digit behind it, so "1e" and "1e+" fail.
        if (I == ExponentStart)
            return false;
    }
    // Whatever the steps above did not take, such as a unit or a second decimal separator, makes
    // the whole text invalid.
    if (I != Text.size())
        return false;
    bool Ok = false;
    Value = QLocale::c().toDouble(Plain, &Ok);
    return Ok;
}

QVariant TTextSchemeStringField::InternalGetValue() const
{
    return TrimRightControls(View()).toString();
}

void TTextSchemeStringField::InternalSetValue(const QVariant& Value)
{
    WriteText(Value.toString());
}

QVariant TTextSchemeIntegerField::InternalGetValue() const
{
    const QStringView Text = TrimmedView();
    // A blank field counts as 0, while other text that is no integer raises.
    if (Text.isEmpty())
        return 0;
    return int(ParseInteger(Text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TTextSchemeIntegerField::WriteInteger(qint64 Value)
{
    const QString Digits = QString::number(Value < 0 ? -Value : Value);
    // The sign takes one place of the field: at length 6, -42 is padded to 00042 and then becomes
    // -00042, while 42 becomes 000042. The zeros must be added before the sign, or they would
    // stand in front of it.
    const qsizetype Width = Value < 0 ? FLength - 1 : FLength;
    QString Text =
        Digits.size() < Width ? QString(Width - Digits.size(), QLatin1Char('0')) + Digits : Digits;
    if (Value < 0)
        Text.prepend(QLatin1Char('-'));
    WriteFitting(Text);
}

void TTextSchemeIntegerField::InternalSetValue(const QVariant& Value)
{
    bool Ok = false;
    const qint64 Number = Value.toLongLong(&Ok);
    if (!Ok)
        throw EConvertError(u"Not an integer value: "_s + Value.toString());
    WriteInteger(Number);
}

void TTextSchemeFloatField::ReadParameters(TTextReader& Reader)
{
    TTextSchemeIntegerField::ReadParameters(Reader);
    if (Reader.PeekChar() == ',') {
        Reader.ReadChar();
        // ReadInteger gives 0 when no digits follow the comma, which means no decimals.
        FDecimals = Reader.ReadInteger();
    }
}

QVariant TTextSchemeFloatField::InternalGetValue() const
{
    const QStringView Text = TrimmedView();
    if (Text.isEmpty())
        return 0;
    if (Scheme().HasImpliedDecimals()) {
        // Wide enough for amounts of ten digits and more, which a 32-bit integer cannot hold.
        const qint64 Digits =
            ParseInteger(Text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        // The text holds no decimal point: 0001234 with two decimals is 1234 / 100 = 12.34.
        return double(Digits / PowerOfTen(FDecimals));
    }
    double Value = 0;
    // Uses the default locale, so the same text can parse differently under other regional
    // settings.
    if (!TryParseLocaleFloat(Text, QLocale(), Value))
        throw EConvertError(u"Not a float value: "_s + Text.toString());
    return Value;
}

void TTextSchemeFloatField::InternalSetValue(const QVariant& Value)
{
    bool Ok = false;
    const double Number = Value.toDouble(&Ok);
    // NaN has to be stopped here, since it would pass the size comparison below and reach the
    // integer cast.
    if (!Ok || !std::isfinite(Number))
        throw EConvertError(u"Not a float value: "_s + Value.toString());
    // With two decimals 12.34 becomes 1234. In the default rounding mode halves go to the even
    // neighbour, so 0.125 gives 12, not 13.
    const long double Scaled = std::nearbyint(static_cast<long double>(Number) * PowerOfTen(FDecimals));
    // The limit lies just under the largest qint64, about 9.223e18; casting a larger value would
    // be undefined.
    if (std::fabs(Scaled) > 9.2e18L)
        throw Exception(u"Value %1 does not fit in %2 characters"_s.arg(Number).arg(FLength));
    WriteInteger(static_cast<qint64>(Scaled));
}

void TTextSchemeDateField::ReadParameters(TTextReader& Reader)
{
    TTextSchemeField::ReadParameters(Reader);
    if (Reader.PeekChar() == ',') {
        Reader.ReadChar();
        if (Reader.PeekChar() == '"')
            FDateFormat = QString::fromUtf8(Reader.ReadQuoted());
    }
    // Rebuilt on each call, also when the scheme names no format and FDateFormat keeps its earlier
    // value. For yyyymmdd the ends are 4, 6 and 8; case is ignored, so yyyyMMdd gives the same.
    FPartEnds.clear();
    for (qsizetype I = 1; I <= FDateFormat.size(); ++I) {
        if (I == FDateFormat.size() || FDateFormat[I].toLower() != FDateFormat[I - 1].toLower())
            FPartEnds.push_back(I);
    }
}

QVariant TTextSchemeDateField::InternalGetValue() const
{
    // Left untrimmed, because the parts are found by position: dropping a leading blank would
    // shift the characters against the format.
    const QStringView Text = View();
    if (TrimControls(Text).isEmpty())
        return 0;
    const QChar Separator = UserDateSeparator();
    if (Text.contains(Separator))
        return ParseDateByOrder(TrimControls(Text), FDateFormat, Separator);
    // Without separators the text is split where the letter of the format changes (yyyymmdd
    // splits 20240131 into 2024, 01 and 31); characters beyond the format are dropped.
    QStringView Parts[4];
    int Count = 0;
    qsizetype Start = 0;
    for (const qsizetype End : FPartEnds) {
        if (Start >= Text.size() || Count == 4)
            break;
        // The end is clipped to the text, so a short one gives fewer or shorter parts: 202401
        // under yyyymmdd gives just 2024 and 01.
        Parts[Count++] = Text.sliced(Start, std::min(End, Text.size()) - Start);
        Start = End;
    }
    return DateFromParts(Parts, Count, FDateFormat, Separator);
}

void TTextSchemeDateField::InternalSetValue(const QVariant& Value)
{
    const QDate Date =
        Value.metaType().id() == QMetaType::QDateTime ? Value.toDateTime().date() : Value.toDate();
    // A value that yields no date, a null one included, empties the field instead of raising.
    if (!Date.isValid()) {
        Clear();
        return;
    }
    WriteFitting(FormatDatePattern(Date, FDateFormat, UserDateSeparator()));
}
