/*
 * Formats percentages for display and turns typed text back into numbers.
 */
#include "ui/project/dialogs/PercentText.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString PercentText(double Rate, bool Thousands)
{
    return FormatFloat(Thousands ? u",0.00" : u"0.00", Rate) + u'%';
}

QString PercentNumber(const QString& Text)
{
    // The second trim removes a space before the sign: " 25,00 % " becomes "25,00".
    QString Number = Text.trimmed();
    if (Number.endsWith(u'%'))
        Number.chop(1);
    return Number.trimmed();
}

double NumberOf(const QString& Text)
{
    const QString Number = PercentNumber(Text);
    // A lone "%" also ends up empty and counts as 0.
    if (Number.isEmpty())
        return 0;
    bool Ok = false;
    // QLocale() is the application's default locale, which decides the decimal and group
    // separators.
    const double Value = QLocale().toDouble(Number, &Ok);
    if (!Ok)
        throw EConvertError(u"\"%1\" er ikke et gyldigt tal"_s.arg(Text));
    return Value;
}
