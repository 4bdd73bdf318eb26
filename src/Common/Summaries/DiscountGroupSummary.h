#pragma once

#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Summaries/ScopeSummary.h"

// The article part of the lines by discount group, with the products below.
class TDiscountGroupSummary : public TScopeSummary
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusScope GetScope() const override { return scArticle; }
    const QMetaObject* GetEntryClass() const override;
    const QMetaObject* GetFactorClass() override;
    TInstantPtr<TInstantObject> GetKey(TLine* Line) override;
    // A group's own net factor, unless discounts are ignored.
    TAbacusFactor* FindDefaultFactor(TInstantObject* Context, TAbacusScope Scope,
                                     TAbacusLevel Level) override;
};

// A discount group's lines, with the project's text and special discount of the group.
class TDiscountGroupSummaryEntry : public TScopeSummaryEntry
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TDiscountGroup* DiscountGroup READ DiscountGroup WRITE SetDiscountGroup)
    Q_PROPERTY(QString SupplierText READ GetSupplierText)

public:
    // How a line is keyed among discount-group entries.
    static TInstantPtr<TInstantObject> SubEntryKey(TLine* Line);

    TDiscountGroup* DiscountGroup() const { return static_cast<TDiscountGroup*>(GetKey()); }
    void SetDiscountGroup(TDiscountGroup* Group) { SetKey(Group); }
    void SetKey(TInstantObject* Key) override { StoreKey(Key, &TDiscountGroup::staticMetaObject); }
    TSubEntryKind GetSubEntryKind() const override;

    QString GetNumber() override;
    QString GetDisplayNumber() override;
    QString GetSortKey() override { return GetDisplayNumber(); }
    QString GetText() override;
    QString GetDisplayText() override;
    void SetText(const QString& Value) override;
    QString GetSupplierText();
    QString GetDiscountGroupText();
    double GetDiscount() override;
    TInstantPtr<TInstantObject> GetDiscountKey() override { return DiscountGroup(); }
    bool HasSpecialDiscount();
    void SetDiscountExtra(double Value) override;
    bool CanEditField(const QString& FieldName) override;
    bool IsFieldCustomized(const QString& FieldName) override;
};
