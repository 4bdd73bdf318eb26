// The net factors of discount groups and of the user's article prices (declared in
// FactorKinds.h).
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TDiscountGroupFactor::TDiscountGroupFactor() = default;
TDiscountGroupFactor::~TDiscountGroupFactor() = default;

TSupplier* TDiscountGroupFactor::Supplier() const
{
    // The supplier is looked up by id on first need and then kept. FMissing remembers a failed
    // search, so a factor with an unknown id does not search again on each call until Forget
    // clears it.
    if (!FResolvedSupplier.Get() && !FMissing && !SupplierId().isEmpty()) {
        FResolvedSupplier.Set(GlobalObjects().FindSupplier(SupplierId()));
        FMissing = !FResolvedSupplier.Get();
    }
    return FResolvedSupplier.Get();
}

// A factor for the whole supplier has no code: it looks for no group, and is not missing
// for want of one.
TDiscountGroup* TDiscountGroupFactor::DiscountGroup() const
{
    // A group set directly in FOwnGroup takes precedence over the stored code and needs no lookup.
    if (FOwnGroup)
        return FOwnGroup;
    // Calling Supplier() here can itself set FMissing, so an unknown supplier also marks the
    // factor as missing when a code is present.
    if (!FResolvedGroup.Get() && !FMissing && !DiscountCode().isEmpty())
        if (TSupplier* Owner = Supplier()) {
            FResolvedGroup.Set(Owner->FindDiscountGroup(DiscountCode()));
            FMissing = !FResolvedGroup.Get();
        }
    return FResolvedGroup.Get();
}

void TDiscountGroupFactor::Forget(bool Supplier)
{
    // A new code invalidates the group but not the supplier, hence the parameter. FMissing covers
    // both lookups and is cleared in either case, so that the new values get a search of their
    // own.
    FResolvedGroup.Reset();
    FMissing = false;
    if (Supplier)
        FResolvedSupplier.Reset();
}

void TDiscountGroupFactor::SetDiscountCode(const QString& Value)
{
    if (Value == DiscountCode())
        return;
    FDiscountCode.SetValue(this, Value);
    Forget(false);
}

void TDiscountGroupFactor::SetSupplierId(const QString& Value)
{
    if (Value == SupplierId())
        return;
    FSupplierId.SetValue(this, Value);
    Forget(true);
}

void TDiscountGroupFactor::SetDiscountGroup(TDiscountGroup* Value)
{
    if (Value == DiscountGroup())
        return;
    if (!Value) {
        SetSupplierId(QString());
        SetDiscountCode(QString());
        return;
    }
    // Both setters may call Forget, which drops the resolved group, so the group has to be stored
    // last. Keeping it saves the next DiscountGroup call a search.
    SetDiscountCode(Value->GroupNumber());
    SetSupplierId(Value->SupplierId());
    FResolvedGroup.Set(Value);
}

void TDiscountGroupFactor::SetSupplier(TSupplier* Value)
{
    if (Value == FResolvedSupplier.Peek())
        return;
    // An empty code makes the factor apply to the whole supplier.
    SetDiscountCode(QString());
    SetSupplierId(Value ? Value->Id() : QString());
    // SetSupplierId returns early when the id is unchanged, so the cached objects and FMissing are
    // cleared here as well before the given supplier object is kept.
    Forget(true);
    FResolvedSupplier.Set(Value);
}

TInstantObject* TDiscountGroupFactor::GetContext() const
{
    // The group is resolved first because that is what brings FMissing up to date. A code that
    // cannot be found must give no context; falling through to the supplier would turn a factor
    // for one group into a factor for all of that supplier's groups.
    TDiscountGroup* Group = DiscountGroup();
    if (FMissing)
        return nullptr;
    if (Group)
        return Group;
    return Supplier();
}

void TDiscountGroupFactor::SetContext(TInstantObject* Object)
{
    // A group sets both code and supplier, a supplier clears the code, and an object of another
    // kind leaves the factor as it was.
    if (auto* Group = InstantCast<TDiscountGroup>(Object))
        SetDiscountGroup(Group);
    else if (auto* Owner = InstantCast<TSupplier>(Object))
        SetSupplier(Owner);
}

QString TDiscountGroupFactor::GetContextCaption() const
{
    // Both lookups run before FMissing is tested, because a factor without a code does not look up
    // its supplier while resolving the group.
    TDiscountGroup* Group = DiscountGroup();
    TSupplier* Owner = Supplier();
    if (FMissing)
        return u"Rabatgruppe mangler: %1-%2"_s.arg(SupplierId(), DiscountCode());
    if (Group)
        return (Owner ? Owner->ShortName() : QString()) + u", "_s + Group->Caption();
    if (Owner)
        return Owner->ShortName();
    return TFactor::GetContextCaption();
}

QString TDiscountGroupFactor::GetKindText() const
{
    return u"Rabatgruppe %1-%2"_s.arg(SupplierId(), DiscountCode());
}

void TDiscountGroupFactor::Finalize()
{
    FResolvedGroup.Reset();
    FResolvedSupplier.Reset();
    TFactor::Finalize();
}

TInstantPtr<TArticleDiscountFactor> TArticleDiscountFactor::CreateFor(TArticlePricing* Pricing)
{
    TInstantPtr<TArticleDiscountFactor> Factor = InstantCreate<TArticleDiscountFactor>();
    Factor->FPricing = Pricing;
    // The pricing yields a net price, so the factor is fixed to the net level from the start.
    Factor->SetLevel(lvNet);
    return Factor;
}

TArticleDiscountFactor::TArticleDiscountFactor() = default;
TArticleDiscountFactor::~TArticleDiscountFactor() = default;

double TArticleDiscountFactor::Multiply(double X) const
{
    if (!FPricing)
        throw Exception(ClassName() + u": Owner is unassigned"_s);
    // The result comes from the pricing and not from the factor's own value. If NetPriceFor(100)
    // is 80 and the multiplier is 2, the answer is 160.
    return FPricing->NetPriceFor(X) * FMultiplier;
}

TInstantPtr<TAbacusFactor> TArticleDiscountFactor::CloneMultiplied(double X) const
{
    TInstantPtr<TArticleDiscountFactor> Copy = InstantCast<TArticleDiscountFactor>(Clone(Connector()));
    Copy->Assign(*this);
    // Multipliers accumulate over repeated cloning: a copy made with 2 and cloned again with 3
    // carries 6 times the first multiplier. The copy asks the same pricing as its source.
    Copy->FMultiplier = FMultiplier * X;
    return Copy;
}

void TArticleDiscountFactor::Assign(const TInstantObject& Source)
{
    TFactor::Assign(Source);
    if (const auto* Other = InstantCast<TArticleDiscountFactor>(&Source)) {
        FPricing = Other->FPricing;
        FMultiplier = Other->FMultiplier;
    }
}

double TArticleDiscountFactor::DiscountFor(double P) const
{
    // The rate is divided by the multiplier, so zero has to be caught first. A rate of 30 with a
    // multiplier of 2 gives 15.
    if (!FPricing || FMultiplier == 0)
        return 0;
    return FPricing->DiscountRateFor(P) / FMultiplier;
}

QString TArticleDiscountFactor::GetKindText() const
{
    return FPricing ? FPricing->ProductId() : u"Ukendt"_s;
}

void TArticleDiscountFactor::Finalize()
{
    // The pricing's back link is cleared only if it points at this object. A clone shares the
    // pricing without being its FFactor, and must not cut the link to the original when it goes.
    if (FPricing && FPricing->FFactor == this)
        FPricing->FFactor = nullptr;
    FPricing = nullptr;
    TFactor::Finalize();
}
