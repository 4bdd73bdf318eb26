/*
 * Writes dates by pattern and reads them back by the order of their parts, apart from QLocale.
 * Parsing goes from ParseDateByOrder, which only splits, to DateFromParts, which checks the
 * digits, assigns year, month and day, and expands short years. Failures there are thrown as
 * EConvertError with the parts joined again. The current date decides both the missing year and
 * the century, so the same text can read differently in another year.
 */
#include "platform/rtl/DatePattern.h"

#include "platform/rtl/Exceptions.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

// Handles the pattern one run of equal letters at a time, ignoring case. An invalid date has year,
// month and day 0, so "yyyymmdd" then gives "00000000".
QString FormatDatePattern(QDate Date, const QString& Pattern, QChar Separator)
{
    QString Result;
    qsizetype I = 0;
    while (I < Pattern.size()) {
        const QChar C = Pattern[I].toLower();
        qsizetype Run = 1;
        while (I + Run < Pattern.size() && Pattern[I + Run].toLower() == C)
            ++Run;
        if (C == QLatin1Char('y')) {
            // One or two letters give 24 for 2024, three or more give 2024.
            Result += Run <= 2 ? u"%1"_s.arg(Date.year() % 100, 2, 10, QLatin1Char('0'))
                               : u"%1"_s.arg(Date.year(), 4, 10, QLatin1Char('0'));
        } else if (C == QLatin1Char('m')) {
            Result += u"%1"_s.arg(Date.month(), Run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        } else if (C == QLatin1Char('d')) {
            Result += u"%1"_s.arg(Date.day(), Run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        } else if (C == QLatin1Char('/')) {
            Result += QString(Run, Separator);
        } else {
            // Copied from the pattern itself, as C has been lowered.
            Result += Pattern.mid(I, Run);
        }
        I += Run;
    }
    return Result;
}

QChar UserDateSeparator()
{
    return QLatin1Char('-');
}

QChar UserTimeSeparator()
{
    return QLatin1Char(':');
}

QString UserShortDateFormat()
{
    // In QDateTime patterns capital MM is the month and small mm the minutes.
    return u"dd-MM-yyyy"_s;
}

QString UserShortTimeFormat()
{
    return u"HH:mm"_s;
}

QString UserLongTimeFormat()
{
    return u"HH:mm:ss"_s;
}

int ExpandTwoDigitYear(int Year)
{
    // The hundred years from 50 years ago on, as the old program placed them.
    const int WindowStart = QDate::currentDate().year() - 50;
    // In 2030 the window starts at 1980: 85 becomes 1985, while 79 becomes 1979, which lies before
    // the start, and so 2079.
    Year += WindowStart / 100 * 100;
    if (Year < WindowStart)
        Year += 100;
    return Year;
}

QDate ParseDateByOrder(QStringView Text, QStringView Format, QChar Separator)
{
    // One place more than a date needs, so that a fourth part is counted and DateFromParts refuses
    // the text.
    QStringView Parts[4];
    int Count = 0;
    qsizetype Start = 0;
    for (qsizetype I = 0; I <= Text.size() && Count < 4; ++I) {
        // The end of the text closes the last part as a separator would.
        if (I == Text.size() || Text[I] == Separator) {
            Parts[Count++] = Text.sliced(Start, I - Start);
            Start = I + 1;
        }
    }
    return DateFromParts(Parts, Count, Format, Separator);
}

QDate DateFromParts(const QStringView* Parts, int Count, QStringView Format, QChar Separator)
{
    const auto Fail = [&]() {
        QString Text;
        for (int I = 0; I < Count; ++I)
            Text += (I > 0 ? QString(Separator) : QString()) + Parts[I].toString();
        return EConvertError(u"'%1' is not a valid date"_s.arg(Text));
    };
    if (Count < 2 || Count > 3)
        throw Fail();
    int Numbers[3] = {0, 0, 0};
    int Digits[3] = {0, 0, 0};
    for (int I = 0; I < Count; ++I) {
        const QStringView Part = Parts[I].trimmed();
        // Four digits at most, which also keeps the sum below from overflowing.
        if (Part.isEmpty() || Part.size() > 4)
            throw Fail();
        for (QChar C : Part) {
            if (C < QLatin1Char('0') || C > QLatin1Char('9'))
                throw Fail();
            Numbers[I] = Numbers[I] * 10 + (C.unicode() - '0');
        }
        Digits[I] = int(Part.size());
    }
    const QChar Order = Format.isEmpty() ? QLatin1Char('d') : Format[0].toLower();
    int Year = 0, Month = 0, Day = 0;
    int YearIndex = -1;
    // Without a year, both year-first and month-first orders put the month first: "3-12" is 3
    // December for "d", otherwise 12 March.
    if (Count == 2) {
        Year = QDate::currentDate().year();
        Month = Order == QLatin1Char('d') ? Numbers[1] : Numbers[0];
        Day = Order == QLatin1Char('d') ? Numbers[0] : Numbers[1];
    } else if (Order == QLatin1Char('y')) {
        YearIndex = 0;
        Month = Numbers[1];
        Day = Numbers[2];
    } else if (Order == QLatin1Char('m')) {
        YearIndex = 2;
        Month = Numbers[0];
        Day = Numbers[1];
    } else {
        YearIndex = 2;
        Day = Numbers[0];
        Month = Numbers[1];
    }
    if (YearIndex >= 0) {
        Year = Numbers[YearIndex];
        // The digits written count, not the value: "24" is expanded, "0024" stays the year 24.
        if (Digits[YearIndex] <= 2)
            Year = ExpandTwoDigitYear(Year);
    }
    // QDate finds the days that do not exist, such as 30 February.
    const QDate Date(Year, Month, Day);
    if (!Date.isValid() || Year < 1)
        throw Fail();
    return Date;
}
