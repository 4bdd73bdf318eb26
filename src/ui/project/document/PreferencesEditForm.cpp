/*
 * Builds the settings dialog page by page, fills its controls from the preferences object and
 * writes them back when the user presses OK. Ordinary input waits in the controls, and the chosen
 * update files in FUpdateFiles, until SaveControls collects them. done picks the way out:
 * ApplyChanges for OK, CancelChanges for any other result. Extension settings take a path of their
 * own, since ShowExtension hands the edited lines back as soon as another row is chosen. The pages
 * must exist before LoadControls, FillExtensions or UpdateActions touch their controls.
 */
#include "ui/project/document/PreferencesEditForm.h"

#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/FilePickerDialogForm.h"

#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/dialogs/DatabaseProfilesPanel.h"

#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/Preferences.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/FormUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Word wrap lets the long explanations follow the width of the page instead of forcing the dialog
// wide.
QLabel* Text(const QString& Lines, QWidget* Parent)
{
    auto* Label = new QLabel(Lines, Parent);
    Label->setWordWrap(true);
    return Label;
}

// The edit takes the spare width and the button keeps 28 pixels. Both callers pass a button
// without a parent, which is adopted here. The returned row has no parent either, so the caller
// must add it to a layout.
QHBoxLayout* PathRow(QWidget* Parent, QLineEdit* Edit, QPushButton* Button)
{
    auto* Row = new QHBoxLayout;
    Row->addWidget(Edit, 1);
    Button->setParent(Parent);
    Button->setFixedWidth(28);
    Row->addWidget(Button);
    return Row;
}

} // namespace

// The order of the body matters. The sheets create the controls and fill FBound, LoadControls then
// writes to those controls, and the profiles and extensions follow, as their signals and callbacks
// reach controls on several pages. The preferences are held by reference and must outlive the
// form.
TPreferencesEditForm::TPreferencesEditForm(TPreferences& Preferences, QWidget* Parent)
    : TTrenqoForm(Parent)
    , PageControl(new QTabWidget(this))
    , OkButton(new QPushButton(u"OK"_s, this))
    , CancelButton(new QPushButton(u"Annuller"_s, this))
    , FPreferences(Preferences)
{
    setWindowTitle(u"Indstillinger"_s);
    resize(603, 403);
    PageControl->addTab(CreateGeneralSheet(), u"Generelt"_s);
    PageControl->addTab(CreatePathSheet(), u"Placering af filer"_s);
    PageControl->addTab(CreateBackupSheet(), u"Sikkerhedskopi"_s);
    PageControl->addTab(CreateDatabaseSheet(), u"Database"_s);
    PageControl->addTab(CreateUpdateSheet(), u"Systemopdatering"_s);
    PageControl->addTab(CreateAnalyticsSheet(), u"Dataindsamling"_s);
    PageControl->addTab(CreateExtensionSheet(), u"Udvidelser"_s);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(OkButton);
    Buttons->addWidget(CancelButton);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(PageControl, 1);
    Layout->addLayout(Buttons);
    OkButton->setDefault(true);
    SetModalResult(OkButton, mrOk);
    SetModalResult(CancelButton, mrCancel);
    SetCancelButton(CancelButton);
    // The path buttons look this member up when they are clicked, so it can be set after the pages
    // are built and exchanged later.
    ChooseFolder = [](QWidget* Owner, const QString& Current) {
        return QFileDialog::getExistingDirectory(Owner, u"Vælg mappe"_s, Current);
    };
    // Selection is both input and result. It is written only when the picker was accepted, so
    // after false the caller's string is unchanged.
    PickFiles = [this](const QStringList& Candidates, QString& Selection) {
        auto Picker = CreateForm<TFilePickerDialogForm>(this);
        Picker->SetCandidates(Candidates);
        Picker->SetSelection(Selection);
        if (!Picker->Execute())
            return false;
        Selection = Picker->Selection();
        return true;
    };
    PageControl->setCurrentIndex(0);
    LoadControls();
    // The copy must be taken before the user can reach the details button, because that button
    // edits the profile inside the preferences. CancelChanges copies it back.
    FSystemProfileBefore = std::make_unique<TSystemDatabaseProfile>();
    FSystemProfileBefore->Assign(FPreferences.GetSystemDatabaseProfile());
    // The panel gets its profiles only now that all pages exist, since its OnChanged refills a
    // combo box on the update page.
    if (FProfilesPanel)
        FProfilesPanel->SetProfiles(&FPreferences.GetDatabaseProfiles());
    FillExtensions();
    UserFullNameEdit->setFocus();
}

// Defined here, where TSystemDatabaseProfile is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
TPreferencesEditForm::~TPreferencesEditForm() = default;

// Ties a check box to one preference by keeping its reader and writer in FBound. LoadControls and
// SaveControls run through that list, so a box made here needs no line of its own in either of
// them. The caller still has to place the box in a layout.
QCheckBox* TPreferencesEditForm::Bind(const QString& Caption, QWidget* Parent, std::function<bool()> Read,
                                      std::function<void(bool)> Write)
{
    auto* Box = new QCheckBox(Caption, Parent);
    FBound.push_back({Box, std::move(Read), std::move(Write)});
    return Box;
}

QWidget* TPreferencesEditForm::CreateGeneralSheet()
{
    auto* Sheet = new QWidget(PageControl);
    // The closures below capture P by reference, which refers to the preferences object itself and
    // not to a copy, so they stay usable after this method has returned.
    TPreferences& P = FPreferences;
    auto* User = new QGroupBox(u"Bruger oplysninger"_s, Sheet);
    auto* UserLayout = new QGridLayout(User);
    UserFullNameEdit = new QLineEdit(User);
    UserInitialsEdit = new QLineEdit(User);
    auto* NameLabel = new QLabel(u"&Navn:"_s, User);
    NameLabel->setBuddy(UserFullNameEdit);
    auto* InitialsLabel = new QLabel(u"&Initialer:"_s, User);
    InitialsLabel->setBuddy(UserInitialsEdit);
    UserLayout->addWidget(NameLabel, 0, 0);
    UserLayout->addWidget(UserFullNameEdit, 0, 1);
    UserLayout->addWidget(InitialsLabel, 0, 2);
    UserLayout->addWidget(UserInitialsEdit, 0, 3);

    auto* Calculation = new QGroupBox(u"Kalkulation"_s, Sheet);
    auto* CalculationLayout = new QVBoxLayout(Calculation);
    AutoCalcCheckBox = Bind(
        u"&Kalkuler projekter løbende"_s, Calculation, [&P] { return P.OptionAutoCalc(); },
        [&P](bool V) { P.SetOptionAutoCalc(V); });
    ForceCalcCheckBox = Bind(
        u"Kalkuler &altid projekter inden de udskrives"_s, Calculation, [&P] { return P.OptionForceCalc(); },
        [&P](bool V) { P.SetOptionForceCalc(V); });
    IgnoreDiscountCheckBox = Bind(
        u"Ignorer &rabatter fra leverandører"_s, Calculation, [&P] { return P.OptionIgnoreDiscount(); },
        [&P](bool V) { P.SetOptionIgnoreDiscount(V); });
    UseRoundingCheckBox = Bind(
        u"Foretag afrunding af &mellemresultater"_s, Calculation, [&P] { return P.OptionUseRounding(); },
        [&P](bool V) { P.SetOptionUseRounding(V); });
    for (QCheckBox* Box : {AutoCalcCheckBox, ForceCalcCheckBox, IgnoreDiscountCheckBox, UseRoundingCheckBox})
        CalculationLayout->addWidget(Box);

    auto* Various = new QGroupBox(u"Diverse"_s, Sheet);
    auto* VariousLayout = new QVBoxLayout(Various);
    UseExtrasQuantityCheckBox = Bind(
        u"Standardmængder på enhedsrelaterede tillæg"_s, Various,
        [&P] { return P.OptionUseExtrasQuantity(); }, [&P](bool V) { P.SetOptionUseExtrasQuantity(V); });
    FixMissingAssemblyCheckBox = Bind(
        u"Foreslå tilføjelse af manglende montage på linjer"_s, Various,
        [&P] { return P.OptionFixMissingAssembly(); }, [&P](bool V) { P.SetOptionFixMissingAssembly(V); });
    VariousLayout->addWidget(UseExtrasQuantityCheckBox);
    VariousLayout->addWidget(FixMissingAssemblyCheckBox);
    VariousLayout->addStretch();

    auto* Help = new QGroupBox(u"Hjælpefunktioner"_s, Sheet);
    auto* HelpLayout = new QVBoxLayout(Help);
    ProjectWizardCheckBox = Bind(
        u"&Vis Projekt Assistenten under opstart"_s, Help, [&P] { return P.OptionStartWizard(); },
        [&P](bool V) { P.SetOptionStartWizard(V); });
    HelpLayout->addWidget(ProjectWizardCheckBox);

    auto* Lookup = new QGroupBox(u"Opslag"_s, Sheet);
    auto* LookupLayout = new QHBoxLayout(Lookup);
    // Not made with Bind, because the box and the edit together show one number: a count above 0
    // ticks the box, and an unticked box is saved as 0.
    LimitSearchResultCheckBox = new QCheckBox(u"&Begræns søgeresultater til: maks."_s, Lookup);
    LimitSearchResultEdit = new QLineEdit(Lookup);
    LimitSearchResultEdit->setMaximumWidth(80);
    LookupLayout->addWidget(LimitSearchResultCheckBox);
    LookupLayout->addWidget(LimitSearchResultEdit);
    LookupLayout->addStretch();

    auto* Layout = new QGridLayout(Sheet);
    Layout->addWidget(User, 0, 0, 1, 2);
    Layout->addWidget(Calculation, 1, 0);
    Layout->addWidget(Various, 1, 1);
    Layout->addWidget(Help, 2, 0, 1, 2);
    Layout->addWidget(Lookup, 3, 0, 1, 2);
    Layout->setRowStretch(4, 1);
    return Sheet;
}

QWidget* TPreferencesEditForm::CreatePathSheet()
{
    auto* Sheet = new QWidget(PageControl);
    auto* Group = new QGroupBox(Sheet);
    auto* Layout = new QGridLayout(Group);
    ProjectPathEdit = new QLineEdit(Group);
    SubstPathEdit = new QLineEdit(Group);
    int Row = 0;
    // Each pass makes one row from a caption and its edit: the project path goes to row 0 and the
    // substitution path to row 1. Another path needs only another pair here, besides its lines in
    // LoadControls and SaveControls.
    for (auto [Caption, Edit] : {std::pair{u"&Projekter"_s, ProjectPathEdit},
                                 std::pair{u"&Erstatningsgrundlag"_s, SubstPathEdit}}) {
        auto* Label = new QLabel(Caption, Group);
        Label->setBuddy(Edit);
        auto* Button = new QPushButton(u"..."_s);
        // A plain copy of the pointer for the lambda, since a structured binding cannot be
        // captured before C++20.
        QLineEdit* Target = Edit;
        connect(Button, &QPushButton::clicked, this,
                [this, Target] { RunCommand([this, Target] { ChooseFolderInto(Target); }); });
        Layout->addWidget(Label, Row, 0);
        Layout->addLayout(PathRow(Group, Edit, Button), Row++, 1);
    }
    auto* SheetLayout = new QVBoxLayout(Sheet);
    SheetLayout->addWidget(Group);
    SheetLayout->addStretch();
    return Sheet;
}

QWidget* TPreferencesEditForm::CreateBackupSheet()
{
    auto* Sheet = new QWidget(PageControl);
    auto* History = new QGroupBox(u"Projekt historik"_s, Sheet);
    auto* HistoryLayout = new QGridLayout(History);
    HistoryLayout->addWidget(
        Text(u"Når et projekt ændres og gemmes, kan et valgfrit antal tidligere udgaver af projektet "
             u"bevares som "
             u"sikkerhedskopi, så der kan vendes tilbage til disse på et senere tidspunkt."_s,
             History),
        0, 0, 1, 3);
    ProjectHistoryGenerationsEdit = new QSpinBox(History);
    // The spin box holds values to its range: a stored 12 would be shown as 10, and 10 is then
    // what OK saves.
    ProjectHistoryGenerationsEdit->setRange(0, 10);
    HistoryLayout->addWidget(new QLabel(u"Antal generationer, der skal bevares:"_s, History), 1, 0);
    HistoryLayout->addWidget(ProjectHistoryGenerationsEdit, 1, 1);
    HistoryLayout->setColumnStretch(2, 1);

    auto* Automatic = new QGroupBox(u"Automatisk sikkerhedskopi"_s, Sheet);
    auto* AutomaticLayout = new QGridLayout(Automatic);
    AutomaticLayout->addWidget(
        Text(u"For at sikre mod tab af data ved strømafbrydelse eller nedbrud kan der løbende foretages "
             u"sikkerhedskopiering af projekter, som der arbejdes på."_s,
             Automatic),
        0, 0, 1, 4);
    ProjectBackupCheckBox = new QCheckBox(u"Dan løbende sikkerhedskopi hver"_s, Automatic);
    ProjectBackupIntervalEdit = new QSpinBox(Automatic);
    // The lowest interval is 1 because 0 is kept for a backup that is switched off, which the
    // check box expresses.
    ProjectBackupIntervalEdit->setRange(1, 300);
    AutomaticLayout->addWidget(ProjectBackupCheckBox, 1, 0);
    AutomaticLayout->addWidget(ProjectBackupIntervalEdit, 1, 1);
    AutomaticLayout->addWidget(new QLabel(u"minutter"_s, Automatic), 1, 2);
    AutomaticLayout->setColumnStretch(3, 1);
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->addWidget(History);
    Layout->addWidget(Automatic);
    Layout->addStretch();
    return Sheet;
}

QWidget* TPreferencesEditForm::CreateDatabaseSheet()
{
    auto* Sheet = new QWidget(PageControl);
    // Both radio buttons have the sheet as parent, which is what makes Qt treat them as one
    // exclusive pair. Moving either into a group box would let both be checked at once.
    SystemDatabaseRadioButton = new QRadioButton(u"Anvend &standard database"_s, Sheet);
    auto* System = new QGroupBox(Sheet);
    auto* SystemLayout = new QHBoxLayout(System);
    SystemDatabasePathEdit = new QLineEdit(System);
    // The path is only displayed here. It changes through the details button, and CanApply reads
    // this text to see whether the standard database has a path.
    SystemDatabasePathEdit->setReadOnly(true);
    SystemDatabaseDetailsButton = new QPushButton(u"&Detaljer..."_s, System);
    connect(SystemDatabaseDetailsButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { SystemDatabaseDetailsButtonClick(); }); });
    SystemLayout->addWidget(SystemDatabasePathEdit, 1);
    SystemLayout->addWidget(SystemDatabaseDetailsButton);
    PersonalDatabaseRadioButton = new QRadioButton(u"Anvend &egen database (vælges ved opstart)"_s, Sheet);
    PersonalDatabaseProfilesFrame = new QGroupBox(Sheet);
    // Without this door the frame stays empty and FProfilesPanel stays null, so every later use of
    // the panel is guarded by a test.
    if (const auto& Make = CatalogueDoors().MakeDatabaseProfilesPanel) {
        FProfilesPanel = Make(PersonalDatabaseProfilesFrame);
        (new QVBoxLayout(PersonalDatabaseProfilesFrame))->addWidget(FProfilesPanel->Widget());
        // The update page offers the profiles by name, so its list is refilled when they change.
        // That combo box is created by CreateUpdateSheet, after this page, and the callback must
        // not run before then.
        FProfilesPanel->OnChanged = [this] {
            FillUpdateDatabaseNames();
        };
    }
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->addWidget(SystemDatabaseRadioButton);
    Layout->addWidget(System);
    Layout->addWidget(PersonalDatabaseRadioButton);
    Layout->addWidget(PersonalDatabaseProfilesFrame, 1);
    return Sheet;
}

QWidget* TPreferencesEditForm::CreateUpdateSheet()
{
    auto* Sheet = new QWidget(PageControl);
    SystemUpdateCheckBox = new QCheckBox(u"Aktiver automatisk systemopdatering"_s, Sheet);
    auto* Group = new QGroupBox(Sheet);
    auto* GroupLayout = new QGridLayout(Group);
    SystemUpdatePathEdit = new QLineEdit(Group);
    SystemUpdatePathButton = new QPushButton(u"..."_s);
    connect(SystemUpdatePathButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { ChooseFolderInto(SystemUpdatePathEdit); }); });
    GroupLayout->addWidget(new QLabel(u"Sti til master installation"_s, Group), 0, 0);
    GroupLayout->addLayout(PathRow(Group, SystemUpdatePathEdit, SystemUpdatePathButton), 0, 1);
    SystemUpdateFilesButton = new QPushButton(u"Vælg filer..."_s, Group);
    connect(SystemUpdateFilesButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { SystemUpdateFilesButtonClick(); }); });
    GroupLayout->addWidget(SystemUpdateFilesButton, 1, 1, Qt::AlignLeft);
    SystemUpdateDatabaseCheckBox = new QCheckBox(u"Opdater database:"_s, Group);
    SystemUpdateDatabaseNameEdit = new QComboBox(Group);
    GroupLayout->addWidget(SystemUpdateDatabaseCheckBox, 2, 0);
    GroupLayout->addWidget(SystemUpdateDatabaseNameEdit, 2, 1);
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->addWidget(
        Text(u"Med automatisk systemopdatering holdes din kopi af programmet automatisk opdateret via "
             u"en anden installation. Du vil blive spurgt om du ønsker at foretage en evt. "
             u"opdatering hver gang programmet startes."_s,
             Sheet));
    Layout->addWidget(SystemUpdateCheckBox);
    Layout->addWidget(Group);
    Layout->addStretch();
    return Sheet;
}

// The consent box is the page's only input. It is not bound through Bind, so LoadControls and
// SaveControls each carry it in a line of their own.
QWidget* TPreferencesEditForm::CreateAnalyticsSheet()
{
    auto* Sheet = new QWidget(PageControl);
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->addWidget(
        Text(u"Nogle af de valg som du foretager mens du benytter programmet, kan gemmes til senere, så "
             u"du ikke behøver foretage det samme valg flere gange. Dine valg kan desuden indgå i "
             u"statistiske analyser, som benyttes løbende til at forbedre brugeroplevelsen."_s,
             Sheet));
    Layout->addWidget(
        Text(u"Vi anvender dataindsamling til forbedring af brugervenligheden og funktionaliteten i "
             u"programmet. De indsamlede data omfatter kun oplysninger om brugsmønstre og adfærd i "
             u"programmet i anonymiseret form. Data benyttes ikke til at identificere dig som bruger "
             u"og udleveres ikke til tredjemand.\n\nAngiv dit samtykke nedenfor, for at deltage i "
             u"dataindsamling."_s,
             Sheet));
    auto* Consent = new QGroupBox(u"Samtykke erklæring"_s, Sheet);
    auto* ConsentLayout = new QVBoxLayout(Consent);
    ConsentLayout->addWidget(Text(
        u"Marker afkrydsningfeltet for at give tilladelse til at der må indsamles anonyme data.\nDu kan til "
        u"enhver tid ophæve dit samtykke ved at fjerne markeringen igen."_s,
        Consent));
    AnalyticsEnabledCheckBox = new QCheckBox(u"Jeg giver hermed tilladelse til dataindsamling"_s, Consent);
    ConsentLayout->addWidget(AnalyticsEnabledCheckBox);
    Layout->addWidget(Consent);
    Layout->addStretch();
    return Sheet;
}

QWidget* TPreferencesEditForm::CreateExtensionSheet()
{
    ExtensionSheet = new QWidget(PageControl);
    auto* Splitter = new QSplitter(ExtensionSheet);
    ExtensionListView = new QListWidget(Splitter);
    ExtensionListView->setIconSize(QSize(32, 32));
    ExtensionSettingsEditor = new QTableWidget(0, 2, Splitter);
    ExtensionSettingsEditor->setHorizontalHeaderLabels({u"Parameter"_s, u"Værdi"_s});
    ExtensionSettingsEditor->horizontalHeader()->setStretchLastSection(true);
    ExtensionSettingsEditor->verticalHeader()->hide();
    Splitter->setStretchFactor(1, 1);
    auto* Layout = new QVBoxLayout(ExtensionSheet);
    Layout->addWidget(Splitter);
    // Connected before FillExtensions runs, because that method relies on this signal to show the
    // first extension.
    connect(ExtensionListView, &QListWidget::currentRowChanged, this,
            [this](int Row) { RunCommand([this, Row] { ShowExtension(Row); }); });
    return ExtensionSheet;
}

void TPreferencesEditForm::LoadControls()
{
    TPreferences& P = FPreferences;
    for (const TBoundCheckBox& Bound : FBound)
        Bound.Box->setChecked(Bound.Read());
    ProjectPathEdit->setText(P.PathProject());
    SubstPathEdit->setText(P.PathSubst());
    UserFullNameEdit->setText(P.UserFullName());
    UserInitialsEdit->setText(P.UserInitials());
    // The two boxes are disabled but keep the loaded state, so SaveControls writes their values
    // back as they were read.
    if (IsSecondEdition()) {
        UseRoundingCheckBox->setEnabled(false);
        UseExtrasQuantityCheckBox->setEnabled(false);
    }
    FillUpdateDatabaseNames();
    SystemDatabasePathEdit->setText(P.GetSystemDatabaseProfile().GetDatabasePath());
    (P.UsePersonalDatabase() ? PersonalDatabaseRadioButton : SystemDatabaseRadioButton)->setChecked(true);
    SystemUpdateCheckBox->setChecked(P.AutoUpdate());
    SystemUpdatePathEdit->setText(P.UpdatePath());
    // No control shows the chosen files, so this member carries them from here to SaveControls.
    FUpdateFiles = P.UpdateFiles();
    // The tick is derived from the name: an empty name means that no database is to be updated,
    // and SaveControls writes an empty name when the box is unticked.
    SystemUpdateDatabaseCheckBox->setChecked(!P.UpdateDatabase().isEmpty());
    ProjectHistoryGenerationsEdit->setValue(P.BackupGenerations());
    // The interval and its box share one number. A stored 15 gives a ticked box and 15; a stored 0
    // gives an unticked box, with the edit raised to its minimum of 1.
    ProjectBackupIntervalEdit->setValue(P.BackupInterval());
    ProjectBackupCheckBox->setChecked(P.BackupInterval() > 0);
    LimitSearchResultCheckBox->setChecked(P.SearchResultMaxCount() > 0);
    LimitSearchResultEdit->setText(QString::number(P.SearchResultMaxCount()));
    AnalyticsEnabledCheckBox->setChecked(P.OptionAnalyticsEnabled());
}

// Rebuilds the list with the standard database first and the user's own profiles after it. It runs
// when the form is loaded and again whenever the profiles panel reports a change.
void TPreferencesEditForm::FillUpdateDatabaseNames()
{
    TPreferences& P = FPreferences;
    SystemUpdateDatabaseNameEdit->clear();
    SystemUpdateDatabaseNameEdit->addItem(P.GetSystemDatabaseProfile().GetName());
    const TDatabaseProfiles& Profiles = P.GetDatabaseProfiles();
    for (int I = 0; I < Profiles.Count(); ++I)
        SystemUpdateDatabaseNameEdit->addItem(Profiles.Items(I).GetName());
    // The stored name is matched whole but without regard to case. When it is empty or no longer
    // in the list, the first entry, the standard database, stays selected.
    const int Found = SystemUpdateDatabaseNameEdit->findText(P.UpdateDatabase(), Qt::MatchFixedString);
    if (Found >= 0)
        SystemUpdateDatabaseNameEdit->setCurrentIndex(Found);
}

void TPreferencesEditForm::SaveControls()
{
    TPreferences& P = FPreferences;
    // Writes every bound box, changed or not, so each writer must accept the value that its reader
    // gave.
    for (const TBoundCheckBox& Bound : FBound)
        Bound.Write(Bound.Box->isChecked());
    P.SetPathProject(ProjectPathEdit->text());
    P.SetPathSubst(SubstPathEdit->text());
    P.SetUserFullName(UserFullNameEdit->text());
    P.SetUserInitials(UserInitialsEdit->text());
    P.SetUsePersonalDatabase(PersonalDatabaseRadioButton->isChecked());
    P.SetAutoUpdate(SystemUpdateCheckBox->isChecked());
    P.SetUpdatePath(SystemUpdatePathEdit->text());
    P.SetUpdateFiles(FUpdateFiles);
    // An unticked box stores an empty name, whatever the combo box shows, and is loaded as
    // unticked the next time.
    P.SetUpdateDatabase(
        SystemUpdateDatabaseCheckBox->isChecked() ? SystemUpdateDatabaseNameEdit->currentText() : QString());
    P.SetBackupGenerations(ProjectHistoryGenerationsEdit->value());
    // Unticked is stored as 0, so the number of minutes shown in the edit is not remembered once
    // the backup is switched off.
    P.SetBackupInterval(ProjectBackupCheckBox->isChecked() ? ProjectBackupIntervalEdit->value() : 0);
    // Text that is no number is no limit.
    P.SetSearchResultMaxCount(LimitSearchResultCheckBox->isChecked() ? LimitSearchResultEdit->text().toInt()
                                                                     : 0);
    P.SetOptionAnalyticsEnabled(AnalyticsEnabledCheckBox->isChecked());
}

// Only the kind of database that is selected counts: profiles of the user's own do not make up for
// a missing standard path, nor the other way round. UpdateActions uses the answer for the OK
// button and done asks again before applying.
bool TPreferencesEditForm::CanApply()
{
    if (SystemDatabaseRadioButton->isChecked())
        return !SystemDatabasePathEdit->text().isEmpty();
    return FPreferences.GetDatabaseProfiles().Count() > 0;
}

// The steps build on each other. The controls and the profiles panel are taken in before Save, and
// the windows are told only after it, so an exception in an earlier step keeps the later ones from
// running.
void TPreferencesEditForm::ApplyChanges()
{
    SaveControls();
    if (FProfilesPanel)
        FProfilesPanel->Apply();
    FPreferences.Save();
    ApplyPreferencesToAllWindows();
    // Last: a bridge that cannot take them keeps the dialog open, the preferences saved.
    StoreExtensionSettings();
}

// Only the two things that are edited in place need undoing here, since the other controls have
// not been written to the preferences before OK. Settings already handed to an extension are not
// taken back.
void TPreferencesEditForm::CancelChanges()
{
    if (FProfilesPanel)
        FProfilesPanel->Cancel();
    FPreferences.GetSystemDatabaseProfile().Assign(*FSystemProfileBefore);
}

// Derives the enabled states from the radio buttons, check boxes and profiles as they are now and
// remembers nothing between calls, so it can run at any time after the pages are built.
void TPreferencesEditForm::UpdateActions()
{
    TTrenqoForm::UpdateActions();
    const bool Standard = SystemDatabaseRadioButton->isChecked();
    SetControlEnabled(SystemDatabasePathEdit, Standard);
    // The button also needs an edit form for the profile's class, as there would otherwise be
    // nothing for it to open.
    SystemDatabaseDetailsButton->setEnabled(
        Standard && TCustomEditForm::HasEditForm(FPreferences.GetSystemDatabaseProfile().metaObject()));
    PersonalDatabaseProfilesFrame->setEnabled(PersonalDatabaseRadioButton->isChecked());
    const bool Update = SystemUpdateCheckBox->isChecked();
    SetControlEnabled(SystemUpdatePathEdit, Update);
    SystemUpdatePathButton->setEnabled(Update);
    SystemUpdateFilesButton->setEnabled(Update);
    SystemUpdateDatabaseCheckBox->setEnabled(Update);
    // Two conditions apply: with automatic update off the name is disabled even though its own box
    // is still ticked.
    SetControlEnabled(SystemUpdateDatabaseNameEdit, Update && SystemUpdateDatabaseCheckBox->isChecked());
    SetControlEnabled(LimitSearchResultEdit, LimitSearchResultCheckBox->isChecked());
    SetControlEnabled(ProjectBackupIntervalEdit, ProjectBackupCheckBox->isChecked());
    OkButton->setEnabled(CanApply());
}

bool TPreferencesEditForm::Execute()
{
    return exec() == mrOk;
}

// The way out of the dialog passes through here, so the result decides between applying and
// restoring. Returning without calling the inherited method keeps the dialog open, with the user's
// input in place.
void TPreferencesEditForm::done(int Result)
{
    if (Result == mrOk) {
        if (!CanApply())
            return;
        // Set only after ApplyChanges has run to its end. If the command is cut short the flag
        // stays false and the dialog does not close.
        bool Applied = false;
        RunCommand([this, &Applied] {
            ApplyChanges();
            Applied = true;
        });
        if (!Applied)
            return;
    } else {
        CancelChanges();
    }
    TTrenqoForm::done(Result);
}

// Fills the list once, from the constructor. A null list counts as empty.
void TPreferencesEditForm::FillExtensions()
{
    const TExtensionList* List = Extensions();
    const int Count = List ? List->Count() : 0;
    // With no extensions the whole page is hidden. It is found by its widget, so the order of the
    // tabs can change.
    PageControl->setTabVisible(PageControl->indexOf(ExtensionSheet), Count > 0);
    for (int I = 0; I < Count; ++I) {
        TExtension* Extension = List->Items(I);
        auto* Item = new QListWidgetItem(QIcon(QPixmap::fromImage(Extension->GetIcon32())),
                                         Extension->Name(), ExtensionListView);
        // The item carries just the pointer, from which ShowExtension finds the extension again.
        // The list must therefore keep its extensions alive for as long as the form is.
        Item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(Extension)));
    }
    // Choosing the row raises currentRowChanged, and through it ShowExtension fills the settings
    // editor.
    if (Count > 0)
        ExtensionListView->setCurrentRow(0);
}

// Does nothing while FShownExtension is null, which is the case before the first extension is
// shown and while the table is being exchanged. ShowExtension calls it before a change of row, and
// ApplyChanges calls it for the extension shown last.
void TPreferencesEditForm::StoreExtensionSettings()
{
    if (!FShownExtension)
        return;
    QStringList Lines;
    for (int Row = 0; Row < ExtensionSettingsEditor->rowCount(); ++Row) {
        const QTableWidgetItem* Key = ExtensionSettingsEditor->item(Row, 0);
        const QTableWidgetItem* Value = ExtensionSettingsEditor->item(Row, 1);
        // Each row becomes one key=value line in table order; a cell without an item counts as
        // empty text.
        Lines << (Key ? Key->text() : QString()) + u'=' + (Value ? Value->text() : QString());
    }
    FShownExtension->SetSettings(Lines);
}

// The order protects the settings: the old extension gets its lines while the table still holds
// them, and only then is the table emptied.
void TPreferencesEditForm::ShowExtension(int Row)
{
    StoreExtensionSettings();
    // Cleared until the new rows are complete. Should reading the settings fail, a later store
    // then finds no extension and cannot write a half-filled table to one.
    FShownExtension = nullptr;
    ExtensionSettingsEditor->setRowCount(0);
    // Row is -1 when nothing is selected. There is no item for it, and the editor stays empty.
    const QListWidgetItem* Item = ExtensionListView->item(Row);
    if (!Item)
        return;
    auto* Extension = static_cast<TExtension*>(Item->data(Qt::UserRole).value<void*>());
    const QStringList Lines = Extension->GetSettings();
    ExtensionSettingsEditor->setRowCount(int(Lines.size()));
    for (int I = 0; I < Lines.size(); ++I) {
        // Only the first equals sign separates: a=b=c gives the key a and the value b=c, and is
        // joined to the same line again when stored. The key cell is made read-only, so the user
        // changes values and not names.
        auto* Key = new QTableWidgetItem(Lines[I].section(u'=', 0, 0));
        Key->setFlags(Key->flags() & ~Qt::ItemIsEditable);
        ExtensionSettingsEditor->setItem(I, 0, Key);
        ExtensionSettingsEditor->setItem(I, 1, new QTableWidgetItem(Lines[I].section(u'=', 1)));
    }
    FShownExtension = Extension;
}

// An empty answer means that the choice was cancelled, and the path in the edit is then left
// alone.
void TPreferencesEditForm::ChooseFolderInto(QLineEdit* Edit)
{
    const QString Folder = ChooseFolder(this, Edit->text());
    if (!Folder.isEmpty())
        Edit->setText(Folder);
}

// Edits the profile inside the preferences, not a copy, so the path shown is read from it again
// after a confirmed edit. CancelChanges undoes the edit if the form is not closed with OK.
void TPreferencesEditForm::SystemDatabaseDetailsButtonClick()
{
    TSystemDatabaseProfile& System = FPreferences.GetSystemDatabaseProfile();
    if (TCustomEditForm::EditObject(&System, false))
        SystemDatabasePathEdit->setText(System.GetDatabasePath());
}

// The picker works on a copy of the selection, so a cancelled choice leaves FUpdateFiles as it
// was. A confirmed one still waits there for SaveControls.
void TPreferencesEditForm::SystemUpdateFilesButtonClick()
{
    QStringList Candidates;
    FPreferences.ReadUpdateFiles(Candidates);
    QString Selection = FUpdateFiles;
    if (PickFiles(Candidates, Selection))
        FUpdateFiles = Selection;
}
