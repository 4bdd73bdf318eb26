#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <type_traits>
#include <variant>

// Number texts as the Windows program wrote them, so that shown, printed and stored numbers
// keep their old form. The locale gives the decimal and thousands separators (the user's
// regional settings by default; pass QLocale::c() where a format fixes ".").

// A float-format pattern: "0" and "#" are digit places (a "0" always shows), the first "." is
// the decimal point and a "," anywhere asks for thousands separators; every other character
// before the first or after the last digit place stands for itself, "%" too (the value is not
// scaled: 25 with "0.00%" gives "25.00%"). The value is rounded half away from zero on its
// 18-digit decimal form, so 2.675 gives "2.67" at two decimals and 0.125 gives "0.13". A result
// that rounds to zero carries no minus sign. Up to three sections separated by ";" format
// positive values, negative values (without their own sign: the section writes one) and values
// that round to zero; an empty or missing section is the first one. An empty pattern gives the
// general format.
QString FormatFloat(QStringView Pattern, double Value, const QLocale& Locale = QLocale());

// The general format: at most Precision significant digits, trailing zeros dropped, the decimal
// separator only when needed, no thousands separators (0.1 + 0.2 gives "0.3"). Scientific form
// ("1E20", "1,5E-7") is used when the value needs more than Precision integer digits or is below
// 0.00001. Precision is 1 to 18.
QString FormatGeneral(double Value, int Precision, const QLocale& Locale = QLocale());
// The general format with 15 digits, also used where a format says "%g".
QString FloatToStr(double Value, const QLocale& Locale = QLocale());

// Exactly Decimals decimals and no thousands separators, as a "%.2f" format writes them.
QString FormatFixed(double Value, int Decimals, const QLocale& Locale = QLocale());

// One argument of Format: an integer, a floating-point value or a text.
using TFormatArg = std::variant<qint64, double, QString>;

// The old program's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the types
// d, u, x (integers; the precision is the minimum number of digits, padded with zeros), f and n
// (fixed decimals, 2 by default; n with thousands separators), g (general, 15 digits by
// default), s and c (texts; the precision cuts) and "%%". The width pads with blanks in front
// ("-": behind), so "%02d" of 7 gives " 7" as it did there. An argument of the wrong kind or a
// missing one raises EConvertError.
QString FormatArgs(QStringView Pattern, const QList<TFormatArg>& Args, const QLocale& Locale = QLocale());

template <typename T>
TFormatArg ToFormatArg(const T& Value)
{
    if constexpr (std::is_same_v<T, bool>)
        static_assert(!std::is_same_v<T, bool>, "format a Boolean as a text");
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return TFormatArg(static_cast<qint64>(Value));
    else if constexpr (std::is_floating_point_v<T>)
        return TFormatArg(static_cast<double>(Value));
    else if constexpr (std::is_convertible_v<const T&, QStringView>)
        return TFormatArg(QStringView(Value).toString());
    else
        return TFormatArg(QString(Value));
}

template <typename... T>
QString Format(QStringView Pattern, const T&... Args)
{
    return FormatArgs(Pattern, {ToFormatArg(Args)...});
}
