#include "platform/rtl/TypedNumber.h"

#include "platform/rtl/Exceptions.h"

#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void Refuse(const QString& Text, const QString& Kind, const QLocale& Locale)
{
    throw EConvertError(u"\"%1\" er ikke et gyldigt %2. Skriv det med \"%3\" som decimaltegn."_s.arg(
        Text, Kind, Locale.decimalPoint()));
}

// Text without its thousands separators when each stands where the locale writes one; else
// nothing, so that the strict conversion refuses it.
std::optional<QString> Ungrouped(const QString& Text, const QLocale& Locale)
{
    const QString Group = Locale.groupSeparator();
    if (Group.isEmpty() || !Text.contains(Group))
        return Text;
    const QRegularExpression Grouped(u"^[-+]?\\d{1,3}(%1\\d{3})+(%2\\d*)?$"_s.arg(
        QRegularExpression::escape(Group), QRegularExpression::escape(Locale.decimalPoint())));
    if (!Grouped.match(Text).hasMatch())
        return std::nullopt;
    return QString(Text).remove(Group);
}

template <class TValue, class TConvert>
TValue Typed(const QString& Text, const QLocale& Locale, const QString& Kind, TConvert Convert)
{
    const QString Trimmed = Text.trimmed();
    if (Trimmed.isEmpty())
        return 0;
    QLocale Strict = Locale;
    Strict.setNumberOptions(Locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool Ok = false;
    const std::optional<QString> Plain = Ungrouped(Trimmed, Locale);
    const TValue Value = Plain ? Convert(Strict, *Plain, &Ok) : 0;
    if (!Ok)
        Refuse(Text, Kind, Locale);
    return Value;
}

} // namespace

double TypedFloat(const QString& Text, const QLocale& Locale)
{
    return Typed<double>(Text, Locale, u"tal"_s,
                         [](const QLocale& L, const QString& S, bool* Ok) { return L.toDouble(S, Ok); });
}

qlonglong TypedInteger(const QString& Text, const QLocale& Locale)
{
    return Typed<qlonglong>(Text, Locale, u"heltal"_s, [](const QLocale& L, const QString& S, bool* Ok) {
        return L.toLongLong(S, Ok);
    });
}
