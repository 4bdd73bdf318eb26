#include "exchange/import/DecimalTexts.h"

#include "foundation/TextSchemeFields.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool IsSigned(QStringView Text)
{
    return Text.startsWith(u'-') || Text.startsWith(u'+');
}

} // namespace

// A plain loop: every value of a price file's number columns passes here.
bool IsPointDecimalText(QStringView Text)
{
    const QStringView Trimmed = Text.trimmed();
    const qsizetype Point = Trimmed.indexOf(u'.');
    if (Point <= 0 || Point == Trimmed.size() - 1)
        return false;
    for (qsizetype I = 0; I < Trimmed.size(); ++I) {
        if (I != Point && !(Trimmed[I] >= u'0' && Trimmed[I] <= u'9'))
            return false;
    }
    return true;
}

bool TryParseLocaleNumber(QStringView Text, const QLocale& Locale, double& Value)
{
    QStringView Trimmed = Text.trimmed();
    const QString Group = Locale.groupSeparator();
    const QStringView Unsigned = IsSigned(Trimmed) ? Trimmed.sliced(1) : Trimmed;
    if (!Group.isEmpty() && Unsigned.startsWith(QString(QChar(u'0') + Group)))
        return false;
    return TryParseLocaleFloat(Trimmed, Locale, Value);
}

bool NeedsDecimalPoint(QStringView Text)
{
    static const QRegularExpression GroupedInThrees(u"^[+-]?(?!0\\.)[0-9]{1,3}(\\.[0-9]{3})+$"_s);
    const QStringView Trimmed = Text.trimmed();
    return Trimmed.contains(u'.') && !Trimmed.contains(u',') &&
           !GroupedInThrees.match(Trimmed.toString()).hasMatch();
}

TSupplierNumberColumn::TSupplierNumberColumn(QLocale Locale)
    : FLocale(std::move(Locale))
{
}

void TSupplierNumberColumn::Note(QStringView Text)
{
    double Ignored = 0;
    if (!FPoint && IsPointDecimalText(Text) && !TryParseLocaleNumber(Text, FLocale, Ignored))
        FPoint = true;
}

bool TSupplierNumberColumn::TryRead(QStringView Text, double& Value) const
{
    const QStringView Trimmed = Text.trimmed();
    if (FPoint && !IsSigned(Trimmed))
        return TryParseLocaleFloat(Trimmed, QLocale::c(), Value);
    return TryParseLocaleNumber(Trimmed, FLocale, Value) ||
           (IsPointDecimalText(Trimmed) && TryParseLocaleFloat(Trimmed, QLocale::c(), Value));
}
