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
    auto* Owner = AbacusCast<TScopeSummary>(Summary());
    if (!Owner)
        throw Exception(u"Summary is unassigned"_s);
    return Owner->GetScope();
}

bool TScopeSummaryEntry::IgnoresQuantity(TLine* Line)
{
    return GetScope() == scArticle && Line->IgnoreArticlePrice();
}

bool TScopeSummaryEntry::IgnoresLine(TLine* Line)
{
    if (GetScope() != scArticle)
        return false;
    auto* Owner = AbacusCast<TLineSummary>(Summary());
    return Owner ? Owner->IsReservedLine(Line) : IsReservedProductLine(Line);
}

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

void TScopeSummaryEntry::GetLinePrice(TAbacusPrice& Price, TLine* Line, double Multiplier)
{
    const TAbacusPrice Total = LineTotalOf(Line);
    if (GetScope() == scArticle) {
        Price.Article().Add(Total.Article());
        return;
    }
    Price.Labour().Add(Total.Labour());
    Price.Time().Add(Total.Time());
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

double TScopeSummaryEntry::GetFactorValue(TAbacusLevel Level)
{
    const TAbacusFactor* Found = FindScopeFactor(Level);
    return Found ? Found->Value() : 1.0;
}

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
    return GetEffectiveFactor(Level) != GetFactorValue(Level);
}

bool TScopeSummaryEntry::HasOwnFactor(TAbacusLevel Level)
{
    TSummary* Owner = GetSummary();
    return Owner && Owner->HasOwnFactor(GetKey(), GetScope(), Level);
}
