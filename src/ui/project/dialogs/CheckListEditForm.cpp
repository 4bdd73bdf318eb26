/*
 * Shows a list of ticked items and keeps, for each, the caller's object address under a private
 * data role. SetItem and IsChecked both go through FindItem, which compares addresses and never
 * looks into the objects. The dialog reports only ticks, so the caller reads them back with
 * IsChecked after it closes.
 */
#include "ui/project/dialogs/CheckListEditForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int ObjectRole = Qt::UserRole + 1;

} // namespace

TCheckListEditForm::TCheckListEditForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , CheckListBox(new QListWidget(this))
    , OkButton(new QPushButton(u"OK"_s, this))
    , CancelButton(new QPushButton(u"Annuller"_s, this))
{
    setWindowTitle(u"Marker emner"_s);
    // CustomizeWindowHint with only the title hint leaves out the system menu and the close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(360, 300);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(CheckListBox, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    for (QPushButton* Button : {OkButton, CancelButton}) {
        Button->setFixedSize(75, 25);
        Buttons->addWidget(Button);
    }
    Layout->addLayout(Buttons);
    OkButton->setDefault(true);
    SetModalResult(OkButton, mrOk);
    SetModalResult(CancelButton, mrCancel);
    SetCancelButton(CancelButton);
}

QListWidgetItem* TCheckListEditForm::FindItem(const void* Object) const
{
    // A linear search, so filling a list of n new objects takes about n * n / 2 comparisons.
    for (int I = 0; I < CheckListBox->count(); ++I)
        if (CheckListBox->item(I)->data(ObjectRole).value<void*>() == Object)
            return CheckListBox->item(I);
    return nullptr;
}

void TCheckListEditForm::SetItem(const QString& Text, const void* Object, bool Ticked)
{
    QListWidgetItem* Item = FindItem(Object);
    if (!Item) {
        // Giving the list as parent appends the item at once; the list then owns it.
        Item = new QListWidgetItem(Text, CheckListBox);
        Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
        // The const is cast away only to fit the pointer into a QVariant.
        Item->setData(ObjectRole, QVariant::fromValue(const_cast<void*>(Object)));
    }
    Item->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

bool TCheckListEditForm::IsChecked(const void* Object) const
{
    const QListWidgetItem* Item = FindItem(Object);
    return Item && Item->checkState() == Qt::Checked;
}

void TCheckListEditForm::SetReadOnly(bool Value)
{
    // FReadOnly starts false, matching the controls as the constructor leaves them.
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    CheckListBox->setEnabled(!Value);
    OkButton->setVisible(!Value);
    CancelButton->setText(Value ? u"Luk"_s : u"Annuller"_s);
}
