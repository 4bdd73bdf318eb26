/*
 * Resolves the rates a folder passes down the project tree: labour hour price, price adjustment,
 * environment type and time factors, then turns them into a time factor and a price per minute. A
 * getter takes the own value or climbs to the parent, and the setters store 0 for a value that
 * equals the inherited one, so later changes higher up still come through. While a calculation
 * scope is active, the combined rates and the project come from values kept per generation;
 * outside it the chain is walked on each call. Labour lines get their money rate through working
 * copies of the stored List factor.
 */
#include "Common/Model/project/Folder.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"

#include <algorithm>

namespace {

constexpr double MaxLabourHourPrice = 999999;

// 0 marks the absence of an own value: Own 0 with Inherited 450 gives 450, while Own 500 gives
// 500.
double OwnOr(double Own, double Inherited)
{
    return Own != 0 ? Own : Inherited;
}

} // namespace

// With Base 10, TimeFactor 1.2 and ExtraTimeFactor 1.1 the results are 10 at lvBase, 12 at lvList
// and 13.2 at any other level.
double LabourMinutesAtLevel(int Level, double Base, double TimeFactor, double ExtraTimeFactor)
{
    switch (Level) {
    case lvBase:
        return Base;
    case lvList:
        return Base * TimeFactor;
    default:
        return Base * TimeFactor * ExtraTimeFactor;
    }
}

TProject* TFolder::GetProject()
{
    return TAbacusCalculationScope::Active() ? CalculationValues().Project : AbacusCast<TProject>(GetRoot());
}

// The result is a clone, so changing it leaves the parent's or the defaults' factor as it is. It
// is empty when neither source has a factor.
TInstantPtr<TAbacusFactor> TFolder::CreateFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    TAbacusFolder* Parent = GetParentFolder();
    TAbacusFactor* Source = Parent ? Parent->FindFactorFor(this, Scope, true, Level) : nullptr;
    if (!Source)
        Source = FindDefaultFactor(Scope, Level);
    return Source ? InstantCast<TAbacusFactor>(Source->Clone(Connector())) : nullptr;
}

TAbacusFactor* TFolder::FindDefaultFactor(TAbacusScope Scope, TAbacusLevel Level)
{
    return GlobalObjects().Defaults().GetFactors()->GetFactor(Scope, Level);
}

TFolder* TFolder::ParentTFolder() const
{
    return AbacusCast<TFolder>(GetParent());
}

double TFolder::GetLabourHourPrice()
{
    return OwnOr(FLabourHourPrice.Value(), InheritedLabourHourPrice());
}

// Asks for the parent's effective price, which climbs on by itself until a folder has its own; the
// root falls back on the global price.
double TFolder::InheritedLabourHourPrice()
{
    if (TFolder* Parent = ParentTFolder())
        return Parent->GetLabourHourPrice();
    return GlobalObjects().GetLabourHourPrice();
}

void TFolder::SetLabourHourPrice(double Value)
{
    // The comparison is with the effective price, so setting what already applies neither stores
    // nor dirties anything, even when that price is only inherited.
    if (Value == GetLabourHourPrice())
        return;
    // A price above the limit becomes 0 and so follows the parent. With 400 inherited, 500 is
    // stored as 500, while 400 and 1000000 are both stored as 0.
    StoreInherited(FLabourHourPrice, Value > MaxLabourHourPrice ? 0 : Value, InheritedLabourHourPrice());
    PriceSettingChanged();
}

double TFolder::GetLabourHourPriceAdjustment()
{
    return OwnOr(FLabourHourPriceAdjustment.Value(), InheritedLabourHourPriceAdjustment());
}

// Unlike the hour price, the adjustment has no global fallback: without a parent it is 0. An own
// adjustment replaces the parent's and is not added to it.
double TFolder::InheritedLabourHourPriceAdjustment()
{
    TFolder* Parent = ParentTFolder();
    return Parent ? Parent->GetLabourHourPriceAdjustment() : 0;
}

void TFolder::SetLabourHourPriceAdjustment(double Value)
{
    if (Value == GetLabourHourPriceAdjustment())
        return;
    StoreInherited(FLabourHourPriceAdjustment, Value, InheritedLabourHourPriceAdjustment());
    PriceSettingChanged();
}

// What applies when the folder has no own factor: an own environment type comes before the parent,
// so its figures cut off the factors set higher up. Own is the getter to call on the parent, and
// OfType reads the matching figure from the type.
double TFolder::InheritedTimeFactor(double (TFolder::*Own)(), double (*OfType)(const TEnvironmentType&))
{
    if (HasOwnEnvironmentType())
        return OfType(*GetEnvironmentType());
    TFolder* Parent = ParentTFolder();
    return Parent ? (Parent->*Own)() : 0;
}

double TFolder::InheritedPersonalTimeFactor()
{
    return InheritedTimeFactor(&TFolder::GetPersonalTimeFactor,
                               [](const TEnvironmentType& Type) { return Type.PersonalFactor(); });
}

double TFolder::InheritedIndirectTimeFactor()
{
    return InheritedTimeFactor(&TFolder::GetIndirectTimeFactor,
                               [](const TEnvironmentType& Type) { return Type.IndirectFactorMedium(); });
}

double TFolder::InheritedWorkplaceTimeFactor()
{
    return InheritedTimeFactor(&TFolder::GetWorkplaceTimeFactor,
                               [](const TEnvironmentType& Type) { return Type.WorkplaceFactorMedium(); });
}

double TFolder::GetPersonalTimeFactor()
{
    return OwnOr(FPersonalTimeFactor.Value(), InheritedPersonalTimeFactor());
}

double TFolder::GetIndirectTimeFactor()
{
    return OwnOr(FIndirectTimeFactor.Value(), InheritedIndirectTimeFactor());
}

double TFolder::GetWorkplaceTimeFactor()
{
    return OwnOr(FWorkplaceTimeFactor.Value(), InheritedWorkplaceTimeFactor());
}

void TFolder::SetPersonalTimeFactor(double Value)
{
    StoreInherited(FPersonalTimeFactor, Value, InheritedPersonalTimeFactor());
}

void TFolder::SetIndirectTimeFactor(double Value)
{
    StoreInherited(FIndirectTimeFactor, Value, InheritedIndirectTimeFactor());
}

void TFolder::SetWorkplaceTimeFactor(double Value)
{
    StoreInherited(FWorkplaceTimeFactor, Value, InheritedWorkplaceTimeFactor());
}

bool TFolder::SetTimeFactors(double Personal, double Indirect, double Workplace)
{
    // Compares effective values, so factors that merely repeat the inherited ones count as no
    // change. The caller can use the result to decide whether to refresh, as the three setters do
    // not.
    if (Personal == GetPersonalTimeFactor() && Indirect == GetIndirectTimeFactor() &&
        Workplace == GetWorkplaceTimeFactor())
        return false;
    SetPersonalTimeFactor(Personal);
    SetIndirectTimeFactor(Indirect);
    SetWorkplaceTimeFactor(Workplace);
    return true;
}

void TFolder::ClearTimeFactors()
{
    SetPersonalTimeFactor(0);
    SetIndirectTimeFactor(0);
    SetWorkplaceTimeFactor(0);
}

bool TFolder::HasOwnTimeFactors() const
{
    return FPersonalTimeFactor.Value() != 0 || FIndirectTimeFactor.Value() != 0 ||
           FWorkplaceTimeFactor.Value() != 0;
}

TEnvironmentType* TFolder::ParentEnvironmentType()
{
    TFolder* Parent = ParentTFolder();
    return Parent ? Parent->GetEnvironmentType() : nullptr;
}

// A reference that yields no object is passed over, and the parent's type applies.
TEnvironmentType* TFolder::GetEnvironmentType()
{
    if (FEnvironmentType.HasReference())
        if (auto* Own = InstantCast<TEnvironmentType>(FEnvironmentType.Value()))
            return Own;
    return ParentEnvironmentType();
}

void TFolder::SetEnvironmentType(TEnvironmentType* Value)
{
    // The parent's type is turned into none before the comparison with the stored one, so choosing
    // it again on a folder without an own type changes nothing.
    if (Value == ParentEnvironmentType())
        Value = nullptr;
    auto* Stored =
        FEnvironmentType.HasReference() ? InstantCast<TEnvironmentType>(FEnvironmentType.Value()) : nullptr;
    if (Value == Stored)
        return;
    FEnvironmentType.SetValue(Value);
    // Own time factors win over the type in WalkTimeFactor, so factors left in place would hide
    // the new type.
    ClearTimeFactors();
    PriceSettingChanged();
}

// A stored reference alone is not enough: when it leads to the same type as the parent's, the
// folder counts as inheriting.
bool TFolder::HasOwnEnvironmentType()
{
    return FEnvironmentType.HasReference() && GetEnvironmentType() != ParentEnvironmentType();
}

// Inside a calculation the folders do not change, and every line of the folder asks for the
// same rates and project: they are worked out once per calculation (TAbacusCalculationScope).
const TFolder::TCalculationValues& TFolder::CalculationValues()
{
    const std::uint64_t Generation = TAbacusCalculationScope::Generation();
    if (FCalculationValues.Generation != Generation) {
        FCalculationValues.TimeFactor = WalkTimeFactor();
        FCalculationValues.ExtraTimeFactor = WalkExtraTimeFactor();
        FCalculationValues.MinutePrice = WalkMinutePrice();
        FCalculationValues.Project = AbacusCast<TProject>(GetRoot());
        // Set last, so that a walk that raises leaves the old generation in place and the next
        // call works the values out again.
        FCalculationValues.Generation = Generation;
    }
    return FCalculationValues;
}

double TFolder::TimeFactor()
{
    return TAbacusCalculationScope::Active() ? CalculationValues().TimeFactor : WalkTimeFactor();
}

double TFolder::MinutePrice()
{
    return TAbacusCalculationScope::Active() ? CalculationValues().MinutePrice : WalkMinutePrice();
}

double TFolder::ExtraTimeFactor()
{
    return TAbacusCalculationScope::Active() ? CalculationValues().ExtraTimeFactor : WalkExtraTimeFactor();
}

double TFolder::WalkTimeFactor()
{
    // One own factor is enough to take this branch; the getters fill in the other two from the
    // environment type or the parent. That is why it is tested before the type.
    if (HasOwnTimeFactors())
        return TEnvironmentType::Combine(GetPersonalTimeFactor(), GetIndirectTimeFactor(),
                                         GetWorkplaceTimeFactor());
    if (HasOwnEnvironmentType())
        return TEnvironmentType::FactorOf(GetEnvironmentType());
    // Calls TimeFactor and not WalkTimeFactor, so that inside a calculation the parent answers
    // from its own kept values.
    if (TFolder* Parent = ParentTFolder())
        return Parent->TimeFactor();
    return 1.0;
}

// An hour price of 480 with an adjustment of 10 gives 480 / 60 x 1.1 = 8.8 per minute.
double TFolder::WalkMinutePrice()
{
    return GetLabourHourPrice() / 60 * (1 + GetLabourHourPriceAdjustment() / 100);
}

void TFolder::CollectExtraWorkItems(std::vector<TExtraWorkItem*>& Items)
{
    if (TFolder* Parent = ParentTFolder())
        Parent->CollectExtraWorkItems(Items);
    for (int Index = 0; Index < FExtraWorkItems.Count(); ++Index)
        Items.push_back(FExtraWorkItems.Items(Index));
}

// The percentages are added, not compounded: an inherited item of 10 and an own one of 5 give
// 1.15. Items that are not time-impacting are collected but skipped in the sum.
double TFolder::WalkExtraTimeFactor()
{
    if (FExtraWorkItems.Count() == 0) {
        TFolder* Parent = ParentTFolder();
        return Parent ? Parent->ExtraTimeFactor() : 1.0;
    }
    std::vector<TExtraWorkItem*> Items;
    CollectExtraWorkItems(Items);
    double Percent = 0;
    for (const TExtraWorkItem* Item : Items)
        if (Item->IsTimeImpacting())
            Percent += Item->Factor();
    return 1 + Percent / 100;
}

TExtraWorkItem* TFolder::ExtraWorkItem(int Index) const
{
    return FExtraWorkItems.Items(Index);
}

void TFolder::AddExtraWorkItem(TInstantPtr<TExtraWorkItem> Item)
{
    FExtraWorkItems.Add(std::move(Item));
}

double TFolder::GetLabourMinutes(int Level)
{
    return Price().Time().GetLevelValue(TAbacusLevel(Level));
}

// Compares exactly, without a tolerance: a value that differs from the inherited one only by a
// rounding remainder is kept as an own value.
void TFolder::StoreInherited(TInstantFloat& Attribute, double Value, double Inherited)
{
    Attribute.SetValue(this, Value == Inherited ? 0 : Value);
}

void TFolder::PriceSettingChanged()
{
    Refresh();
    SetIsDirty(true);
}

// Keeps one working copy per found factor, looked up by object identity, so repeated calls with
// the same factor return the same copy. A new copy has the value of its clone until
// UpdateLabourListFactor sets the rate.
TAbacusFactor* TFolder::LabourListFactor(TAbacusFactor* Found)
{
    if (!Found)
        return nullptr;
    auto Entry = std::find_if(FLabourListFactors.begin(), FLabourListFactors.end(),
                              [Found](const TWorkingFactor& Each) { return Each.Found.get() == Found; });
    if (Entry == FLabourListFactors.end()) {
        TInstantPtr<TAbacusFactor> Working = InstantCast<TAbacusFactor>(Found->Clone(Found->Connector()));
        // Entry must take the iterator that insert returns, as growing the vector invalidates the
        // old one.
        Entry = FLabourListFactors.insert(FLabourListFactors.end(),
                                          {TInstantPtr<TAbacusFactor>(Found), Working});
    }
    return Entry->Working.get();
}

// Matches against the working copies only, so a stored factor passed in is left untouched. With a
// minute price of 8.8 and a time factor of 1.2 the copy gets 10.56; the extra time factor is not
// part of it.
void TFolder::UpdateLabourListFactor(TAbacusFactor* Factor)
{
    for (const TWorkingFactor& Each : FLabourListFactors)
        if (Each.Working.get() == Factor) {
            const double Value = MinutePrice() * TimeFactor();
            if (Factor->Value() != Value)
                Factor->SetValue(Value);
            return;
        }
}
