#pragma once

#include "foundation/forms/TrenqoForm.h"

class QPushButton;
class TProduct;
class TProductGroup;
class TProductGroupNavigatorForm;

// The choice of an assembly group in the navigator, which offers its editing commands here too.
// "Nulstil" closes with OK and no group, so that the caller clears its group.
class TProductGroupPickerForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TProductGroupPickerForm(QWidget* Parent = nullptr);

    void AfterConstruction() override;
    TProductGroup* SelectedGroup() const { return FSelectedGroup; }
    TProductGroupNavigatorForm* Navigator() const { return FNavigator; }
    QPushButton* SelectButton() const { return FSelectButton; }
    QPushButton* ClearButton() const { return FClearButton; }

protected:
    virtual void ClearSelection() { FSelectedGroup = nullptr; }
    virtual void SelectionChanged() {}
    virtual void UpdateSelection() {}
    virtual bool CanSelect() { return FSelectedGroup != nullptr; }
    void showEvent(QShowEvent* Event) override;

private:
    void SelectedItemChanged();

    TProductGroupNavigatorForm* FNavigator;
    QPushButton* FSelectButton;
    QPushButton* FClearButton;
    TProductGroup* FSelectedGroup = nullptr;
};

// The choice of a master product: the product of a pseudo product in the tree.
class TPseudoProductPickerForm : public TProductGroupPickerForm
{
    Q_OBJECT

public:
    explicit TPseudoProductPickerForm(QWidget* Parent = nullptr);

    TProduct* SelectedProduct() const { return FSelectedProduct; }

protected:
    void ClearSelection() override;
    void UpdateSelection() override;
    bool CanSelect() override { return FSelectedProduct != nullptr; }

private:
    TProduct* FSelectedProduct = nullptr;
};
