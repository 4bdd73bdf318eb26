/*
 * Turns numbers into text by way of their decimal digits rather than by scaling the double.
 * ToDecimal takes the digits, RoundDigits cuts them to the decimals a pattern allows, and Layout
 * sets them out with separators and padding. FormatFloat drives these steps, while FormatFixed and
 * the f and n directives just build a pattern for it. FormatGeneral needs no RoundDigits, since
 * ToDecimal already rounds to the wanted number of digits. FormatArgs reads each directive, has
 * ArgText match it with an argument and pads the result.
 */
#include "platform/rtl/Format.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// |Value| = 0.Digits x 10^Exponent; Digits holds no trailing zeros and is empty for zero.
struct TDecimal
{
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Gives zero a single form, empty Digits with Exponent 0, by which Sign, FormatFloat and
// FormatGeneral recognise it.
void StripTrailingZeros(TDecimal& D)
{
    while (!D.Digits.empty() && D.Digits.back() == '0')
        D.Digits.pop_back();
    if (D.Digits.empty())
        D.Exponent = 0;
}

// The value correctly rounded to Significant decimal digits.
TDecimal ToDecimal(long double Value, int Significant)
{
    TDecimal D;
    D.Negative = std::signbit(Value);
    // std::to_chars, unlike the C library's printf family, writes the same text whatever locale
    // the process runs under (Qt sets LC_NUMERIC from the environment: a comma on Danish systems).
    char Buffer[64];
    // Value must be finite: the text of an infinity or a NaN has no exponent part for the loop
    // below to stop at. The precision counts the digits behind the point, hence one less than
    // Significant.
    const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, std::fabs(Value),
                                   std::chars_format::scientific, Significant - 1)
                         .ptr;
    const char* C = Buffer;
    for (; *C != 'e'; ++C) {
        if (*C != '.')
            D.Digits.push_back(*C);
    }
    int Exponent = 0;
    // std::from_chars accepts a minus sign but no plus sign, so a "+" is stepped over.
    std::from_chars(C + 1 + (C[1] == '+'), End, Exponent);
    // The text has one digit before its point, TDecimal has none, so the exponent grows by one:
    // 0.125 is written 1.25e-01 and becomes Digits "125" with Exponent 0.
    D.Exponent = Exponent + 1;
    StripTrailingZeros(D);
    return D;
}

// Keeps the first Keep digits, rounding half away from zero on the digits themselves.
void RoundDigits(TDecimal& D, int Keep)
{
    if (Keep >= static_cast<int>(D.Digits.size()))
        return;
    // The value is then less than a tenth of the last place kept, so it is zero without looking at
    // a digit: 0.0004 has Exponent -3, and two decimals give Keep -1.
    if (Keep < 0) {
        D.Digits.clear();
        StripTrailingZeros(D);
        return;
    }
    const bool Up = D.Digits[Keep] >= '5';
    D.Digits.resize(Keep);
    if (Up) {
        // A carry turns trailing nines into zeros, which Digits does not store, so they are
        // dropped and the digit before them goes up: "1996" cut to 3 becomes "2" with the same
        // Exponent.
        while (!D.Digits.empty() && D.Digits.back() == '9')
            D.Digits.pop_back();
        // The carry ran past the first digit, or none was kept. 9.996 at two decimals becomes "1"
        // with Exponent 2, which is 10; 0.005 becomes "1" with Exponent -1, which is 0.01.
        if (D.Digits.empty()) {
            D.Digits.assign(1, '1');
            ++D.Exponent;
        } else {
            ++D.Digits.back();
        }
    }
    StripTrailingZeros(D);
}

QString SpecialText(double Value)
{
    // NaN is tested first, because its comparison with 0 is false and would yield "INF".
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString Sign(const TDecimal& D)
{
    return D.Negative && !D.Digits.empty() ? QStringLiteral("-") : QString();
}

// Positions count from the decimal point of 0.Digits, and those outside Digits read as zeros. So
// 0.05 (Digits "5", Exponent -1) gives the fraction "05" from -1 to 1, and 1200 (Digits "12",
// Exponent 4) gives "1200" from 0 to 4.
QString DigitsFrom(const TDecimal& D, int From, int To)
{
    QString Result;
    for (int I = From; I < To; ++I)
        Result.append(I >= 0 && I < static_cast<int>(D.Digits.size()) ? QLatin1Char(D.Digits[I])
                                                                      : QLatin1Char('0'));
    return Result;
}

// One section of a pattern. MinInteger and MinDecimals are the places filled with zeros when the
// value has no digit there; MaxDecimals is where the value is rounded.
struct TPattern
{
    QString Prefix;
    QString Suffix;
    int MinInteger = 0;
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Thousands = false;
};

TPattern ParsePattern(QStringView Text)
{
    TPattern P;
    // Without a digit place First stays at the end of the text, and all literal characters go to
    // Prefix.
    qsizetype First = Text.size();
    for (qsizetype I = 0; I < Text.size() && First == Text.size(); ++I) {
        if (Text[I] == QLatin1Char('0') || Text[I] == QLatin1Char('#'))
            First = I;
    }
    bool InFraction = false;
    bool SeenZero = false;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == QLatin1Char(',')) {
            P.Thousands = true;
        } else if (C == QLatin1Char('.') && !InFraction) {
            InFraction = true;
        } else if (C == QLatin1Char('0') || C == QLatin1Char('#')) {
            if (InFraction) {
                ++P.MaxDecimals;
                // A "0" makes the "#" places before it in the fraction compulsory too: "0.0#"
                // gives 1 to 2 decimals, "0.#0" exactly 2.
                if (C == QLatin1Char('0'))
                    P.MinDecimals = P.MaxDecimals;
            } else if (C == QLatin1Char('0') || SeenZero) {
                SeenZero = true;
                ++P.MinInteger;
            }
        } else {
            (I < First ? P.Prefix : P.Suffix).append(C);
        }
    }
    return P;
}

// A separator goes wherever the digits still to come are a multiple of three: "1234567" is split
// before the 2 and before the 5.
QString Group(const QString& Digits, const QString& Separator)
{
    QString Result;
    for (qsizetype I = 0; I < Digits.size(); ++I) {
        if (I > 0 && (Digits.size() - I) % 3 == 0)
            Result.append(Separator);
        Result.append(Digits[I]);
    }
    return Result;
}

// Integer and fraction digits of D under the pattern's digit counts.
QString Layout(const TDecimal& D, const TPattern& P, const QLocale& Locale)
{
    // Empty for a value below 1, so "#.00" writes 0.5 without a leading zero; MinInteger adds one
    // where the pattern has a "0".
    QString Integer = DigitsFrom(D, 0, D.Exponent);
    if (Integer.size() < P.MinInteger)
        Integer.prepend(QString(P.MinInteger - Integer.size(), QLatin1Char('0')));
    // Grouping follows the padding, so that the added zeros are grouped as well.
    if (P.Thousands)
        Integer = Group(Integer, Locale.groupSeparator());
    // The second operand is the number of decimals the value has, negative for round numbers (100
    // is "1" with Exponent 3, giving -2); MinDecimals, at least 0, then wins.
    const int Shown = std::max(P.MinDecimals, static_cast<int>(D.Digits.size()) - D.Exponent);
    QString Fraction = DigitsFrom(D, D.Exponent, D.Exponent + std::min(Shown, P.MaxDecimals));
    if (Fraction.isEmpty())
        return Integer;
    return Integer + Locale.decimalPoint() + Fraction;
}

// The 18 digits the old program took of an extended value: more than a double holds, so the
// double's own expansion shows, and 2.675 reads as 2.67499999999999982 before rounding.
constexpr int ExtendedDigits = 18;

} // namespace

QString FormatFloat(QStringView Pattern, double Value, const QLocale& Locale)
{
    if (Pattern.isEmpty())
        return FloatToStr(Value, Locale);
    if (!std::isfinite(Value))
        return SpecialText(Value);
    QList<QStringView> Sections = Pattern.split(QLatin1Char(';'));
    if (Sections.size() > 3)
        Sections.resize(3);
    // Reads Sections when it is called, so it relies on the first section being filled, which is
    // checked before its first use.
    const auto SectionAt = [&Sections](qsizetype Index) {
        return Index < Sections.size() && !Sections[Index].isEmpty() ? Sections[Index] : Sections[0];
    };
    if (Sections[0].isEmpty())
        return FloatToStr(Value, Locale);
    TPattern P = ParsePattern(Sections[0]);
    TDecimal D = ToDecimal(Value, ExtendedDigits);
    // With more integer digits than were taken, the rest would be made-up zeros, so the general
    // format takes over.
    if (D.Exponent > ExtendedDigits)
        return FloatToStr(Value, Locale);
    // The first section's rounding also decides which section applies: -0.001 with "0.00;(0.00)"
    // rounds to zero and is written "0.00", not as a negative value.
    RoundDigits(D, D.Exponent + P.MaxDecimals);
    const bool Negative = D.Negative && !D.Digits.empty();
    if (Sections.size() == 1)
        return Sign(D) + P.Prefix + Layout(D, P, Locale) + P.Suffix;
    if (D.Digits.empty()) {
        P = ParsePattern(SectionAt(2));
    } else if (Negative) {
        P = ParsePattern(SectionAt(1));
        // Taken afresh from Value, since D is already rounded to the first section's decimals.
        // With "0.0;(0.00)", -1.25 would otherwise pass through 1.3 and come out as "(1.30)".
        D = ToDecimal(Value, ExtendedDigits);
        RoundDigits(D, D.Exponent + P.MaxDecimals);
        // The negative section writes the sign itself, when it has one.
        D.Negative = Sections[1].isEmpty();
    }
    return Sign(D) + P.Prefix + Layout(D, P, Locale) + P.Suffix;
}

QString FormatGeneral(double Value, int Precision, const QLocale& Locale)
{
    if (!std::isfinite(Value))
        return SpecialText(Value);
    // Rounding comes before the choice of form, so that a carry into a new digit is seen by the
    // test on Exponent.
    const TDecimal D = ToDecimal(Value, std::clamp(Precision, 1, ExtendedDigits));
    if (D.Digits.empty())
        return QStringLiteral("0");
    const int Count = static_cast<int>(D.Digits.size());
    // Exponent -4 still gives the plain form (0.00001 is 0.1 x 10^-4), while 0.000001 has Exponent
    // -5 and becomes "1E-6".
    if (D.Exponent > Precision || D.Exponent < -4) {
        QString Mantissa = DigitsFrom(D, 0, 1);
        if (Count > 1)
            Mantissa += Locale.decimalPoint() + DigitsFrom(D, 1, Count);
        // One digit stands before the separator here instead of none, so the exponent written is
        // one lower.
        return Sign(D) + Mantissa + QLatin1Char('E') + QString::number(D.Exponent - 1);
    }
    QString Integer = D.Exponent > 0 ? DigitsFrom(D, 0, D.Exponent) : QStringLiteral("0");
    if (Count > D.Exponent)
        Integer += Locale.decimalPoint() + DigitsFrom(D, D.Exponent, Count);
    return Sign(D) + Integer;
}

QString FloatToStr(double Value, const QLocale& Locale)
{
    // Fifteen digits are as many as a double holds reliably, which keeps binary remainders such as
    // 0.30000000000000004 out of the text.
    return FormatGeneral(Value, 15, Locale);
}

// Goes through FormatFloat and so shares its limit: a value with more than 18 integer digits comes
// out in the general format, 1e20 as "1E20".
QString FormatFixed(double Value, int Decimals, const QLocale& Locale)
{
    QString Pattern = QStringLiteral("0");
    if (Decimals > 0)
        Pattern += QLatin1Char('.') + QString(Decimals, QLatin1Char('0'));
    return FormatFloat(Pattern, Value, Locale);
}

namespace {

// What stands between "%" and the end of a directive. Precision -1 means none was given, which
// differs from a given 0.
struct TDirective
{
    bool Left = false;
    int Width = 0;
    int Precision = -1;
    QChar Type;
};

[[noreturn]] void FormatError(QStringView Pattern)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Pattern));
}

int ReadNumber(QStringView Pattern, qsizetype& I)
{
    int N = 0;
    while (I < Pattern.size() && Pattern[I].isDigit() && N < 100000)
        N = N * 10 + Pattern[I++].digitValue();
    return N;
}

QString IntegerText(const TDirective& S, qint64 Value)
{
    const QChar Type = S.Type.toLower();
    QString Digits = Type == QLatin1Char('x')   ? QString::number(static_cast<quint64>(Value), 16).toUpper()
                     : Type == QLatin1Char('u') ? QString::number(static_cast<quint64>(Value))
                                                : QString::number(Value < 0 ? -static_cast<quint64>(Value)
                                                                            : static_cast<quint64>(Value));
    // The zeros are added before the sign, so "%.3d" of -7 gives "-007".
    if (Digits.size() < S.Precision)
        Digits.prepend(QString(S.Precision - Digits.size(), QLatin1Char('0')));
    return Value < 0 && Type == QLatin1Char('d') ? QLatin1Char('-') + Digits : Digits;
}

QString FloatText(const TDirective& S, double Value, const QLocale& Locale)
{
    const QChar Type = S.Type.toLower();
    if (Type == QLatin1Char('g'))
        return FormatGeneral(Value, S.Precision < 0 ? 15 : std::max(S.Precision, 1), Locale);
    const int Decimals = std::clamp(S.Precision < 0 ? 2 : S.Precision, 0, 18);
    // The comma asks ParsePattern for thousands separators; where it stands does not matter.
    QString Pattern = Type == QLatin1Char('n') ? QStringLiteral(",0") : QStringLiteral("0");
    if (Decimals > 0)
        Pattern += QLatin1Char('.') + QString(Decimals, QLatin1Char('0'));
    return FormatFloat(Pattern, Value, Locale);
}

// The argument must already be of the kind its type letter asks for: an integer under "%f" is not
// converted but raises the error, as does an unknown type letter.
QString ArgText(QStringView Pattern, const TDirective& S, const TFormatArg& Arg, const QLocale& Locale)
{
    switch (S.Type.toLower().unicode()) {
    case 'd':
    case 'u':
    case 'x':
        if (const qint64* Integer = std::get_if<qint64>(&Arg))
            return IntegerText(S, *Integer);
        break;
    case 'f':
    case 'n':
    case 'g':
        if (const double* Float = std::get_if<double>(&Arg))
            return FloatText(S, *Float, Locale);
        break;
    case 's':
    case 'c':
        if (const QString* Text = std::get_if<QString>(&Arg))
            return S.Precision >= 0 ? Text->left(S.Precision) : *Text;
        break;
    }
    FormatError(Pattern);
}

} // namespace

QString FormatArgs(QStringView Pattern, const QList<TFormatArg>& Args, const QLocale& Locale)
{
    QString Result;
    qsizetype Next = 0;
    for (qsizetype I = 0; I < Pattern.size(); ++I) {
        if (Pattern[I] != QLatin1Char('%')) {
            Result.append(Pattern[I]);
            continue;
        }
        if (++I >= Pattern.size())
            FormatError(Pattern);
        if (Pattern[I] == QLatin1Char('%')) {
            Result.append(QLatin1Char('%'));
            continue;
        }
        TDirective S;
        const qsizetype Start = I;
        int Number = ReadNumber(Pattern, I);
        if (I < Pattern.size() && Pattern[I] == QLatin1Char(':') && I > Start) {
            // Indexes count from 0, and later directives go on from there: "%1:s %s" takes
            // arguments 1 and 2.
            Next = Number;
            ++I;
        } else {
            I = Start;
        }
        if (I < Pattern.size() && Pattern[I] == QLatin1Char('-')) {
            S.Left = true;
            ++I;
        }
        S.Width = ReadNumber(Pattern, I);
        if (I < Pattern.size() && Pattern[I] == QLatin1Char('.')) {
            ++I;
            // A "." without digits gives precision 0, so "%.f" writes no decimals.
            S.Precision = ReadNumber(Pattern, I);
        }
        // Must precede both the reading of the type and the access to Args.
        if (I >= Pattern.size() || Next >= Args.size())
            FormatError(Pattern);
        S.Type = Pattern[I];
        QString Text = ArgText(Pattern, S, Args[Next++], Locale);
        // The width pads but does not cut; a longer text stays whole.
        if (Text.size() < S.Width) {
            const QString Fill(S.Width - Text.size(), QLatin1Char(' '));
            Text = S.Left ? Text + Fill : Fill + Text;
        }
        Result += Text;
    }
    return Result;
}
