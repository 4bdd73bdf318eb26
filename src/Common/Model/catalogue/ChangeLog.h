#pragma once

#include <QDateTime>
#include <QString>

// The most characters an element's change log keeps; older text is cut from the front.
constexpr qsizetype ChangeLogCapacity = 4096;

// Log with one more entry: "[" the date and time "]", CR LF and Text. Entries are separated by
// an empty line; a log that already ends with a line break gets only the second one. Of the
// result the last ChangeLogCapacity characters remain.
QString AppendChangeLogEntry(const QString& Log, const QString& Text, const QDateTime& When);

// A date and time as the old program's default text: the user's short date, and when the time
// is not midnight a blank and the user's long time (the Danish Windows separators).
QString DefaultDateTimeText(const QDateTime& When);
