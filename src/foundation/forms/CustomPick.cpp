/*
 * Shows objects as a list of check boxes and reports the ticked ones. SetObjects takes over the
 * list, calls PrepareObjects and then rebuilds the items; each item carries its object's pointer
 * under Qt::UserRole, where GetCheckedObjects finds it again. The pointers are not owned, so the
 * objects must live as long as the items are used.
 */
#include "foundation/forms/CustomPick.h"

#include "platform/persistence/InstantObject.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

TCustomPickForm::TCustomPickForm(QWidget* Parent)
    : TCustomDialogForm(Parent)
    , FPickListView(new QListWidget(ClientArea()))
    , FOkButton(new QPushButton(u"OK"_s, ClientArea()))
    , FCancelButton(new QPushButton(u"Annuller"_s, ClientArea()))
{
    setWindowTitle(u"Vælg"_s);
    resize(278, 289);
    auto* Layout = new QGridLayout(ClientArea());
    Layout->setContentsMargins(8, 5, 9, 8);
    Layout->addWidget(FPickListView, 0, 0, 1, 3);
    Layout->setColumnStretch(0, 1);
    Layout->addWidget(FOkButton, 1, 1);
    Layout->addWidget(FCancelButton, 1, 2);
    for (QPushButton* Button : {FOkButton, FCancelButton})
        Button->setFixedSize(75, 25);
    FOkButton->setDefault(true);
    SetModalResult(FOkButton, mrOk);
    SetModalResult(FCancelButton, mrCancel);
    SetCancelButton(FCancelButton);
}

TInstantObject* TCustomPickForm::ObjectOfItem(const QListWidgetItem* Item)
{
    // The void pointer must have been stored from a TInstantObject*, as FillPickList does; one
    // stored from another type would not cast back correctly.
    return static_cast<TInstantObject*>(Item->data(Qt::UserRole).value<void*>());
}

void TCustomPickForm::SetObjects(const QList<TInstantObject*>& List)
{
    // Passing Objects() back in skips the copy and simply refills the list.
    if (&List != &FObjects)
        FObjects = List;
    PrepareObjects();
    FillPickList();
}

void TCustomPickForm::FillPickList()
{
    FPickListView->clear();
    for (TInstantObject* Object : FObjects) {
        auto* Item = new QListWidgetItem(FPickListView);
        Item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(Object)));
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Each refill starts unticked, so earlier ticks are lost; InitItem comes after this and
        // can still change the state.
        Item->setCheckState(Qt::Unchecked);
        InitItem(Item);
    }
}

void TCustomPickForm::InitItem(QListWidgetItem* Item)
{
    if (TInstantObject* Object = ObjectOfItem(Item))
        Item->setText(Object->Caption());
}

void TCustomPickForm::GetCheckedObjects(QList<TInstantObject*>& List) const
{
    // Whatever List held before is dropped, so with nothing ticked it comes back empty.
    List.clear();
    for (int I = 0; I < FPickListView->count(); ++I) {
        const QListWidgetItem* Item = FPickListView->item(I);
        if (Item->checkState() == Qt::Checked)
            List << ObjectOfItem(Item);
    }
}

void TCustomPickForm::CheckAll()
{
    FPickListView->setUpdatesEnabled(false);
    for (int I = 0; I < FPickListView->count(); ++I)
        FPickListView->item(I)->setCheckState(Qt::Checked);
    FPickListView->setUpdatesEnabled(true);
}
