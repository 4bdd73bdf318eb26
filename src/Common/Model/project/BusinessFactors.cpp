/*
 * Implements what the program's factors share: captions, the kind of context, and a discount that
 * comes either from a detail or from the factor's value. TFolderFactor narrows this to a factor
 * whose context is the folder that owns it and whose scope is stored as text. Owners and contexts
 * are recognised by class name through the meta-object chain. Totals are not computed here but
 * passed on to the installed factor calculation.
 */
#include "Common/Model/project/BusinessFactors.h"

#include "Common/Model/project/FactorCalculation.h"

#include "Common/AbacusNode.h"
#include "foundation/utils/UserTexts.h"

using namespace Qt::StringLiterals;

namespace {

// By name: the factors sit below the classes they name.
bool IsKindOf(const TInstantObject* Object, const char* ClassName)
{
    // Walking up the superclasses makes a derived class count as its base. A null object has no
    // meta-object to start from and gives false.
    for (const QMetaObject* Meta = Object ? Object->metaObject() : nullptr; Meta; Meta = Meta->superClass())
        if (qstrcmp(Meta->className(), ClassName) == 0)
            return true;
    return false;
}

bool IsFolder(const TInstantObject* Object)
{
    return IsKindOf(Object, "TFolder");
}

} // namespace

QString AbacusScopeText(TAbacusScope Scope)
{
    return Scope == scLabour ? u"Labour"_s : u"Article"_s;
}

QString TFactor::GetContextCaption() const
{
    // A factor whose context is the very folder that owns it covers that folder as a whole, so it
    // gets the general caption instead of a name.
    if (IsFolder(Owner()) && GetContext() == Owner())
        return SFactorAll.toString();
    return TAbacusFactor::GetContextCaption();
}

QString TFactor::GetFactorTypeName() const
{
    // The level is optional; without one the name is just the scope's prefix, "Mat." or "Arb.".
    const std::optional<TAbacusLevel> FactorLevel = Level();
    const QString LevelName = FactorLevel ? LevelNames[*FactorLevel].toString().toLower() : QString();
    switch (GetScope()) {
    case scArticle:
        return u"Mat."_s + LevelName;
    case scLabour:
        return u"Arb."_s + LevelName;
    }
    return QString();
}

bool TFactor::NeedsPreparation() const
{
    return FindDetail(SFactorFastening.toString()) != nullptr;
}

void TFactor::Prepare()
{
    if (TAbacusFactorDetail* Detail = FindDetail(SFactorFastening.toString()))
        RemoveDetail(Detail);
}

TFactor::TContextType TFactor::ContextType() const
{
    const TInstantObject* Context = GetContext();
    if (!Context)
        return ctOther;
    if (IsFolder(Context))
        return ctFolder;
    if (IsKindOf(Context, "TSupplier"))
        return ctSupplier;
    if (IsKindOf(Context, "TDiscountGroup"))
        return ctDiscountGroup;
    if (IsKindOf(Context, "TProduct"))
        return ctProduct;
    return ctOther;
}

double TFactor::DiscountPercent() const
{
    // A factor without a level is treated as lvBase. A value of 0.8 gives (1 - 0.8) x 100 = 20 at
    // lvNet, while 1.25 at lvCost gives 125.
    switch (Level().value_or(lvBase)) {
    case lvCost:
    case lvGross:
        return Value() * 100;
    default:
        return (1 - Value()) * 100;
    }
}

double TFactor::GetDiscount() const
{
    if (const TAbacusFactorDetail* Detail = FindDetail(SFactorDiscount.toString()))
        return -Detail->Value();
    return DiscountPercent();
}

void TFactor::SetDiscount(double Percent)
{
    // Zero is kept as the absence of the detail, after which GetDiscount answers from the factor's
    // value again. Another percentage is stored negated: 15 becomes -15, and GetDiscount turns it
    // back into 15.
    if (Percent == 0) {
        if (TAbacusFactorDetail* Detail = FindDetail(SFactorDiscount.toString()))
            RemoveDetail(Detail);
        return;
    }
    EnsureDetail(SFactorDiscount.toString())->SetValue(-Percent);
}

QString TFolderFactor::Caption() const
{
    if (IsFolder(Owner()))
        return Owner()->Caption();
    return TFactor::Caption();
}

TInstantObject* TFolderFactor::GetContext() const
{
    return IsFolder(Owner()) ? Owner() : nullptr;
}

TAbacusScope TFolderFactor::GetScope() const
{
    const QString& Text = FScope.Value();
    // Compares the buffer address and length, not the characters, to keep the check cheap. A
    // changed text sits in another buffer because FScopeSeen shares the old one. Any text other
    // than "Labour" reads as scArticle.
    if (Text.constData() != FScopeSeen.constData() || Text.size() != FScopeSeen.size()) {
        FScopeSeen = Text;
        FScopeCache = Text == AbacusScopeText(scLabour) ? scLabour : scArticle;
    }
    return FScopeCache;
}

bool TFolderFactor::Matches(const TInstantObject* Context, TAbacusLevel Level, TAbacusScope Scope) const
{
    // The node itself is not compared with the owning folder; being a TAbacusNode is enough. A
    // factor without a level matches no level.
    return InstantCast<TAbacusNode>(Context) && this->Level() == Level && GetScope() == Scope;
}

void TFolderFactor::SetScope(TAbacusScope Scope)
{
    FScope.SetValue(this, AbacusScopeText(Scope));
}

void TFactor::ApplyToNodes(TAbacusNode* Root, TAbacusCombo* Price)
{
    if (Root && Price)
        RunFactorCalculation(Root, {this, Price});
}
