/*
 * Models the edit form of one supplier as a paged form with a general sheet and an agreements
 * sheet, the latter holding tabs with a grid of discount groups and a grid of article prices. Two
 * selector data sets stand behind the grids, and a binding helper joins a grid, a data set and a
 * key field. Loading, updating, applying and locking go through overrides of the base form, while
 * the buttons and the product action have handlers of their own. The getters hand out the live
 * controls and data sets, not copies.
 */
#pragma once

#include "foundation/forms/CustomEdit.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QFrame;
class TArticlePricing;
class TArticlePricingGrid;
class TSelectorDataSet;
class TSupplier;
class TTrenqoDBGrid;

// The supplier card: address data, and once the supplier is stored its agreement (discount
// groups and article prices) with the commands that clear it or go back to the standard
// discounts. Read-only while a system update is pending.
class TSupplierEditForm : public TCustomPagedEditForm
{
    Q_OBJECT

public:
    explicit TSupplierEditForm(QWidget* Parent = nullptr);

    // Static, so the class this form edits can be asked for without creating a form.
    static const QMetaObject* EditedClass();
    TSupplier* Supplier();

    void LoadControls() override;
    void UpdateControls() override;
    void SetReadOnly(bool Value) override;
    void ApplyChanges() override;
    void UpdateActions() override;

    // Other code can read the lock but not set it.
    bool ReadOnlyLock() const { return FReadOnlyLock; }
    QWidget* AgreementsSheet() const { return FAgreementsSheet; }
    QTabWidget* AgreementTabs() const { return FAgreementTabs; }
    TTrenqoDBGrid* DiscountGroupGrid() const { return FDiscountGroupGrid; }
    TArticlePricingGrid* ArticlePricingGrid() const { return FArticlePricingGrid; }
    TSelectorDataSet& DiscountGroups() const { return *FDiscountGroups; }
    TSelectorDataSet& ArticlePricings() const { return *FArticlePricings; }
    QPushButton* SaveButton() const { return FSaveButton; }
    QPushButton* LoadButton() const { return FLoadButton; }
    QPushButton* ClearButton() const { return FClearButton; }
    QPushButton* StandardButton() const { return FStandardButton; }
    QLineEdit* NumberEdit() const { return FNumberEdit; }
    // "Vis materiale" on an article price: the product's card.
    QAction* ShowProductAction() const { return FShowProductAction; }
    void ShowProductActionExecute();

private:
    void CreateGeneralSheet();
    void CreateAgreementsSheet();
    // Both arguments are references, so the grid and the data set must exist before they are
    // bound.
    void BindAgreementGrid(TTrenqoDBGrid& Grid, TSelectorDataSet& DataSet, const QString& KeyField);
    void RequeryGrids();
    void LockForSystemUpdate();
    TArticlePricing* CurrentPricing() const;
    void SaveButtonClick();
    void LoadButtonClick();
    void ClearButtonClick();
    void StandardButtonClick();

    QLineEdit* FNumberEdit = nullptr;
    QLineEdit* FShortNameEdit = nullptr;
    QLineEdit* FCompanyNameEdit = nullptr;
    QPlainTextEdit* FStreetEdit = nullptr;
    QLineEdit* FPostalCodeEdit = nullptr;
    QLineEdit* FCityEdit = nullptr;
    QLineEdit* FCountryEdit = nullptr;
    QLineEdit* FPhoneEdit = nullptr;
    QPushButton* FSaveButton = nullptr;
    QWidget* FAgreementsSheet = nullptr;
    QTabWidget* FAgreementTabs = nullptr;
    TTrenqoDBGrid* FDiscountGroupGrid = nullptr;
    TArticlePricingGrid* FArticlePricingGrid = nullptr;
    // Unlike the controls, these two have no initial value here. The constructor must set them,
    // because DiscountGroups() and ArticlePricings() dereference them without a check.
    TSelectorDataSet* FDiscountGroups;
    TSelectorDataSet* FArticlePricings;
    QPushButton* FLoadButton = nullptr;
    QPushButton* FClearButton = nullptr;
    QPushButton* FStandardButton = nullptr;
    QAction* FShowProductAction = nullptr;
    QFrame* FNotice = nullptr;
    bool FReadOnlyLock = false;
};
