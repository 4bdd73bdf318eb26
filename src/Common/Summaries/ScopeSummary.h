#pragma once

#include "Common/Summaries/LineSummary.h"
#include "Common/Summaries/StepSums.h"

// A summary of one part of the lines' prices: the article part or the labour part.
class TScopeSummary : public TLineSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    virtual TAbacusScope GetScope() const = 0;

    // The scope's parts of a line's price (the article part; the labour and time parts) as
    // its entries add them, Multiplier times, counted in steps.
    struct TLineSteps
    {
        // False when the parts cannot be counted: the entries then add the parts themselves.
        bool Exact = false;
        int Count = 0;
        std::array<TPartSteps, 2> Parts;
    };
    // Worked out once for every entry the line goes into.
    const TLineSteps& LineSteps(TLine* Line, double Multiplier);

private:
    TLineSteps FSteps;
    TLine* FStepsLine = nullptr;
    std::uint64_t FStepsVisit = 0;
    double FStepsMultiplier = 0;
};

// An entry of a scope summary: the prices of its part at every level, its factors in effect
// and their effective values, and edits of prices and discount that write own factors.
class TScopeSummaryEntry : public TLineSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Number READ GetNumber)
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(QString DisplayNumber READ GetDisplayNumber WRITE SetDisplayNumber)
    Q_PROPERTY(QString DisplayText READ GetDisplayText)
    Q_PROPERTY(double Quantity READ Quantity)
    Q_PROPERTY(double BasePrice READ BasePrice)
    Q_PROPERTY(double ListPrice READ ListPrice)
    Q_PROPERTY(double Increase READ Increase)
    Q_PROPERTY(double NetPrice READ NetPrice WRITE SetNetPrice)
    Q_PROPERTY(double CostPrice READ CostPrice WRITE SetCostPrice)
    Q_PROPERTY(double GrossPrice READ GrossPrice WRITE SetGrossPrice)
    Q_PROPERTY(double ListUnitPrice READ ListUnitPrice)
    Q_PROPERTY(double NetUnitPrice READ NetUnitPrice WRITE SetNetUnitPrice)
    Q_PROPERTY(double CostUnitPrice READ CostUnitPrice WRITE SetCostUnitPrice)
    Q_PROPERTY(double GrossUnitPrice READ GrossUnitPrice WRITE SetGrossUnitPrice)
    Q_PROPERTY(double ListTime READ ListTime)
    Q_PROPERTY(QString OperationTimeText READ OperationTimeText)
    Q_PROPERTY(double Discount READ GetDiscount WRITE SetDiscount)
    Q_PROPERTY(double DiscountExtra READ GetDiscountExtra WRITE SetDiscountExtra)
    Q_PROPERTY(double CostFactor READ GetCostFactor)
    Q_PROPERTY(double GrossFactor READ GetGrossFactor)

public:
    // The object whose special discount the entry shows; none here.
    virtual TInstantPtr<TInstantObject> GetDiscountKey() { return nullptr; }
    virtual QString GetDisplayNumber() { return GetNumber(); }
    virtual QString GetDisplayText() { return GetText(); }
    virtual void SetDisplayNumber(const QString& Value) { Q_UNUSED(Value); }
    // An article entry counts no quantity of a line whose article price is ignored.
    virtual bool IgnoresQuantity(TLine* Line);
    virtual bool HasOwnFactor(TAbacusLevel Level);
    // The effective factor differs from the value of the factor in effect.
    virtual bool IsFactorOverridden(TAbacusLevel Level);

    double GetCostFactor() override { return GetFactorValue(lvCost); }
    double GetDiscount() override;
    double GetDiscountExtra() override;
    double GetGrossFactor() override { return GetFactorValue(lvGross); }
    void SetDiscount(double Value) override;
    void GetLinePrice(TAbacusPrice& Price, TLine* Line, double Multiplier) override;
    void AddQuantity(TLine* Line, double Multiplier) override;
    // Lines of the reserved products stay out of article entries.
    bool IgnoresLine(TLine* Line) override;

    // The owning summary's scope; raises without summary.
    TAbacusScope GetScope() const;
    TAbacusFactor* GetScopeFactor(TAbacusLevel Level) { return GetContextFactor(GetScope(), Level); }
    TAbacusFactor* FindScopeFactor(TAbacusLevel Level) { return FindFactor(GetScope(), Level); }
    // The value of the factor in effect, 1 without one.
    double GetFactorValue(TAbacusLevel Level);
    // What the entry's prices make of the level, to three decimals.
    double GetEffectiveFactor(TAbacusLevel Level);
    using TLineSummaryEntry::RemoveOwnFactor;
    void RemoveOwnFactor(TAbacusLevel Level) { TLineSummaryEntry::RemoveOwnFactor(GetScope(), Level); }
    // The labour list price without the folders' hour-price adjustment.
    double GetLabourListReduced();
    // The totals, in one unit of the summary's node, of the lines that the entry's factor in
    // effect at Level governs.
    void ApplyFactorTo(TAbacusPrice& Price, TAbacusLevel Level);

    double LevelPrice(TAbacusLevel Level);
    double BasePrice() { return LevelPrice(lvBase); }
    double ListPrice() { return LevelPrice(lvList); }
    double NetPrice() { return LevelPrice(lvNet); }
    double CostPrice() { return LevelPrice(lvCost); }
    double GrossPrice() { return LevelPrice(lvGross); }
    double Increase();
    double ListUnitPrice() { return UnitPrice(lvList); }
    double NetUnitPrice() { return UnitPrice(lvNet); }
    double CostUnitPrice() { return UnitPrice(lvCost); }
    double GrossUnitPrice() { return UnitPrice(lvGross); }
    double ListTime() { return GetPrice().Time().List(); }
    QString OperationTimeText();

    // Edits: each writes an own factor at the summary's folder; the caller recalculates and
    // builds the summary again. Cost and gross refuse a price while the level below is 0.
    void SetNetPrice(double Value);
    void SetCostPrice(double Value);
    void SetGrossPrice(double Value);
    void SetNetUnitPrice(double Value);
    void SetCostUnitPrice(double Value);
    void SetGrossUnitPrice(double Value);

protected:
    // Only the scope's part of a line counts here.
    void AddLinePrice(TAbacusPrice& Part, double Multiplier) override;
    // Adds the summary's counted parts of the line while they and the sums allow it; else, and
    // from then on, the parts as GetLinePrice gives them. The reads are the same either way.
    void AddLineTotal(TLine* Line, double Multiplier) override;

private:
    double UnitPrice(TAbacusLevel Level);
    // The sums' values of the scope: the article part; the labour and time parts.
    std::array<TAbacusValues*, 2> ScopeValues();
    void AddLabourListReduction(TLine* Line, const TAbacusPrice& Total, double Multiplier);
    // The factor at Level gets the value that makes the level's price Value, from the governed
    // lines' price one level below.
    void SetFactorPrice(TAbacusLevel Level, double Value);

    double FLabourListReduction = 0;
    mutable std::optional<TAbacusScope> FScope;
    std::array<TStepSum, 2> FStepSums;
    bool FStepped = true;
};
