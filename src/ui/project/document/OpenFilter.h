#pragma once

#include <QString>

class TFilers;

// The open dialog's filter: one "Alle projekter" entry listing each readable extension once,
// an entry per readable format, and "Alle filer" with *.*.
QString BuildOpenFilter(const TFilers& Filers);
