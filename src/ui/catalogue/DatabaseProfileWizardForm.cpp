/*
 * Builds the pages of the new-profile wizard and steers the path through them: a start page, one
 * of two path pages, then the update settings, the name and a closing page. The radio buttons on
 * the start page are the only record of the branch taken; the steps that depend on it read it
 * afresh through CopyChosen. Leaving a path page presets the update settings and the name from the
 * paths entered. Finish makes the copy first and fills in the profile last, and it needs a profile
 * from SetProfile for that second part.
 */
#include "ui/catalogue/DatabaseProfileWizardForm.h"

#include "ui/catalogue/DatabaseProfileUpdateFrame.h"
#include "ui/catalogue/DatabaseReplica.h"

#include "foundation/DBProfile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returns the label so that a caller can change its look afterwards: the closing page sets the
// left margin back to 0, as its notes stand under no radio button and need no indent.
QLabel* AddNote(QVBoxLayout& Layout, const QString& Text)
{
    auto* Note = new QLabel(Text);
    Note->setWordWrap(true);
    Note->setContentsMargins(18, 0, 0, 8);
    Layout.addWidget(Note);
    return Note;
}

// An edit with its browse button, as one row of Form.
QLineEdit* AddPathRow(QFormLayout& Form, const QString& Caption, bool ForNewFile)
{
    auto* Edit = new QLineEdit;
    auto* Button = new QPushButton(u"..."_s);
    Button->setFixedWidth(25);
    // The edit is the context object of the connection, so the connection ends with the edit and
    // the captured pointer is not used after its deletion.
    QObject::connect(Button, &QPushButton::clicked, Edit,
                     [Edit, ForNewFile] { BrowseDatabaseFile(*Edit, ForNewFile); });
    auto* Row = new QHBoxLayout;
    Row->addWidget(Edit, 1);
    Row->addWidget(Button);
    Form.addRow(Caption, Row);
    return Edit;
}

// Only the folder and the last suffix go: "/data/Priser.syd.db" gives "Priser.syd". An empty path
// gives an empty name, which holds the user on the name page until one is typed.
QString SuggestedName(const QString& File)
{
    return QFileInfo(File).completeBaseName();
}

} // namespace

TDatabaseProfileWizardForm::TDatabaseProfileWizardForm(QWidget* Parent)
    : TCustomWizardForm(Parent)
{
    setWindowTitle(u"Database Profil Assistent"_s);
    resize(460, 330);
    CreateStartSheet();
    CreatePathSheets();
    CreateLastSheets();
}

void TDatabaseProfileWizardForm::CreateStartSheet()
{
    StartSheet()->SetCaption(u"Opret ny database profil"_s);
    auto* Layout = new QVBoxLayout(StartSheet());
    FExistingRadioButton = new QRadioButton(u"Anvend en eksisterende database"_s);
    // One choice is set from the start, so CopyChosen has a definite answer before the user
    // clicks.
    FExistingRadioButton->setChecked(true);
    Layout->addWidget(FExistingRadioButton);
    AddNote(*Layout, u"Vælges hvis du ønsker at arbejde direkte med en eksisterende database."_s);
    FCopyRadioButton = new QRadioButton(u"Opret en ny kopi af en eksisterende database"_s);
    Layout->addWidget(FCopyRadioButton);
    AddNote(*Layout, u"Vælges for at oprette en ny database på basis af en anden database."_s);
    Layout->addStretch();
}

// Both path pages are always made, though one run of the wizard shows just the page
// ChosenPathSheet picks. Only the target of the copy gets the save dialog, as it is the one file
// that need not exist yet.
void TDatabaseProfileWizardForm::CreatePathSheets()
{
    FExistingSheet = AddPage(u"Udpeg database"_s, QString());
    auto* Existing = new QFormLayout(FExistingSheet);
    FDatabasePathEdit = AddPathRow(*Existing, u"&Database"_s, false);
    FCopySheet = AddPage(u"Database placeringer"_s, QString());
    auto* Copy = new QFormLayout(FCopySheet);
    FSourceDatabaseEdit = AddPathRow(*Copy, u"&Eksisterende database"_s, false);
    FTargetDatabaseEdit = AddPathRow(*Copy, u"&Ny database"_s, true);
}

// The order of the AddPage calls matters here: Next names no page after the update settings and
// leaves those steps to the base class.
void TDatabaseProfileWizardForm::CreateLastSheets()
{
    FUpdateSheet = AddPage(u"Opdatering"_s, QString());
    auto* Update = new QVBoxLayout(FUpdateSheet);
    Update->setContentsMargins(0, 0, 0, 0);
    FUpdateFrame = new TDatabaseProfileUpdateEditFrame;
    Update->addWidget(FUpdateFrame);
    FNameSheet = AddPage(u"Navngiv profilen"_s, QString());
    auto* Name = new QFormLayout(FNameSheet);
    FNameEdit = new QLineEdit;
    Name->addRow(u"&Navn"_s, FNameEdit);
    FFinishSheet = AddPage(u"Klar til oprettelse"_s, QString());
    auto* Finish = new QVBoxLayout(FFinishSheet);
    for (const QString& Text :
         {u"De nødvendige oplysninger for oprettelse af den nye database profil er nu indsamlet."_s,
          u"Klik på Afslut for at oprette profilen."_s})
        AddNote(*Finish, Text)->setContentsMargins(0, 0, 0, 8);
    Finish->addStretch();
}

// The update frame gets the same profile, since Finish stores its controls through the frame's own
// pointer. The caller keeps the profile alive until the wizard is done.
void TDatabaseProfileWizardForm::SetProfile(TDatabaseProfile* Profile)
{
    FProfile = Profile;
    FUpdateFrame->SetProfile(Profile);
}

bool TDatabaseProfileWizardForm::CopyChosen() const
{
    return FCopyRadioButton->isChecked();
}

// Serves Next from the start page and Back from the update page alike, so going back reaches the
// page the user came through.
TWizardSheet* TDatabaseProfileWizardForm::ChosenPathSheet() const
{
    return CopyChosen() ? FCopySheet : FExistingSheet;
}

// Decides per page whether its input is sufficient; the start and closing pages have no rule here
// and go to the base class. For the copy, only empty paths are held back at this point: a target
// in use or a missing source comes out in Finish, when CreateDatabaseReplica raises.
bool TDatabaseProfileWizardForm::CanGoNext()
{
    const TWizardSheet* Page = GetActivePage();
    if (Page == FExistingSheet)
        return !FDatabasePathEdit->text().isEmpty();
    if (Page == FCopySheet)
        return !FSourceDatabaseEdit->text().isEmpty() && !FTargetDatabaseEdit->text().isEmpty();
    if (Page == FUpdateSheet)
        return FUpdateFrame->IsValid();
    if (Page == FNameSheet)
        return !FNameEdit->text().isEmpty();
    return TCustomWizardForm::CanGoNext();
}

// A copy is to be updated from the database it was taken from, and is named after its own file:
// source "/net/Firma.db" and target "/lokal/Kopi.db" give updates from the first and the name
// "Kopi". An existing database passes no update path and is named after itself. This runs at each
// step forward from a path page, so a name typed earlier is replaced when the user goes back that
// far.
void TDatabaseProfileWizardForm::LeavePathSheet()
{
    const bool Copy = CopyChosen();
    FUpdateFrame->SetUpdateFrom(Copy ? FSourceDatabaseEdit->text() : QString());
    FNameEdit->setText(SuggestedName(Copy ? FTargetDatabaseEdit->text() : FDatabasePathEdit->text()));
}

void TDatabaseProfileWizardForm::Next()
{
    TWizardSheet* Page = GetActivePage();
    if (Page == StartSheet()) {
        GoToPage(ChosenPathSheet());
    } else if (Page == FExistingSheet || Page == FCopySheet) {
        // The presets must be in place before the page changes, because the update page's validity
        // and the name page depend on them.
        LeavePathSheet();
        GoToPage(FUpdateSheet);
    } else {
        TCustomWizardForm::Next();
        return;
    }
    FocusActivePage();
}

void TDatabaseProfileWizardForm::Back()
{
    TWizardSheet* Page = GetActivePage();
    if (Page == FUpdateSheet)
        GoToPage(ChosenPathSheet());
    else if (Page == FExistingSheet || Page == FCopySheet)
        GoToPage(StartSheet());
    else {
        TCustomWizardForm::Back();
        return;
    }
    FocusActivePage();
}

// The copy comes before any change of the profile: when it raises, the exception leaves this
// method and the profile is still as it was. Without a profile the copy is still made, but nothing
// is recorded.
void TDatabaseProfileWizardForm::Finish()
{
    const bool Copy = CopyChosen();
    if (Copy)
        CreateDatabaseReplica(FSourceDatabaseEdit->text(), FTargetDatabaseEdit->text());
    if (!FProfile)
        return;
    // A copy made this moment counts as updated now; for an existing database the last update time
    // in the profile is left alone.
    if (Copy)
        FProfile->SetUpdateLastTime(QDateTime::currentDateTime());
    FProfile->SetName(FNameEdit->text());
    FProfile->FDatabasePath = Copy ? FTargetDatabaseEdit->text() : FDatabasePathEdit->text();
    FUpdateFrame->Apply();
}
