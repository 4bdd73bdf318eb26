#pragma once

#include "Common/Model/suppliers/Contacts.h"
#include "Common/Summaries/ScopeSummary.h"

// The article part of the lines by supplier, with the discount groups and their products below.
class TSupplierSummary : public TScopeSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scArticle; }
    const QMetaObject* GetEntryClass() const override;
    // The supplier of the line's product; for another line with an article value the
    // defaults' supplier.
    TInstantPtr<TInstantObject> GetKey(TLine* Line) override;
};

// A supplier's lines. Its discount and factors come from its own prices, as its lines carry
// many discount groups; only the project's special discount of the supplier can be edited.
class TSupplierSummaryEntry : public TScopeSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TSupplier* Supplier() const { return static_cast<TSupplier*>(GetKey()); }
    void SetKey(TInstantObject* Key) override { StoreKey(Key, &TSupplier::staticMetaObject); }
    const QMetaObject* GetFactorClass() override;
    TSubEntryKind GetSubEntryKind() const override;

    QString GetNumber() override;
    QString GetText() override;
    double GetDiscount() override;
    double GetCostFactor() override { return GetEffectiveFactor(lvCost); }
    double GetGrossFactor() override { return GetEffectiveFactor(lvGross); }
    bool FactorsFollowPrices() override { return true; }
    double GetDiscountExtra() override;
    void SetDiscountExtra(double Value) override;
    bool CanEditField(const QString& FieldName) override;
    bool IsFieldCustomized(const QString& FieldName) override;
};

// The labour part of the lines by the supplier of their subject, with the labour items below.
class TLabourProviderSummary : public TSupplierSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scLabour; }
    std::unique_ptr<TAbacusAgent> CreateAgent() override;
    const QMetaObject* GetEntryClass() const override;
    TInstantPtr<TInstantObject> GetKey(TLine* Line) override;
};

class TLabourProviderSummaryEntry : public TSupplierSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TSubEntryKind GetSubEntryKind() const override;
};

// The walk of the summaries by subject: into modules, not into assemblies, and below no node
// of quantity 0.
std::unique_ptr<TAbacusAgent> CreateSubjectSummaryAgent(TAbacusSummary* Summary);
