// The edits of TScopeSummaryEntry: prices and the discount written back as own factors.
#include "Common/Summaries/ScopeSummary.h"

#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Folder.h"

using namespace Qt::StringLiterals;

// Looks the factor up without making one, and leaves Price as it was when no factor is in effect
// or the summary has no node.
void TScopeSummaryEntry::ApplyFactorTo(TAbacusPrice& Price, TAbacusLevel Level)
{
    auto* Factor = InstantCast<TFactor>(FindScopeFactor(Level));
    TAbacusNode* Node = GetSummary() ? GetSummary()->Node() : nullptr;
    if (!Factor || !Node)
        return;
    Factor->ApplyToNodes(Node, &Price);
    // The lines count up to the node; the entry's prices are per unit of the node.
    if (auto* Folder = AbacusCast<TFolder>(Node))
        Price.Divide(Folder->Units());
}

void TScopeSummaryEntry::SetDiscount(double Value)
{
    // GetScopeFactor may place an own factor on the folder, so an unchanged discount has to return
    // before it is called.
    if (Value == GetDiscount())
        return;
    if (auto* Factor = InstantCast<TFactor>(GetScopeFactor(lvNet)))
        Factor->SetDiscount(Value);
}

void TScopeSummaryEntry::SetNetPrice(double Value)
{
    // The own factor has to be in place before ApplyFactorTo looks up the factor in effect, or the
    // lines of the inherited factor would be measured instead.
    if (Value == NetPrice() || !GetScopeFactor(lvNet))
        return;
    TAbacusPrice Governed;
    ApplyFactorTo(Governed, lvNet);
    // Increase is no part of the discounted price and comes off first: with list 200 and increase
    // 10, a net price of 160 gives 100 - 150 / 200 * 100 = 25.
    const TAbacusValues& Part = *Governed.GetValues(GetScope());
    const double List = Part.List();
    // Lines without list price take no discount, whatever was typed.
    SetDiscount(List != 0 ? 100 - (Value - Part.Increase()) / List * 100 : 0);
}

void TScopeSummaryEntry::SetCostPrice(double Value)
{
    if (Value != CostPrice())
        SetFactorPrice(lvCost, Value);
}

void TScopeSummaryEntry::SetGrossPrice(double Value)
{
    if (Value != GrossPrice())
        SetFactorPrice(lvGross, Value);
}

void TScopeSummaryEntry::SetFactorPrice(TAbacusLevel Level, double Value)
{
    TSummary* Owner = GetSummary();
    // Asked before GetScopeFactor, which may make the factor: a refused edit takes back only a
    // factor that it made itself.
    const bool Existed = Owner && Owner->IsOwnContextFactor(GetKey(), GetScope(), Level);
    TAbacusFactor* Factor = GetScopeFactor(Level);
    if (!Factor)
        return;
    TAbacusPrice Governed;
    ApplyFactorTo(Governed, Level);
    const double Below = Governed.GetValues(GetScope())->GetLevelValue(TAbacusLevel(Level - 1));
    if (Below == 0) {
        // A factor of 0 would price everything at nothing: the edit is refused whole.
        if (!Existed)
            Factor->RemoveFromFolder();
        throw EBusinessError(Level == lvCost ? u"Kostprisen kan ikke ændres, fordi nettoprisen er 0."_s
                                             : u"Bruttoprisen kan ikke ændres, fordi kostprisen er 0."_s);
    }
    // With 80 one level below, a price of 100 gives the factor 1.25.
    Factor->SetValue(Value / Below);
}

void TScopeSummaryEntry::SetNetUnitPrice(double Value)
{
    // Compared per unit first, so that retyping the shown unit price writes nothing; 12.5 at
    // quantity 4 goes on as 50.
    if (Value != NetUnitPrice())
        SetNetPrice(Value * Quantity());
}

void TScopeSummaryEntry::SetCostUnitPrice(double Value)
{
    if (Value != CostUnitPrice())
        SetCostPrice(Value * Quantity());
}

void TScopeSummaryEntry::SetGrossUnitPrice(double Value)
{
    if (Value != GrossUnitPrice())
        SetGrossPrice(Value * Quantity());
}
