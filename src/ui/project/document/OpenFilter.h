#pragma once

#include <QString>
#include <QStringList>

class TFilers;

// The open dialog's filter: one "Alle projekter" entry listing each readable extension once,
// an entry per readable format, and "Alle filer" with *.*.
QString BuildOpenFilter(const TFilers& Filers);

// A filter text of pairs "Description|*.a;*.b" as the file dialogs of Qt take it: one entry per
// pair, its patterns between brackets and separated by blanks.
QStringList QtFileFilters(const QString& Filter);
