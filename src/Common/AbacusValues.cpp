/*
 * Does the arithmetic on price parts that is not inline. Operations read levels through the
 * rounding switch and the part's precision but store raw results, so the order of steps can change
 * an amount. Combos and prices pass the work on to their parts.
 */
#include "Common/AbacusValues.h"

#include "foundation/utils/Utility.h"

using AbacusDetail::RoundToStep;

// List is stored through this, so at two decimals whatever the part's precision.
double RoundIfEnabled(const TAbacusSettings& Settings, double X)
{
    return Settings.Rounding() ? RoundDecimals(X, 2) : X;
}

void TAbacusValues::Clear()
{
    FValues.fill(0);
    FIncrease = 0;
}

void TAbacusValues::Divide(double X)
{
    if (X == 0)
        return;
    // With rounding on at 0.01, a stored List of 10.004 reads 10 and divided by 4 gives 2.5, not
    // 2.501.
    for (TAbacusLevel Level : AbacusLevels)
        FValues[Level] = GetLevelValue(Level) / X;
    FIncrease = Increase() / X;
}

void TAbacusValues::RoundToPrecision(double Step)
{
    if (!AbacusSettings().Rounding() || Step == 0)
        return;
    // Rounds twice: at precision 0.01 and Step 1, 3.496 reads 3.5 and becomes 4, not 3.
    for (TAbacusLevel Level : {lvList, lvNet, lvCost, lvGross})
        FValues[Level] = RoundToStep(GetLevelValue(Level), Step);
    FIncrease = RoundToStep(Increase(), Step);
}

void TAbacusValues::ApplyFactor(const IAbacusFactor* Factor)
{
    if (!Factor)
        return;
    if (const std::optional<TAbacusLevel> Level = Factor->FactorLevel())
        ApplyFactorAt(*Level, *Factor);
}

void TAbacusCombo::Assign(const TAbacusCombo& Source)
{
    FArticle.Assign(Source.FArticle);
    FLabour.Assign(Source.FLabour);
    FTime.Assign(Source.FTime);
}

void TAbacusCombo::Add(const TAbacusCombo& Other)
{
    FArticle.Add(Other.FArticle);
    FLabour.Add(Other.FLabour);
    FTime.Add(Other.FTime);
}

void TAbacusCombo::Clear()
{
    FArticle.Clear();
    FLabour.Clear();
    FTime.Clear();
}

void TAbacusCombo::Multiply(double X)
{
    FArticle.Multiply(X);
    FLabour.Multiply(X);
    FTime.Multiply(X);
}

void TAbacusCombo::Divide(double X)
{
    FArticle.Divide(X);
    FLabour.Divide(X);
    FTime.Divide(X);
}

TAbacusValues TAbacusPrice::Sum() const
{
    TAbacusValues Result;
    // Must precede Add, which reads the article at this step: with rounding on at step 1, 2.4 and
    // 1.4 give 2 + 1.4 = 3.4, not 3.8.
    Result.SetPrecision(FSumPrecision);
    Result.Assign(Article());
    Result.Add(Labour());
    return Result;
}

double TAbacusPrice::Difference(TAbacusScope Scope, TAbacusLevel LevelA, TAbacusLevel LevelB) const
{
    const TAbacusValues* Values = GetValues(Scope);
    return Values ? Values->GetLevelValue(LevelB) - Values->GetLevelValue(LevelA) : 0;
}

void TAbacusPrice::RoundToPrecision(double Step)
{
    Article().RoundToPrecision(Step);
    Labour().RoundToPrecision(Step);
}

void TAbacusPrice::ApplyFactors(const IAbacusFactorSet* Factors)
{
    if (Factors)
        Factors->ApplyTo(*this);
}
