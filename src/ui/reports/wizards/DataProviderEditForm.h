/*
 * Declares an editor that writes to a data provider while the user works, together with accessors
 * that hand out single controls. The control pointers are null until the constructor has run the
 * three Create methods, which fill them. The accessors return the form's own pointers, so a caller
 * must not delete what it gets.
 */
#pragma once

#include "foundation/forms/CustomEdit.h"

#include <functional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TDataProvider;
class TTrenqoDBGrid;

// The card of a catalogue publisher: its identity and address, whether and when it delivered
// catalogue data, its product groups and discount-group definitions (which it may import from a
// supplier file), and the template of its product page.
class TDataProviderEditForm : public TCustomPagedEditForm
{
    Q_OBJECT

public:
    explicit TDataProviderEditForm(QWidget* Parent = nullptr);

    static const QMetaObject* EditedClass();
    TDataProvider* DataProvider();

    void LoadControls() override;
    void UpdateControls() override;
    void UpdateActions() override;
    void SetReadOnly(bool Value) override;

    QLineEdit* NumberEdit() const { return FNumberEdit; }
    QLineEdit* CategoryEdit() const { return FCategoryEdit; }
    QLabel* CategoryLabel() const { return FCategoryLabel; }
    QCheckBox* IsDataProviderCheckBox() const { return FIsDataProviderCheckBox; }
    QTabWidget* GroupTabs() const { return FGroupTabs; }
    TTrenqoDBGrid* ProductGroupGrid() const { return FProductGroupGrid; }
    TTrenqoDBGrid* DiscountGroupGrid() const { return FDiscountGroupGrid; }
    TInstantExposer& DiscountGroupExposer() const { return *FDiscountGroupExposer; }
    QPushButton* ProductGroupImportButton() const { return FProductGroupImportButton; }
    QPushButton* DiscountGroupImportButton() const { return FDiscountGroupImportButton; }

    void DiscountGroupImportButtonClick();

private:
    // One entry is made for each edit from BindEdit: Load copies the provider's value into the
    // edit, and SetReadOnly locks or frees it. The street edit, the check boxes and the date edit
    // have no entry and are handled by name.
    struct TBinding
    {
        std::function<void()> Load;
        std::function<void(bool ReadOnly)> SetReadOnly;
    };

    void CreateGeneralSheet();
    void CreateDataDeliverySheet();
    void CreateWebSheet();
    TTrenqoDBGrid* NewPartsGrid(TInstantExposer& Exposer, const QMetaObject& Class, const QString& Container,
                                const QString& TextField);
    // An edit that shows Get of the provider and writes each change through Set.
    QLineEdit* BindEdit(QWidget* Parent, std::function<QString(TDataProvider&)> Get,
                        std::function<void(TDataProvider&, const QString&)> Set);
    void RefreshGrids();

    QLineEdit* FNumberEdit = nullptr;
    QLineEdit* FCategoryEdit = nullptr;
    QLabel* FCategoryLabel = nullptr;
    QPlainTextEdit* FStreetEdit = nullptr;
    QCheckBox* FIsDataProviderCheckBox = nullptr;
    QDateEdit* FDataUpdateTimeEdit = nullptr;
    QCheckBox* FIsLimitedCheckBox = nullptr;
    QTabWidget* FGroupTabs = nullptr;
    // Unlike the pointers around them, the exposers have no null default; the constructor's
    // initialiser list sets them, with the form as parent.
    TInstantExposer* FProductGroupExposer;
    TInstantExposer* FDiscountGroupExposer;
    TTrenqoDBGrid* FProductGroupGrid = nullptr;
    TTrenqoDBGrid* FDiscountGroupGrid = nullptr;
    QPushButton* FProductGroupImportButton = nullptr;
    QPushButton* FDiscountGroupImportButton = nullptr;
    // Filled while the sheets are built and only read afterwards. The functions hold plain
    // pointers to the edits, so no bound edit may be deleted while the list is in use.
    std::vector<TBinding> FBindings;
};
