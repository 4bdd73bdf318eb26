#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Text copied from a spreadsheet with the breaks inside quoted cells turned into blanks, so
// that a cell with line breaks stays one cell on one line; quotes and everything else stay.
QString NormalizePastedText(const QString& Text);
// The normalised text as lines (a break at its end makes no extra line).
QStringList PastedTextLines(const QString& Text);
// A line split as the platform's delimited text: items end at Delimiter and also at blanks and
// control characters outside double quotes, runs of those count once, "" is a quote inside
// quotes.
QStringList SplitDelimitedLine(const QString& Line, QChar Delimiter);
