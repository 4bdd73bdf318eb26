/*
 * Sums line prices per entry for one scope, either the article price or labour together with time.
 * AddLineTotal first tries a quick way, using steps that the summary prepares once per line visit
 * and shares among its entries, and falls back to the general addition when they do not fit.
 * Alongside the labour sums runs the part of the list price that comes from the folders'
 * hour-price adjustment. The methods at the end compare the factors in force with those the summed
 * prices imply.
 */
#include "Common/Summaries/ScopeSummary.h"

#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Summaries/SummaryKeys.h"
#include "foundation/utils/DateTimeUtils.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TAbacusScope TScopeSummaryEntry::GetScope() const
{
    // Asked several times for every line; an entry's summary, and its kind, stay.
    if (!FScope) {
        auto* Owner = AbacusCast<TScopeSummary>(Summary());
        if (!Owner)
            throw Exception(u"Summary is unassigned"_s);
        FScope = Owner->GetScope();
    }
    return *FScope;
}

bool TScopeSummaryEntry::IgnoresQuantity(TLine* Line)
{
    return GetScope() == scArticle && Line->IgnoreArticlePrice();
}

// Reserved lines matter to article entries alone. The owning summary decides when it is a line
// summary, otherwise the general test does.
bool TScopeSummaryEntry::IgnoresLine(TLine* Line)
{
    if (GetScope() != scArticle)
        return false;
    auto* Owner = AbacusCast<TLineSummary>(Summary());
    return Owner ? Owner->IsReservedLine(Line) : IsReservedProductLine(Line);
}

// Scales Part in place, so the caller's values are changed by any multiplier other than 1.
void TScopeSummaryEntry::AddLinePrice(TAbacusPrice& Part, double Multiplier)
{
    const auto AddPart = [Multiplier](TAbacusValues& Sum, TAbacusValues& Values) {
        if (Multiplier != 1)
            Values.Multiply(Multiplier);
        Sum.Add(Values);
    };
    if (GetScope() == scArticle) {
        AddPart(GetPrice().Article(), Part.Article());
        return;
    }
    AddPart(GetPrice().Labour(), Part.Labour());
    AddPart(GetPrice().Time(), Part.Time());
}

// The result is reused while line, visit and multiplier are all the same; the line alone would let
// steps of an earlier visit through. The reference points to the one shared buffer, which the next
// differing call overwrites.
const TScopeSummary::TLineSteps& TScopeSummary::LineSteps(TLine* Line, double Multiplier)
{
    if (Line == FStepsLine && FStepsVisit == LineVisit() && Multiplier == FStepsMultiplier)
        return FSteps;
    const TAbacusPrice& Total = LineTotal(Line);
    // The precision of a fresh part, which the entries' own parts have.
    const double Step = TAbacusValues().Precision();
    if (GetScope() == scArticle) {
        FSteps.Count = 1;
        FSteps.Exact = FSteps.Parts[0].Take(Total.Article(), Multiplier, Step);
    } else {
        // When labour cannot be taken exactly, time is not tried and its part keeps old contents.
        // Readers must therefore check Exact before using the parts.
        FSteps.Count = 2;
        FSteps.Exact = FSteps.Parts[0].Take(Total.Labour(), Multiplier, Step) &&
                       FSteps.Parts[1].Take(Total.Time(), Multiplier, Step);
    }
    FStepsLine = Line;
    FStepsVisit = LineVisit();
    FStepsMultiplier = Multiplier;
    return FSteps;
}

// The order matches the parts of LineSteps: labour first, then time. An article entry has one
// part, so the null is never reached through Count.
std::array<TAbacusValues*, 2> TScopeSummaryEntry::ScopeValues()
{
    if (GetScope() == scArticle)
        return {&GetPrice().Article(), nullptr};
    return {&GetPrice().Labour(), &GetPrice().Time()};
}

void TScopeSummaryEntry::AddLineTotal(TLine* Line, double Multiplier)
{
    auto* Owner = AbacusCast<TScopeSummary>(Summary());
    if (FStepped && Owner) {
        const TScopeSummary::TLineSteps& Steps = Owner->LineSteps(Line, Multiplier);
        const std::array<TAbacusValues*, 2> Sums = ScopeValues();
        bool Fits = Steps.Exact;
        // Every part is tested before one is added. Otherwise labour could go in by steps and then
        // once more through the fallback, when time turned out not to fit.
        for (int Part = 0; Fits && Part < Steps.Count; ++Part)
            Fits = FStepSums[Part].Fits(Steps.Parts[Part], *Sums[Part]);
        if (Fits) {
            for (int Part = 0; Part < Steps.Count; ++Part)
                FStepSums[Part].Add(Steps.Parts[Part], *Sums[Part]);
            // The steps carry prices only, so the reduction has to be added separately here, as
            // GetLinePrice does.
            if (GetScope() == scLabour)
                AddLabourListReduction(Line, Owner->LineTotal(Line), Multiplier);
            return;
        }
    }
    // One misfit switches this entry to the general addition for the lines that follow as well.
    FStepped = false;
    TLineSummaryEntry::AddLineTotal(Line, Multiplier);
}

// Price receives the unscaled line total; the multiplier goes into the labour reduction alone.
void TScopeSummaryEntry::GetLinePrice(TAbacusPrice& Price, TLine* Line, double Multiplier)
{
    const TAbacusPrice Total = LineTotalOf(Line);
    if (GetScope() == scArticle) {
        Price.Article().Add(Total.Article());
        return;
    }
    Price.Labour().Add(Total.Labour());
    Price.Time().Add(Total.Time());
    AddLabourListReduction(Line, Total, Multiplier);
}

// Finds the share of the list price that the adjustment added. At 10 percent, a list price of 110
// was 100 before, so 10 is added per unit of the multiplier. A line whose direct parent is not a
// folder counts as unadjusted and adds 0.
void TScopeSummaryEntry::AddLabourListReduction(TLine* Line, const TAbacusPrice& Total, double Multiplier)
{
    const double List = Total.Labour().List();
    auto* Folder = AbacusCast<TFolder>(Line->GetParent());
    const double Adjustment = Folder ? Folder->GetLabourHourPriceAdjustment() : 0;
    FLabourListReduction += (List - List / (Adjustment / 100 + 1)) * Multiplier;
}

void TScopeSummaryEntry::AddQuantity(TLine* Line, double Multiplier)
{
    if (!IgnoresQuantity(Line))
        TLineSummaryEntry::AddQuantity(Line, Multiplier);
}

double TScopeSummaryEntry::GetLabourListReduced()
{
    return GetPrice().Labour().List() - FLabourListReduction;
}

double TScopeSummaryEntry::LevelPrice(TAbacusLevel Level)
{
    return GetPrice().GetValues(GetScope())->GetLevelValue(Level);
}

double TScopeSummaryEntry::Increase()
{
    return GetPrice().GetValues(GetScope())->Increase();
}

double TScopeSummaryEntry::UnitPrice(TAbacusLevel Level)
{
    return Quantity() == 0 ? 0 : LevelPrice(Level) / Quantity();
}

QString TScopeSummaryEntry::OperationTimeText()
{
    return FormatMinutes(BasePrice());
}

// A level without a factor gives 1, which leaves a price as it is.
double TScopeSummaryEntry::GetFactorValue(TAbacusLevel Level)
{
    const TAbacusFactor* Found = FindScopeFactor(Level);
    return Found ? Found->Value() : 1.0;
}

// A net factor of 0.75 gives a discount of 25 percent, and no factor gives 0. A factor above 1
// comes out negative.
double TScopeSummaryEntry::GetDiscount()
{
    return (1 - GetFactorValue(lvNet)) * 100;
}

double TScopeSummaryEntry::GetDiscountExtra()
{
    TProject* Project = GetSummary() ? GetSummary()->GetProject() : nullptr;
    const TInstantPtr<TDiscountGroup> Group = InstantCast<TDiscountGroup>(GetDiscountKey());
    if (!Project || !Group)
        return 0;
    const TSpecialDiscount* Special = Project->FindSpecialDiscountForDiscountGroup(Group.get());
    return Special ? Special->Percentage() : 0;
}

// Divides each level by the one before it. The increase is taken out of the net price first, as it
// does not stem from the factor: a list price of 200 and a net price of 170 with an increase of 20
// give 150 / 200 = 0.75. A zero divisor gives the neutral 1.
double TScopeSummaryEntry::GetEffectiveFactor(TAbacusLevel Level)
{
    const auto Quotient = [](double X, double Y) {
        return Y == 0 ? 1.0 : RoundFactor(X / Y);
    };
    switch (Level) {
    case lvNet:
        return Quotient(NetPrice() - Increase(), ListPrice());
    case lvCost:
        return Quotient(CostPrice(), NetPrice());
    case lvGross:
        return Quotient(GrossPrice(), CostPrice());
    default:
        return 1.0;
    }
}

bool TScopeSummaryEntry::IsFactorOverridden(TAbacusLevel Level)
{
    // The comparison is exact and so relies on the rounding in GetEffectiveFactor, without which
    // tiny division errors would count as a difference.
    return GetEffectiveFactor(Level) != GetFactorValue(Level);
}

bool TScopeSummaryEntry::HasOwnFactor(TAbacusLevel Level)
{
    TSummary* Owner = GetSummary();
    return Owner && Owner->HasOwnFactor(GetKey(), GetScope(), Level);
}
