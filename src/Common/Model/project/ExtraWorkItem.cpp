/*
 * Keeps the factor, time and price of an extra work item consistent with the labour of its folder.
 * SourceKind tells which value was entered; Recalculate leaves that one alone and overwrites the
 * other two from the folder's list-level minutes and labour price. It has to be called for changes
 * to take effect, as the setters do not trigger it.
 */
#include "Common/Model/project/ExtraWorkItem.h"

#include "Common/Model/project/Folder.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

namespace {

// 0 for a divisor of 0.
double Share(double Part, double Whole)
{
    return Whole != 0 ? Part / Whole : 0;
}

} // namespace

double TExtraWorkItem::SourceValue() const
{
    switch (SourceKind()) {
    case skFactor:
        return Factor();
    case skTime:
        return Time();
    case skPrice:
        return Price();
    default:
        return 0;
    }
}

QString TExtraWorkItem::Caption() const
{
    static const QString Kinds[] = {u"Factor"_s, u"Time"_s, u"Price"_s};
    const int Kind = SourceKind();
    // The kind is a stored integer, so it is range-checked before it indexes the array; an unknown
    // kind gets an empty name.
    const QString KindName = Kind >= skFactor && Kind <= skPrice ? Kinds[Kind] : QString();
    return u"%1, %2 = %3"_s.arg(Text(), KindName, FloatToStr(SourceValue()));
}

TFolder* TExtraWorkItem::Folder() const
{
    return FFolder ? FFolder : InstantCast<TFolder>(Owner());
}

void TExtraWorkItem::Recalculate()
{
    TFolder* Owner = Folder();
    if (!Owner)
        return;
    const double L = Owner->GetLabourMinutes(lvList);
    const double P = Owner->Price().Labour().List();
    const TAbacusSettings& Settings = AbacusSettings();
    switch (SourceKind()) {
    case skFactor:
        SetTime(RoundIfEnabled(Settings, L * Factor() / 100));
        SetPrice(RoundIfEnabled(Settings, P * Factor() / 100));
        break;
    case skTime:
        // Factor is set first because the price is computed from it, rounding included. With 200
        // minutes and a price of 1000, a time of 30 gives factor 15 and price 150; with no minutes
        // both become 0.
        SetFactor(RoundIfEnabled(Settings, Share(Time(), L) * 100));
        SetPrice(RoundIfEnabled(Settings, P * Factor() / 100));
        break;
    case skPrice:
        SetFactor(RoundIfEnabled(Settings, Share(Price(), P) * 100));
        SetTime(RoundIfEnabled(Settings, L * Factor() / 100));
        break;
    default:
        break;
    }
}
