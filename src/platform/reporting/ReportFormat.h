#pragma once

#include <QString>
#include <QVariant>

// A value as a report shows it through a display pattern (",0.00", "0.000", "0.00%"). A "%"
// is copied as it stands and does not scale the value: a rate of 25 shows as "25.00%". Texts
// and values without a pattern show as their text (numbers in the general format).
QString FormatReportValue(const QString& Pattern, const QVariant& Value);
