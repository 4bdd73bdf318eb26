/*
 * Builds the bracketed date heading of a change log entry and appends the entry to the log, then
 * trims the result from the front.
 */
#include "Common/Model/catalogue/ChangeLog.h"

#include "platform/rtl/DatePattern.h"

using namespace Qt::StringLiterals;

QString DefaultDateTimeText(const QDateTime& When)
{
    QString Text = When.date().toString(UserShortDateFormat());
    if (When.time() != QTime(0, 0))
        Text += u' ' + When.time().toString(UserLongTimeFormat());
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
    // The cut counts characters, not entries: of 4100 characters the first 4 go, so the oldest
    // entry may begin in mid-text.
    if (Result.size() > ChangeLogCapacity)
        Result = Result.right(ChangeLogCapacity);
    return Result;
}
