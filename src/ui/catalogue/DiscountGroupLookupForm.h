#pragma once

#include "foundation/forms/CustomLookup.h"

#include "Common/Model/suppliers/Contacts.h"

class QSplitter;
class TDiscountGroup;
class TSelectorDataSet;

// The picker of one of the user's discount groups: the suppliers above, the groups of the
// supplier under the cursor below; fixed to one supplier, only its groups.
class TDiscountGroupLookupForm : public TCustomGridLookupForm
{
    Q_OBJECT

public:
    // Supplier none: every supplier is offered.
    explicit TDiscountGroupLookupForm(QWidget* Parent = nullptr, TSupplier* Supplier = nullptr);
    ~TDiscountGroupLookupForm() override;

    TInstantObject* GetSelectedObject() override;
    // None while the list is empty.
    TDiscountGroup* DiscountGroup();
    // Positions the lists on Group before the form shows; a group of another supplier than the
    // fixed one, or one not listed, moves nothing.
    void SetDiscountGroup(TDiscountGroup* Group);
    void SetFixedSupplier(TSupplier* Supplier);
    TSupplier* FixedSupplier() const { return FFixedSupplier.get(); }
    TSupplier* CurrentSupplier() const { return FCurrentSupplier.get(); }

    QWidget* SupplierPanel() const { return FSupplierPanel; }
    TTrenqoDBGrid* SupplierGrid() const { return FSupplierGrid; }
    QSplitter* Splitter() const { return FSplitter; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void LoadGroups(TSupplier* Supplier);
    void SupplierSourceDataChange();

    QSplitter* FSplitter;
    QWidget* FSupplierPanel;
    TTrenqoDBGrid* FSupplierGrid;
    TSelectorDataSet* FSupplierSource;
    TSelectorDataSet* FDiscountGroupSource;
    TInstantPtr<TSupplier> FFixedSupplier;
    TInstantPtr<TSupplier> FCurrentSupplier;
};
