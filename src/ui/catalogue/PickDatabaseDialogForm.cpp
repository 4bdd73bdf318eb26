/*
 * Lets the user choose among database profiles and stores the choice as the collection's current
 * index. The list is filled in the collection's order, so a list position is also a profile index
 * and OK can pass it on unchanged. The collection is only referred to and must live as long as the
 * dialog uses it.
 */
#include "ui/catalogue/PickDatabaseDialogForm.h"

#include "foundation/DBProfile.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TPickDatabaseDialogForm::TPickDatabaseDialogForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
    , FDatabaseEdit(new QComboBox(ClientArea()))
{
    setWindowTitle(u"Vælg database"_s);
    SetHeaderText(u"Der er defineret mere end én database.\nVælg den database der skal arbejdes med."_s);
    FDatabaseEdit->setEditable(false);
    auto* Form = new QFormLayout(ClientArea());
    Form->setContentsMargins(12, 16, 12, 8);
    auto* Caption = new QLabel(u"&Database"_s, ClientArea());
    Caption->setBuddy(FDatabaseEdit);
    Form->addRow(Caption, FDatabaseEdit);
    connect(OkButton(), &QPushButton::clicked, this, [this] { OkButtonClick(); });
}

void TPickDatabaseDialogForm::SetProfiles(TDatabaseProfiles* Profiles)
{
    // Setting the same collection again does not reload it; after a change inside it,
    // ProfilesChanged has to be called.
    if (Profiles == FProfiles)
        return;
    FProfiles = Profiles;
    ProfilesChanged();
}

void TPickDatabaseDialogForm::ProfilesChanged()
{
    FDatabaseEdit->clear();
    if (!FProfiles)
        return;
    for (int Index = 0; Index < FProfiles->Count(); ++Index)
        FDatabaseEdit->addItem(FProfiles->Items(Index).GetName());
    // A current index past the end selects nothing: with 2 profiles and index 2 the box gets -1,
    // and UpdateActions keeps OK disabled until the user picks one.
    FDatabaseEdit->setCurrentIndex(FProfiles->CurrentIndex() < FProfiles->Count() ? FProfiles->CurrentIndex()
                                                                                  : -1);
}

void TPickDatabaseDialogForm::OkButtonClick()
{
    if (FProfiles)
        FProfiles->SetCurrentIndex(FDatabaseEdit->currentIndex());
}

void TPickDatabaseDialogForm::UpdateActions()
{
    TCustomConfirmForm::UpdateActions();
    OkButton()->setEnabled(FDatabaseEdit->currentIndex() >= 0);
}

bool ExecutePickDatabaseDialog(TDatabaseProfiles& Profiles)
{
    const std::unique_ptr<TPickDatabaseDialogForm> Dialog = CreateForm<TPickDatabaseDialogForm>();
    Dialog->SetProfiles(&Profiles);
    return Dialog->Execute();
}
