/*
 * Shows a profile collection as a list and changes it in place through the wizard, the edit form
 * and a confirmed removal. A row in the list and an index in the collection are the same number,
 * so FillList rebuilds the whole list after a change. SetProfiles comes first: it supplies the
 * collection and takes the copy that Cancel restores. Each completed command ends with the Changed
 * signal, which the constructor passes on to OnChanged.
 */
#include "ui/catalogue/DatabaseProfilesEditFrame.h"

#include "ui/catalogue/DatabaseProfileWizardForm.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/DBProfile.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/utils/UserTexts.h"
#include "platform/rtl/Format.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDatabaseProfilesEditFrame::TDatabaseProfilesEditFrame(QWidget* Parent)
    : QFrame(Parent)
    , FProfileListBox(new QListWidget(this))
    , FAddButton(new QPushButton(u"&Tilføj..."_s, this))
    , FEditButton(new QPushButton(u"&Rediger"_s, this))
    , FRemoveButton(new QPushButton(u"&Fjern"_s, this))
{
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FProfileListBox, 1);
    auto* Buttons = new QVBoxLayout;
    for (QPushButton* Button : {FAddButton, FEditButton, FRemoveButton}) {
        Button->setFixedSize(75, 25);
        Buttons->addWidget(Button);
    }
    Buttons->addStretch();
    Layout->addLayout(Buttons);
    connect(FAddButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddProfile(); }); });
    connect(FEditButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditProfile(); }); });
    connect(FRemoveButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { RemoveProfile(); }); });
    connect(FProfileListBox, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(FProfileListBox, &QListWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { EditProfile(); }); });
    // OnChanged is looked up when the signal arrives, so it may be assigned or cleared after
    // construction.
    connect(this, &TDatabaseProfilesEditFrame::Changed, this, [this] {
        if (OnChanged)
            OnChanged();
    });
    UpdateButtons();
}

// Defined here, where TDatabaseProfiles is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the copy.
TDatabaseProfilesEditFrame::~TDatabaseProfilesEditFrame() = default;

// The collection stays the caller's and must outlive its use here. Each call renews the copy, so
// Cancel returns to the state at the latest call; none empties the list and disables the controls.
void TDatabaseProfilesEditFrame::SetProfiles(TDatabaseProfiles* Profiles)
{
    FProfiles = Profiles;
    FCopy.reset();
    if (FProfiles) {
        FCopy = std::make_unique<TDatabaseProfiles>();
        FCopy->Assign(*FProfiles);
    }
    FillList();
}

// Additions, edits and removals are already in the collection, so only the choice of current
// profile remains to be stored. The copy is not renewed, and a later Cancel still goes back to the
// state at SetProfiles.
void TDatabaseProfilesEditFrame::Apply()
{
    if (FProfiles)
        FProfiles->SetCurrentIndex(FProfileListBox->currentRow());
}

// Restores the contents without emitting Changed. The copy is kept, so this can be repeated.
void TDatabaseProfilesEditFrame::Cancel()
{
    if (FProfiles && FCopy)
        FProfiles->Assign(*FCopy);
    FillList();
}

int TDatabaseProfilesEditFrame::ProfileCount() const
{
    return FProfileListBox->count();
}

// Clearing the list loses the selection, which is why callers pass the row to select: after a
// third profile is added, the count of 3 gives row 2.
void TDatabaseProfilesEditFrame::FillList(int Selected)
{
    FProfileListBox->clear();
    if (FProfiles) {
        for (int Index = 0; Index < FProfiles->Count(); ++Index)
            FProfileListBox->addItem(FProfiles->Items(Index).GetName());
        FProfileListBox->setCurrentRow(Selected >= 0 ? Selected : FProfiles->CurrentIndex());
    }
    // Needed although a row change also updates the buttons: no signal comes when the current row
    // stays -1, as with an empty or absent collection.
    UpdateButtons();
}

TDatabaseProfile* TDatabaseProfilesEditFrame::SelectedProfile() const
{
    const int Row = FProfileListBox->currentRow();
    // The upper bound matters between a deletion and the refill, when the list still has one row
    // more: with the last of three removed, row 2 is no longer below the count of 2.
    return FProfiles && Row >= 0 && Row < FProfiles->Count() ? &FProfiles->Items(Row) : nullptr;
}

void TDatabaseProfilesEditFrame::UpdateButtons()
{
    const bool Enabled = isEnabled() && FProfiles;
    FProfileListBox->setEnabled(Enabled);
    FAddButton->setEnabled(Enabled);
    const bool Selected = Enabled && SelectedProfile();
    FEditButton->setEnabled(Selected);
    FRemoveButton->setEnabled(Selected);
}

// The buttons are disabled explicitly while the frame is, and Qt does not enable such children
// again with their parent. Their state therefore has to be worked out anew.
void TDatabaseProfilesEditFrame::changeEvent(QEvent* Event)
{
    QFrame::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange)
        UpdateButtons();
}

void TDatabaseProfilesEditFrame::AddProfile()
{
    if (!FProfiles)
        return;
    // The wizard fills a profile of its own: only a profile it finished joins the collection,
    // so a failed copy or a Cancel leaves no nameless profile to be saved.
    TDatabaseProfile New;
    const std::unique_ptr<TDatabaseProfileWizardForm> Wizard =
        CreateForm<TDatabaseProfileWizardForm>(window());
    // The wizard keeps a pointer to New; being declared after it, the wizard is destroyed first.
    Wizard->SetProfile(&New);
    if (!Wizard->Execute())
        return;
    FProfiles->Add().Assign(New);
    FillList(FProfiles->Count() - 1);
    Q_EMIT Changed();
}

void TDatabaseProfilesEditFrame::EditProfile()
{
    TDatabaseProfile* Profile = SelectedProfile();
    if (!Profile)
        return;
    // The row is read before FillList clears the list, so the edited profile stays selected
    // instead of the current one.
    const int Row = FProfileListBox->currentRow();
    if (!TCustomEditForm::EditObject(Profile, false))
        return;
    FillList(Row);
    Q_EMIT Changed();
}

void TDatabaseProfilesEditFrame::RemoveProfile()
{
    TDatabaseProfile* Profile = SelectedProfile();
    if (!Profile || !UserInteraction().Confirm(Format(SRemoveItem, Profile->GetName()), true))
        return;
    const int Row = FProfileListBox->currentRow();
    // Both indexes are taken before Delete, while they still count the entry to go. With row 0
    // removed and current index 2, the same profile is current at index 1 afterwards.
    const int Current = FProfiles->CurrentIndex();
    FProfiles->Delete(Row);
    // The current profile stays the same one when an earlier entry goes.
    FProfiles->SetCurrentIndex(Current > Row ? Current - 1 : Current);
    FillList();
    Q_EMIT Changed();
}
