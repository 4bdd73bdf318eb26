/*
 * Edits a database profile directly, with a copy taken beforehand as the way back. Preparing the
 * form stores the profile, copies it and passes it to the update page, which loads its own
 * controls; name and path are loaded and saved by this form. Applying passes the work on to the
 * update page, and cancelling assigns the copy back to the same object. A system profile keeps its
 * name: the field is locked and saving leaves the name out.
 */
#include "ui/catalogue/DatabaseProfileEditForm.h"

#include "ui/catalogue/DatabaseProfileUpdateFrame.h"

#include "foundation/DBProfile.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TDatabaseProfileEditForm::TDatabaseProfileEditForm(QWidget* Parent)
    : TCustomPagedEditForm(Parent)
    , FNameEdit(new QLineEdit(GeneralSheet()))
    , FDatabasePathEdit(new QLineEdit(GeneralSheet()))
    , FDatabasePathButton(new QPushButton(u"..."_s, GeneralSheet()))
    , FUpdateFrame(new TDatabaseProfileUpdateEditFrame)
{
    setWindowTitle(u"Database Profil"_s);
    // Both pages need a visible tab, or the user could not get back from the update page to the
    // first.
    PageControl()->tabBar()->setTabVisible(0, true);
    auto* Form = new QFormLayout(GeneralSheet());
    Form->addRow(u"&Navn"_s, FNameEdit);
    auto* PathRow = new QHBoxLayout;
    PathRow->addWidget(FDatabasePathEdit, 1);
    FDatabasePathButton->setFixedWidth(25);
    PathRow->addWidget(FDatabasePathButton);
    auto* PathLabel = new QLabel(u"&Placering"_s, GeneralSheet());
    PathLabel->setBuddy(FDatabasePathEdit);
    Form->addRow(PathLabel, PathRow);
    // The frame was made without a parent; addTab puts it into the tab widget, which then owns it.
    PageControl()->addTab(FUpdateFrame, u"Opdatering"_s);
    // Here the profile only switches its periodic update on or off.
    FUpdateFrame->SourceGroup()->hide();
    connect(FDatabasePathButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { BrowseDatabaseFile(*FDatabasePathEdit, false); }); });
}

TDatabaseProfileEditForm::~TDatabaseProfileEditForm() = default;

const QMetaObject* TDatabaseProfileEditForm::EditedClass()
{
    return &TDatabaseProfile::staticMetaObject;
}

void TDatabaseProfileEditForm::PrepareObject(QObject* Object)
{
    FProfile = qobject_cast<TDatabaseProfile*>(Object);
    if (!FProfile)
        TCustomPagedEditForm::PrepareObject(Object);
    // The copy must be taken before anything can write to the profile, since CancelChanges
    // restores exactly this state.
    FRemembered = std::make_unique<TDatabaseProfile>();
    FRemembered->Assign(*FProfile);
    UpdateControls();
}

// Decided by the object's class, not by its name; without a profile the answer is false.
bool TDatabaseProfileEditForm::IsSystemProfile() const
{
    return qobject_cast<TSystemDatabaseProfile*>(FProfile.data()) != nullptr;
}

// The update page has its own say through IsValid, so an incomplete entry there blocks OK even
// while the other page is in front.
bool TDatabaseProfileEditForm::CanApply()
{
    return FProfile && !FNameEdit->text().isEmpty() && !FDatabasePathEdit->text().isEmpty() &&
           FUpdateFrame->IsValid();
}

void TDatabaseProfileEditForm::CancelChanges()
{
    // Without both a profile and its copy there is nothing to restore, as when the form is
    // cancelled before an object was prepared.
    if (FProfile && FRemembered)
        FProfile->Assign(*FRemembered);
}

void TDatabaseProfileEditForm::LoadControls()
{
    if (!FProfile)
        return;
    FNameEdit->setText(FProfile->GetName());
    FDatabasePathEdit->setText(FProfile->FDatabasePath);
}

void TDatabaseProfileEditForm::SaveControls()
{
    // The path of a system profile may still change; only its name is left alone.
    if (!IsSystemProfile())
        FProfile->SetName(FNameEdit->text());
    FProfile->FDatabasePath = FDatabasePathEdit->text();
}

void TDatabaseProfileEditForm::ApplyChanges()
{
    // The profile is written by the controls themselves: the form's exposer holds no subject
    // and stays closed.
    FUpdateFrame->Apply();
}

void TDatabaseProfileEditForm::SetReadOnly(bool Value)
{
    TCustomPagedEditForm::SetReadOnly(Value);
    FNameEdit->setReadOnly(Value || IsSystemProfile());
    FDatabasePathEdit->setReadOnly(Value);
    FDatabasePathButton->setEnabled(!Value);
    FUpdateFrame->setEnabled(!Value);
}

void TDatabaseProfileEditForm::UpdateControls()
{
    TCustomPagedEditForm::UpdateControls();
    const bool Fixed = IsSystemProfile();
    FNameEdit->setReadOnly(Fixed);
    FNameEdit->setEnabled(!Fixed);
    FNameEdit->setFocusPolicy(Fixed ? Qt::NoFocus : Qt::StrongFocus);
    // A field that may not take the focus should not keep it either, so it passes to the path, the
    // next field open to typing.
    if (Fixed && FNameEdit->hasFocus())
        FDatabasePathEdit->setFocus();
    // SetProfile reloads the update page's controls from the profile, and accepts null.
    FUpdateFrame->SetProfile(FProfile);
}

void TDatabaseProfileEditForm::UpdateActions()
{
    TCustomPagedEditForm::UpdateActions();
    // Brings the enabled states on the update page up to date, which also emits its Changed signal
    // each time.
    FUpdateFrame->UpdateControlStates();
}
