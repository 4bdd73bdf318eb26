#include "Common/Model/catalogue/ChangeLog.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString DefaultDateTimeText(const QDateTime& When)
{
    const QLocale Locale;
    QString Text = Locale.toString(When.date(), QLocale::ShortFormat);
    if (When.time() != QTime(0, 0)) {
        // The long format names the time zone, which the old program's time text did not.
        QString TimeFormat = Locale.timeFormat(QLocale::LongFormat);
        TimeFormat.remove(u't');
        Text += u' ' + Locale.toString(When.time(), TimeFormat.trimmed());
    }
    return Text;
}

QString AppendChangeLogEntry(const QString& Log, const QString& Text, const QDateTime& When)
{
    const QString Entry = u'[' + DefaultDateTimeText(When) + u"]\r\n" + Text;
    QString Result;
    if (Log.isEmpty())
        Result = Entry;
    else if (Log.endsWith(u'\r') || Log.endsWith(u"\r\n"))
        Result = Log + u"\r\n" + Entry;
    else
        Result = Log + u"\r\n\r\n" + Entry;
    if (Result.size() > ChangeLogCapacity)
        Result = Result.right(ChangeLogCapacity);
    return Result;
}
