#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// Number texts as the Windows program wrote them, so that shown, printed and stored numbers
// keep their old form. The locale gives the decimal and thousands separators (the user's
// regional settings by default; pass QLocale::c() where a format fixes ".").

// A float-format pattern of one section: "0" and "#" are digit places (a "0" always shows),
// the first "." is the decimal point, a "," anywhere asks for thousands separators and a "%"
// shows the value times 100; other characters before the first or after the last digit place
// stand for themselves. The value is rounded half away from zero on its 18-digit decimal form,
// so 2.675 gives "2.67" at two decimals and 0.125 gives "0.13". A result that rounds to zero
// carries no minus sign. An empty pattern gives the general format.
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
