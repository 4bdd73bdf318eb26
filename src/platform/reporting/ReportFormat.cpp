#include "platform/reporting/ReportFormat.h"

#include "platform/rtl/Format.h"

QString FormatReportValue(const QString& Pattern, const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return {};
    const int Type = Value.metaType().id();
    const bool Numeric = Type == QMetaType::Double || Type == QMetaType::Float || Type == QMetaType::Int ||
                         Type == QMetaType::LongLong || Type == QMetaType::UInt;
    if (!Numeric)
        return Value.toString();
    if (Pattern.isEmpty())
        return FloatToStr(Value.toDouble());
    if (!Pattern.contains(QLatin1Char('%')))
        return FormatFloat(Pattern, Value.toDouble());
    QString Digits = Pattern;
    Digits.remove(QLatin1Char('%'));
    return FormatFloat(Digits, Value.toDouble()) + QLatin1Char('%');
}
