/*
 * Turns a value into report text; an invalid or null one gives an empty string.
 */
#include "platform/reporting/ReportFormat.h"

#include "platform/rtl/Format.h"

QString FormatReportValue(const QString& Pattern, const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return {};
    const int Type = Value.metaType().id();
    const bool Numeric = Type == QMetaType::Double || Type == QMetaType::Float || Type == QMetaType::Int ||
                         Type == QMetaType::LongLong || Type == QMetaType::UInt;
    // Types outside the list above, such as bool, ignore the pattern.
    if (!Numeric)
        return Value.toString();
    return FormatFloat(Pattern, Value.toDouble());
}
