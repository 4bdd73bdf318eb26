/*
 * Two modal pickers that wrap the group navigator and keep the current choice ready for the
 * caller. A selection change in the navigator runs SelectedItemChanged, which stores the group,
 * lets a subclass derive its own choice through UpdateSelection and then enables the select button
 * from CanSelect. The caller reads the choice once the form has closed with OK; a null choice then
 * means that it was cleared.
 */
#include "ui/catalogue/ProductGroupPicker.h"

#include "ui/catalogue/ProductGroupNavigator.h"
#include "ui/catalogue/SubjectGroupTree.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TProductGroupPickerForm::TProductGroupPickerForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FNavigator(new TProductGroupNavigatorForm(this))
    , FSelectButton(new QPushButton(u"Vælg"_s, this))
    , FClearButton(new QPushButton(u"Nulstil"_s, this))
{
    setWindowTitle(u"Vælg montagegruppe"_s);
    resize(360, 460);
    auto* Cancel = new QPushButton(u"Annuller"_s, this);
    FSelectButton->setDefault(true);
    SetModalResult(FSelectButton, mrOk);
    SetModalResult(Cancel, mrCancel);
    SetCancelButton(Cancel);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(FClearButton);
    Buttons->addStretch(1);
    Buttons->addWidget(FSelectButton);
    Buttons->addWidget(Cancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FNavigator, 1);
    Layout->addLayout(Buttons);
    setTabOrder(FNavigator, FSelectButton);
    // The choice is cleared before done() ends the modal loop, so the caller finds it empty on
    // return.
    connect(FClearButton, &QPushButton::clicked, this, [this] {
        RunCommand([this] {
            ClearSelection();
            done(mrOk);
        });
    });
    FNavigator->OnSelectionChanged = [this] {
        RunCommand([this] { SelectedItemChanged(); });
    };
}

void TProductGroupPickerForm::AfterConstruction()
{
    TTrenqoForm::AfterConstruction();
    FNavigator->AfterConstruction();
    // Sets the button for the initial selection. It runs here because virtual calls made in the
    // base constructor would not reach a subclass's UpdateSelection and CanSelect.
    SelectedItemChanged();
}

void TProductGroupPickerForm::SelectedItemChanged()
{
    TProductGroup* Group = FNavigator->SelectedProductGroup();
    // The root counts as no group, so the base form cannot select it.
    FSelectedGroup = Group == FNavigator->RootGroup() ? nullptr : Group;
    // Must precede CanSelect, which in the pseudo product form tests the product set here.
    UpdateSelection();
    SelectionChanged();
    FSelectButton->setEnabled(CanSelect());
}

void TProductGroupPickerForm::showEvent(QShowEvent* Event)
{
    TTrenqoForm::showEvent(Event);
    FNavigator->TreeViewFrame()->TreeView()->setFocus();
}

TPseudoProductPickerForm::TPseudoProductPickerForm(QWidget* Parent)
    : TProductGroupPickerForm(Parent)
{
    setWindowTitle(u"Vælg mastermateriale"_s);
}

void TPseudoProductPickerForm::ClearSelection()
{
    TProductGroupPickerForm::ClearSelection();
    FSelectedProduct = nullptr;
}

void TPseudoProductPickerForm::UpdateSelection()
{
    TPseudoProduct* Pseudo = Navigator()->SelectedPseudoProduct();
    FSelectedProduct = Pseudo ? Pseudo->Product() : nullptr;
}
