#pragma once

#include <QLocale>
#include <QString>

// A number as a user types it: the locale's decimal separator as the decimal, thousands
// separators only where the locale writes them (every third digit before the decimal), so that
// a typed "2.5" under a comma locale is refused, never read as 25, while the "1.234,5" that the
// program itself shows reads back. Blanks around it are dropped; an empty text is 0. Any other
// text raises EConvertError with a Danish message that names the decimal separator to use.
double TypedFloat(const QString& Text, const QLocale& Locale = QLocale());
qlonglong TypedInteger(const QString& Text, const QLocale& Locale = QLocale());
