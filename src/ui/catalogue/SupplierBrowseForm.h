#pragma once

#include "foundation/forms/CustomBrowse.h"

#include "platform/persistence/InstantObject.h"

class TSelectorDataSet;
class TSupplier;

// The user's suppliers, to browse and edit or to pick one. Read-only while a system update
// from a master installation is pending.
class TSupplierBrowseForm : public TCustomBrowseForm
{
    Q_OBJECT

public:
    explicit TSupplierBrowseForm(QWidget* Parent = nullptr);

    void AfterConstruction() override;
    TInstantExposer* GetDataSet() override;
    bool DeleteObject(TInstantObject* Object) override;
    bool EditObject(TInstantObject* Object, bool AutoApply) override;
    bool NewObject() override;
    void UpdateActions() override;

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TSupplier* FocusedSupplier() const;

private:
    void Reload();

    TSelectorDataSet* FDataSet;
    bool FReadOnly = false;
};

// Browse and edit, half the screen; read-only while a system update is pending.
void BrowseSuppliers(QWidget* Parent = nullptr);
// The focused supplier when the picker closes with OK; none otherwise.
TInstantPtr<TSupplier> PickSupplier(QWidget* Parent = nullptr);
