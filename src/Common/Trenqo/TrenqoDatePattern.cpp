/*
 * Writes dates by a pattern and reads them back from text whose parts are split at a separator
 * given by the caller. Reading uses only the first letter of the format, to decide the order of
 * day, month and year, and raises EConvertError when the text gives no valid date.
 */
#include "TrenqoDatePattern.h"

#include "TrenqoExceptions.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

QString FormatDatePattern(QDate Date, const QString& Pattern, QChar Separator)
{
    QString Result;
    qsizetype I = 0;
    while (I < Pattern.size()) {
        const QChar C = Pattern[I].toLower();
        // A run is one letter repeated, whatever its case. For 5 March 2024 and the separator '-',
        // "dd/mm/yy" gives 05-03-24 and "d/m/yyyy" gives 5-3-2024.
        qsizetype Run = 1;
        while (I + Run < Pattern.size() && Pattern[I + Run].toLower() == C)
            ++Run;
        if (C == QLatin1Char('y')) {
            Result += Run <= 2 ? u"%1"_s.arg(Date.year() % 100, 2, 10, QLatin1Char('0'))
                               : u"%1"_s.arg(Date.year(), 4, 10, QLatin1Char('0'));
        } else if (C == QLatin1Char('m')) {
            Result += u"%1"_s.arg(Date.month(), Run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        } else if (C == QLatin1Char('d')) {
            Result += u"%1"_s.arg(Date.day(), Run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        } else if (C == QLatin1Char('/')) {
            Result += QString(Run, Separator);
        } else {
            Result += Pattern.mid(I, Run);
        }
        I += Run;
    }
    return Result;
}

QChar UserDateSeparator()
{
    const QString Format = QLocale().dateFormat(QLocale::ShortFormat);
    // The first character that is no letter counts: "dd.MM.yyyy" gives the full stop.
    for (QChar C : Format) {
        if (!C.isLetter())
            return C;
    }
    return QLatin1Char('-');
}

int ExpandTwoDigitYear(int Year)
{
    const int ThisYear = QDate::currentDate().year();
    Year += ThisYear / 100 * 100;
    if (Year < ThisYear - 50)
        Year += 100;
    return Year;
}

QDate ParseDateByOrder(const QString& Text, const QString& Format, QChar Separator)
{
    const auto Fail = [&Text]() {
        return EConvertError(u"'%1' is not a valid date"_s.arg(Text));
    };
    const QStringList Parts = Text.split(Separator);
    if (Parts.size() < 2 || Parts.size() > 3)
        throw Fail();
    int Numbers[3] = {0, 0, 0};
    for (qsizetype I = 0; I < Parts.size(); ++I) {
        const QString Part = Parts[I].trimmed();
        // One to four ASCII digits: signs and digits of other scripts fail, and the length limit
        // keeps toInt from overflowing.
        bool Ok = !Part.isEmpty() && Part.size() <= 4;
        for (QChar C : Part)
            Ok = Ok && C >= QLatin1Char('0') && C <= QLatin1Char('9');
        if (!Ok)
            throw Fail();
        Numbers[I] = Part.toInt();
    }
    const QChar Order = Format.isEmpty() ? QLatin1Char('d') : Format[0].toLower();
    int Year = 0, Month = 0, Day = 0;
    qsizetype YearIndex = -1;
    if (Parts.size() == 2) {
        // Without a typed year the current one applies. "5-3" is 5 March when the format starts
        // with d, otherwise 3 May.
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
        // The typed length decides, not the number: "24" is expanded, while "0024" stays the year
        // 24.
        if (Parts[YearIndex].trimmed().size() <= 2)
            Year = ExpandTwoDigitYear(Year);
    }
    const QDate Date(Year, Month, Day);
    if (!Date.isValid() || Year < 1)
        throw Fail();
    return Date;
}
