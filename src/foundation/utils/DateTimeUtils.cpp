/*
 * Converts labour times between numbers, days, minutes and text. Values travel as days; splitting
 * them into hours, minutes and seconds goes through DurationMSecs, which drops the sign, so
 * functions that keep a sign add it back afterwards. Text is first split into a number and a unit,
 * and only text that isn't such a pair is tried as a time of day and then as a date. The lenient
 * parsers turn unreadable text into 0, whereas the Typed functions raise an error for it.
 */
#include "foundation/utils/DateTimeUtils.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <optional>

namespace {

constexpr qint64 MSecsPerDay = 86400000;
constexpr int SecsPerDay = 86400;
// Beyond this a duration is no longer a labour time; it is clamped so that no integer overflows.
constexpr long double MaxDurationMSecs = 1e15L;

// The magnitude in whole milliseconds, rounded as the old date-time decoding did.
qint64 DurationMSecs(TDateTime Value)
{
    // NaN and infinity count as no time, because converting them to an integer would be undefined.
    if (!std::isfinite(Value))
        return 0;
    const long double MSecs = std::nearbyintl(std::fabs(static_cast<long double>(Value)) * MSecsPerDay);
    // At the limit of 1e15 milliseconds DecodeDuration gets about 277.8 million hours, which still
    // fits an int.
    return static_cast<qint64>(std::min(MSecs, MaxDurationMSecs));
}

// A decimal number in the user's format: an optional minus sign, digits and at most one decimal
// separator, nothing else (no thousands separators).
std::optional<double> ReadNumber(QStringView Text)
{
    const QLocale Locale;
    const QString Point = Locale.decimalPoint();
    qsizetype I = Text.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool Digits = false;
    bool Fraction = false;
    QString Normal = I ? QStringLiteral("-") : QString();
    for (; I < Text.size(); ++I) {
        // isDigit also accepts digits of other scripts, so the code limit keeps just 0 to 9.
        if (Text[I].isDigit() && Text[I].unicode() < 0x80) {
            Digits = true;
            Normal += Text[I];
        } else if (!Fraction && Text.mid(I).startsWith(Point)) {
            Fraction = true;
            Normal += QLatin1Char('.');
            I += Point.size() - 1;
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or separator passes the loop but is not a number.
    if (!Digits)
        return std::nullopt;
    return QLocale::c().toDouble(Normal);
}

// "h:mm" or "h:mm:ss"; hours below 24.
std::optional<double> ReadTimeOfDay(QStringView Text)
{
    const QList<QStringView> Parts = Text.split(QLatin1Char(':'));
    if (Parts.size() < 2 || Parts.size() > 3)
        return std::nullopt;
    int Values[3] = {0, 0, 0};
    for (qsizetype I = 0; I < Parts.size(); ++I) {
        bool Ok = false;
        Values[I] = Parts[I].trimmed().toInt(&Ok);
        if (!Ok || Values[I] < 0)
            return std::nullopt;
    }
    if (Values[0] > 23 || Values[1] > 59 || Values[2] > 59)
        return std::nullopt;
    // Seconds left out stay 0: "1:30" gives 5400 / 86400 = 0.0625 days.
    return (Values[0] * 3600 + Values[1] * 60 + Values[2]) / static_cast<double>(SecsPerDay);
}

// A date, optionally followed by a time, in the user's short date format.
std::optional<double> ReadDateTime(QStringView Text)
{
    const QLocale Locale;
    QStringView DatePart = Text;
    double Time = 0;
    const qsizetype Blank = Text.indexOf(QLatin1Char(' '));
    if (Blank > 0) {
        const std::optional<double> T = ReadTimeOfDay(Text.mid(Blank + 1).trimmed());
        if (!T)
            return std::nullopt;
        DatePart = Text.left(Blank);
        Time = *T;
    }
    const QDate Date = Locale.toDate(DatePart.toString(), QLocale::ShortFormat);
    if (!Date.isValid())
        return std::nullopt;
    // The day count starts at 30 December 1899, so 1 January 1900 at 12:00 gives 2 + 0.5 = 2.5.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(Date)) + Time;
}

[[noreturn]] void RefuseDuration(QStringView Text)
{
    // The example in the message uses the user's own decimal separator, so it can be typed as
    // shown. Both arguments go into one arg call, which leaves a %2 inside the typed text alone.
    const QString Hours = QStringLiteral("1") + QLocale().decimalPoint() + QStringLiteral("5t");
    throw EConvertError(QStringLiteral("\"%1\" er ikke en gyldig tid. Skriv minutter (90), timer (%2) eller "
                                       "timer og minutter (1:30).")
                            .arg(Text.toString(), Hours));
}

} // namespace

void DecodeDuration(TDateTime Value, int& Hours, int& Minutes, int& Seconds)
{
    // For 1.0625 days the count is 91,800,000: 25 hours, 1530 % 60 = 30 minutes and 91,800 % 60 =
    // 0 seconds.
    const qint64 MSecs = DurationMSecs(Value);
    Hours = static_cast<int>(MSecs / 3600000);
    Minutes = static_cast<int>(MSecs / 60000 % 60);
    Seconds = static_cast<int>(MSecs / 1000 % 60);
}

void DecodeHours(double Hours, int& H, int& M, int& S)
{
    DecodeDuration(Hours / 24, H, M, S);
}

QString FormatHours(double Hours)
{
    QString Result;
    if (Hours >= 24) {
        Result = FormatFloat(u",0.##", Hours) + QStringLiteral(" t");
    } else {
        int H, M, S;
        DecodeHours(Hours, H, M, S);
        Result = Format(u"%02d:%02d:%02d", H, M, S).replace(QLatin1Char(' '), QLatin1Char('0'));
    }
    return Hours >= 0 ? Result : QLatin1Char('-') + Result;
}

QString FormatDuration(TDateTime Value)
{
    return FormatHours(std::fabs(Value) * 24);
}

double DateTimeToMinutes(TDateTime Value)
{
    return static_cast<double>(std::fabs(static_cast<long double>(Value)) * 1440);
}

TDateTime MinutesToDateTime(double Minutes)
{
    // 0.125 minutes are 7.5 seconds and become 8; 0.375 minutes are 22.5 seconds and become 22.
    const long double Seconds = std::nearbyintl(static_cast<long double>(Minutes) * 60);
    return static_cast<double>(Seconds / SecsPerDay);
}

QString FormatMinutes(double Minutes)
{
    const QString Text = FormatDuration(MinutesToDateTime(Minutes));
    // FormatDuration shows the magnitude alone, so the sign has to come from Minutes.
    return Minutes < 0 ? QLatin1Char('-') + Text : Text;
}

TDateTime HoursToDateTime(double Hours)
{
    int H, M, S;
    DecodeHours(Hours, H, M, S);
    // Whole days and the rest are built apart: 25.5 hours give H / 24 = 1 day plus 5,400,000 of
    // 86,400,000 ms, together 1.0625. Anything below a second is already gone.
    const long double Time =
        ((H % 24) * 3600000LL + M * 60000LL + S * 1000LL) / static_cast<long double>(MSecsPerDay);
    return static_cast<double>(H / 24 + Time);
}

void SplitNumberText(QStringView S, QString& NumberPart, QString& Suffix)
{
    // The run stops at the first other character, so "1,5 t" gives "1,5" and " t", and "1:30"
    // gives "1" and ":30".
    qsizetype End = 0;
    while (End < S.size() && QStringView(u"0123456789,-.").contains(S[End]))
        ++End;
    NumberPart = S.left(End).toString();
    Suffix = S.mid(End).toString();
}

bool TryParseHours(QStringView S, double& Hours)
{
    if (S.isEmpty())
        return false;
    QString NumberPart, Suffix;
    SplitNumberText(S, NumberPart, Suffix);
    // An unreadable number still succeeds with 0 hours as long as the unit is known;
    // TypedDuration, which must tell the difference, calls ReadNumber itself.
    const double N = ReadNumber(NumberPart).value_or(0);
    Suffix = Suffix.trimmed().toUpper();
    if (Suffix == u"T")
        Hours = N;
    else if (Suffix.isEmpty() || Suffix == u"M")
        Hours = N / 60;
    else if (Suffix == u"S")
        Hours = N / 3600;
    else
        return false;
    return true;
}

TDateTime ParseDuration(QStringView S)
{
    double Hours = 0;
    if (TryParseHours(S, Hours))
        return HoursToDateTime(Hours);
    const QStringView Text = S.trimmed();
    if (const std::optional<double> Time = ReadTimeOfDay(Text))
        return *Time;
    return ReadDateTime(Text).value_or(0);
}

double ParseMinutes(QStringView S)
{
    // The sign is taken off first because the conversion to days keeps just the magnitude.
    const bool Negative = S.startsWith(QLatin1Char('-'));
    const double Minutes = DateTimeToMinutes(ParseDuration(Negative ? S.mid(1) : S));
    return Negative ? -Minutes : Minutes;
}

TDateTime TypedDuration(QStringView S)
{
    const QStringView Text = S.trimmed();
    if (Text.isEmpty())
        return 0;
    QString NumberPart, Suffix;
    SplitNumberText(Text, NumberPart, Suffix);
    const QString Unit = Suffix.trimmed().toUpper();
    const bool Number =
        !NumberPart.isEmpty() && (Unit.isEmpty() || Unit == u"T" || Unit == u"M" || Unit == u"S");
    std::optional<double> Value;
    if (Number) {
        // Checked here because ParseDuration would turn an unreadable number into 0.
        if (ReadNumber(NumberPart))
            Value = ParseDuration(Text);
    } else {
        Value = ReadTimeOfDay(Text);
        if (!Value)
            Value = ReadDateTime(Text);
    }
    if (!Value)
        RefuseDuration(S);
    return *Value;
}

double TypedMinutes(QStringView S)
{
    const QStringView Text = S.trimmed();
    const bool Negative = Text.startsWith(QLatin1Char('-'));
    // Without this a lone minus would reach TypedDuration as empty text and count as 0.
    if (Negative && Text.size() == 1)
        RefuseDuration(S);
    const double Minutes = DateTimeToMinutes(TypedDuration(Negative ? Text.mid(1) : Text));
    return Negative ? -Minutes : Minutes;
}

QString NormalizeDurationText(QStringView S)
{
    return FormatDuration(ParseDuration(S));
}
