/*
 * Calculates a folder's price and spreads the cost of its fixed-cost child folders over the rest
 * of its content. Before each calculation the folder looks for such children and either sets a
 * surcharge detail on its article and labour Cost factors or clears it; the children's sum is then
 * divided by the units and rounded. A change of kind moves the shared inputs count, which makes
 * the parent look at its children again.
 */
#include "Common/Model/project/FactorCalculation.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "foundation/utils/UserTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<TAbacusScope, 2> Scopes = {scArticle, scLabour};

// The detail that makes the factor spread Ratio (fixed costs over the governed Net price) on
// top of its other details: the larger root of P x^2 + (P - 1 - R) x - R S = 0, with P the
// product of the other details' rates and S the sum of their values. A detail of -100 % makes
// P 0, and no root spreads anything then.
void SetFixedCostDetail(TAbacusFactor& Factor, double Ratio)
{
    // Without other details P is 1 and S is 0, so a Ratio of 0.2 gives the roots 0.2 and 0 and a
    // detail of 20. With one other detail of rate 1.1 and value 10, the equation 1.1 x^2 - 0.1 x -
    // 0.02 = 0 gives about 18.8.
    const QString Text = SFixedCosts.toString();
    double P = 1, S = 0;
    for (int Index = 0; Index < Factor.DetailCount(); ++Index) {
        const TAbacusFactorDetail* Detail = Factor.Detail(Index);
        // The detail's own earlier value must stay out, or each recalculation would build on the
        // last result.
        if (Detail->Text() == Text)
            continue;
        P *= Detail->Rate();
        S += Detail->Value() / 100;
    }
    TAbacusFactorDetail* Detail = Factor.EnsureDetail(Text);
    double X1 = 0, X2 = 0;
    // P is tested first because SolveQuadratic divides by it.
    const bool Solved = P != 0 && SolveQuadratic(P, P - 1 - Ratio, -Ratio * S, X1, X2);
    Detail->SetValue(Solved ? std::max(X1, X2) * 100 : 0);
}

} // namespace

// A must not be 0. X1 is the larger root for a positive A; a negative A swaps the two, which is
// why SetFixedCostDetail takes the maximum.
bool SolveQuadratic(double A, double B, double C, double& X1, double& X2)
{
    const double D = B * B - 4 * A * C;
    if (D < 0) {
        X1 = X2 = 0;
        return false;
    }
    X1 = (-B + std::sqrt(D)) / (2 * A);
    X2 = (-B - std::sqrt(D)) / (2 * A);
    return true;
}

void TFolder::Initialize()
{
    TAbacusFolder::Initialize();
    StoreQuantity(1);
}

int TFolder::FolderKind() const
{
    return GetIsRoot() ? fkOffer : FKind.Value();
}

void TFolder::SetFolderKind(int Value)
{
    if (GetIsRoot())
        return;
    const int Old = FKind.Value();
    // Runs before the new kind is stored, while UpdateFixedCosts below reads the stored kind and
    // so has to come after it.
    KindChanging(Old, Value);
    FKind.SetValue(this, Value);
    if (Old != Value)
        SetIsDirty(true);
    UpdateFixedCosts();
}

QString TFolder::GetFolderKindName() const
{
    const int Kind = FolderKind();
    return Kind >= 0 && Kind < int(FolderKindNames.size()) ? FolderKindNames[Kind].toString() : QString();
}

bool TFolder::IsInOfferFolder(TAbacusNode* Node)
{
    auto* Parent = Node ? AbacusCast<TFolder>(Node->GetParent()) : nullptr;
    return Parent && Parent->IsOfferFolder();
}

double TFolder::Units() const
{
    const double Stored = FUnits.Value();
    // Keeps the divisor in Calculate and GetUnitQuantity from being 0.
    return Stored == 0 ? 1.0 : Stored;
}

void TFolder::SetUnits(double Value)
{
    if (Value == FUnits.Value())
        return;
    FUnits.SetValue(this, Value);
    SetIsDirty(true);
}

// A fixed-cost folder reads as quantity 0, as its price reaches the parent through the Cost
// factors instead. The stored quantity is kept and applies again after a change of kind.
double TFolder::GetQuantity()
{
    return FKind.Value() == fkFixedCosts ? 0 : TAbacusFolder::GetQuantity();
}

void TFolder::SetQuantity(double Value)
{
    if (FKind.Value() != fkFixedCosts)
        TAbacusFolder::SetQuantity(Value);
}

void TFolder::Calculate(TAbacusPrice& Price, bool& KeepDirty)
{
    TAbacusFolder::Calculate(Price, KeepDirty);
    // Dividing comes before rounding, as the quotient can have more decimals than the parent's
    // precision: 100 over 3 units becomes 33.33 at two decimals.
    Price.Divide(Units());
    Price.RoundToPrecision(GetParentPrecision());
}

void TFolder::BeforeCalculate()
{
    TAbacusFolder::BeforeCalculate();
    UpdateFixedCostFactors();
}

bool TFolder::HasFixedCostFolder()
{
    const std::uint64_t Inputs = TAbacusFactorInputs::Count();
    const int Children = GetNodeCount();
    if (FFixedCostsSeen.Inputs == Inputs && FFixedCostsSeen.Children == Children)
        return FFixedCostsSeen.Found;
    bool Found = false;
    for (int Index = 0; Index < Children && !Found; ++Index)
        if (TAbacusNode* Node = GetNodes(Index); Node->AsFolder())
            if (auto* Child = AbacusCast<TFolder>(Node); Child && Child->FKind.Value() == fkFixedCosts)
                Found = true;
    // Inputs was read before the scan, so a count that moves meanwhile no longer matches and the
    // next call scans again.
    FFixedCostsSeen = {Inputs, Children, Found};
    return Found;
}

void TFolder::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusFolder::AttributeChanged(Attribute);
    if (Attribute.Is(&FKind))
        TAbacusFactorInputs::Changed();
}

void TFolder::UpdateFixedCostFactors()
{
    // Fixed costs that were deleted, moved away or turned into an ordinary folder leave no
    // surcharge behind.
    if (!HasFixedCostFolder()) {
        ClearFixedCostDetails();
        return;
    }
    TAbacusCombo FixedCosts;
    for (int Index = 0; Index < GetNodeCount(); ++Index)
        if (auto* Child = AbacusCast<TFolder>(GetNodes(Index));
            Child && Child->FKind.Value() == fkFixedCosts)
            FixedCosts.Add(Child->Price());
    // The order has to match Scopes, article first and then labour, because the loop below pairs
    // the two by index.
    TAbacusFactor* Factors[] = {EnsureFactor(scArticle, lvCost), EnsureFactor(scLabour, lvCost)};
    TAbacusCombo Governed[2];
    // One run before either detail is changed, so both ratios rest on the same state of the
    // factors.
    RunFactorCalculation(this, {Factors[0], &Governed[0]}, {Factors[1], &Governed[1]});
    for (int Index = 0; Index < 2; ++Index) {
        const double Fixed = FixedCosts.GetValues(Scopes[Index])->Net();
        const double Net = Governed[Index].GetValues(Scopes[Index])->Net();
        if (!Factors[Index])
            continue;
        // Fixed costs of 200 over a governed Net price of 1000 give a ratio of 0.2. Each scope is
        // spread separately, so fixed labour costs never land on articles.
        if (Fixed != 0 && Net != 0)
            SetFixedCostDetail(*Factors[Index], Fixed / Net);
        else if (TAbacusFactorDetail* Detail = Factors[Index]->FindDetail(SFixedCosts.toString()))
            // Empty fixed costs, or nothing to spread them over, add nothing.
            Detail->SetValue(0);
    }
}

void TFolder::ClearFixedCostDetails()
{
    // Every calculation of a folder without fixed costs comes here.
    static const QString Text = SFixedCosts.toString();
    for (TAbacusScope Scope : Scopes) {
        TAbacusFactor* Own = FactorCount() > 0 ? FindFactorFor(this, Scope, false, lvCost) : nullptr;
        TAbacusFactorDetail* Detail = Own ? Own->FindDetail(Text) : nullptr;
        // A Cost factor without this detail is left alone, even when it equals the inherited one.
        if (!Detail)
            continue;
        Own->RemoveDetail(Detail);
        // Once the detail is gone, a factor that adds nothing of its own is dropped, so that the
        // folder follows the chain again.
        if (Own->IsInheritedUnchanged())
            RemoveFactor(Own);
    }
}

void TFolder::UpdateFixedCosts()
{
    TFolder* Parent = ParentTFolder();
    if (!Parent)
        return;
    if (FKind.Value() != fkFixedCosts) {
        // If a sibling is still a fixed-cost folder, the parent's next BeforeCalculate puts the
        // detail back.
        Parent->ClearFixedCostDetails();
        return;
    }
    // The own surcharges go to 0 before the parent is updated, because the parent reads this
    // folder's price to work out what to spread.
    for (TAbacusScope Scope : Scopes)
        if (TAbacusFactor* Own = EnsureFactor(Scope, lvCost))
            for (int Index = 0; Index < Own->DetailCount(); ++Index)
                Own->Detail(Index)->SetValue(0);
    Parent->UpdateFixedCostFactors();
}

void TFolder::KindChanging(int OldKind, int)
{
    if (OldKind != fkFixedCosts)
        return;
    for (TAbacusScope Scope : Scopes)
        if (TAbacusFactor* Own = FindFactorFor(this, Scope, false, lvCost))
            RemoveFactor(Own);
}

// Prices hold labour time in minutes, so 90 minutes give 1.5 hours.
double TFolder::GetBaseLabourHours()
{
    return RoundIfEnabled(AbacusSettings(), Price().Labour().Base() / 60);
}

double TFolder::GetLabourHours()
{
    return RoundIfEnabled(AbacusSettings(), GetLabourMinutes(lvList) / 60);
}

// Looks at direct children only; an active line in a sub-folder does not count.
bool TFolder::HasActiveLine()
{
    for (int Index = 0; Index < GetNodeCount(); ++Index)
        if (auto* Line = AbacusCast<TLine>(GetNodes(Index)); Line && Line->GetIsActive())
            return true;
    return false;
}
