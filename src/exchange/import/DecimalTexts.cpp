/*
 * Tells a decimal point from a thousands point by how the digits are grouped.
 */
#include "exchange/import/DecimalTexts.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool NeedsDecimalPoint(QStringView Text)
{
    // The lookahead refuses a leading "0.", so "0.125" counts as a decimal although three digits
    // follow its point.
    static const QRegularExpression GroupedInThrees(u"^[+-]?(?!0\\.)[0-9]{1,3}(\\.[0-9]{3})+$"_s);
    const QStringView Trimmed = Text.trimmed();
    return Trimmed.contains(u'.') && !Trimmed.contains(u',') &&
           !GroupedInThrees.match(Trimmed.toString()).hasMatch();
}
