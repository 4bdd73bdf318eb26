#pragma once

#include <QDate>
#include <QString>

// Dates in the record files are laid out by patterns of the old program: y, m and d runs
// ("yyyymmdd", "dd/mm/yy") where "/" stands for the date separator and other characters are
// copied.
QString FormatDatePattern(QDate Date, const QString& Pattern, QChar Separator);

// Reads Text as numbers split at Separator, in the order of year, month and day that the
// first letter of Format gives (y: year first, m: month first, otherwise day first). A year
// of one or two digits lies in the hundred years from 50 years ago on; two numbers take the current year.
// Raises EConvertError when Text forms no valid date.
QDate ParseDateByOrder(QStringView Text, QStringView Format, QChar Separator);
// The same for a text already split into Count parts (what stood between the separators).
QDate DateFromParts(const QStringView* Parts, int Count, QStringView Format, QChar Separator);

// The user's date and time settings as the Danish Windows settings give them, which the
// program's own files and the supplier files follow: "-" between the parts of a date, ":"
// between those of a time, short dates dd-mm-yyyy. Qt's Danish locale has "." for both, so
// these do not come from QLocale; the decimal and thousands separators still do. The formats
// are QDateTime patterns.
QChar UserDateSeparator();
QChar UserTimeSeparator();
QString UserShortDateFormat();
QString UserShortTimeFormat();
QString UserLongTimeFormat();

// A two-digit year placed in the hundred years that begin 50 years before today.
int ExpandTwoDigitYear(int Year);
