/*
 * Guides the user from a choice of start to a new project with a name, an environment type and
 * subfolders. The pages share one TProject, made on first use by Project(); the inputs write
 * straight into it as they change, and the folder grid edits its nodes through an exposer that is
 * opened when the folders page is first shown. Next ends the dialog at once for the two choices
 * that need no wizard, and Finish removes blank folders before the base class completes. The
 * grid's Down key is intercepted so that folders can be typed row after row.
 */
#include "ui/project/dialogs/ProjectWizardForm.h"

#include "ui/project/dialogs/EnvironmentTypePicker.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/UserTexts.h"
#include "platform/binding/InstantExposer.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel* NewText(const QString& Text, QWidget* Parent)
{
    auto* Label = new QLabel(Text, Parent);
    Label->setWordWrap(true);
    return Label;
}

void SetBold(QWidget* Widget, bool Bold)
{
    // Working on a copy of the widget's font keeps its family and size; only the weight changes.
    QFont Font = Widget->font();
    Font.setBold(Bold);
    Widget->setFont(Font);
}

// A folder row the user left without name and number makes no folder.
bool IsBlank(TAbacusNode* Node)
{
    return Node->GetText().trimmed().isEmpty() && Node->GetNumber().trimmed().isEmpty();
}

} // namespace

TProjectWizardForm::TProjectWizardForm(QWidget* Parent)
    : TCustomWizardForm(Parent)
{
    setWindowTitle(u"Projekt Assistent"_s);
    resize(520, 420);
    CreateStartSheet();
    CreateProjectInfoSheet();
    CreateFoldersSheet();
    CreateFinishSheet();
}

TProjectWizardForm::~TProjectWizardForm() = default;

void TProjectWizardForm::CreateStartSheet()
{
    TWizardSheet* Sheet = StartSheet();
    Sheet->SetCaption(u"Kom godt i gang"_s);
    Sheet->SetHint(u"Denne assistent hjælper dig i gang med dit projekt."_s);
    StartNewProjectRadioButton =
        new QRadioButton(u"Opret et nyt projekt med hjælp fra assistenten"_s, Sheet);
    StartOpenProjectRadioButton = new QRadioButton(u"Åbn et eksisterende projekt"_s, Sheet);
    StartBlankProjectRadioButton = new QRadioButton(u"Start med et blankt projekt"_s, Sheet);
    StartNewProjectRadioButton->setChecked(true);
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->addWidget(NewText(u"Vælg nedenfor, hvad du ønsker at foretage dig."_s, Sheet));
    for (QRadioButton* Button :
         {StartNewProjectRadioButton, StartOpenProjectRadioButton, StartBlankProjectRadioButton})
        Layout->addWidget(Button);
    Layout->addStretch();
    StartNewProjectRadioButton->setFocus();
}

void TProjectWizardForm::CreateProjectInfoSheet()
{
    ProjectInfoSheet = AddPage(u"Projekt oplysninger"_s, u"Indtast oplysninger om det nye projekt."_s);
    ProjectTextEdit = new QLineEdit(ProjectInfoSheet);
    ProjectDescriptionEdit = new QPlainTextEdit(ProjectInfoSheet);
    EnvironmentTypePicker = new TEnvironmentTypePickerFrame(ProjectInfoSheet);
    EnvironmentTypePicker->SetAllowEdit(false);
    EnvironmentTypePicker->EnvironmentTypeLabel->setText(u"&Byggeritype"_s);
    // Bold marks a required field. The type is required only when there are types to choose from,
    // the same condition that CanGoNext checks.
    SetBold(EnvironmentTypePicker->EnvironmentTypeLabel, EnvironmentTypePicker->HasEnvironmentTypes());
    ProjectTextLabel = new QLabel(u"&Projektnavn"_s, ProjectInfoSheet);
    ProjectTextLabel->setBuddy(ProjectTextEdit);
    SetBold(ProjectTextLabel, true);
    auto* Description = new QLabel(u"&Beskrivelse"_s, ProjectInfoSheet);
    Description->setBuddy(ProjectDescriptionEdit);
    auto* Layout = new QFormLayout(ProjectInfoSheet);
    Layout->addRow(ProjectTextLabel, ProjectTextEdit);
    Layout->addRow(Description, ProjectDescriptionEdit);
    Layout->addRow(EnvironmentTypePicker);
    // Each edit goes directly to the project, so there is no separate step that collects the
    // page's values; the first edit may be what creates the project.
    connect(ProjectTextEdit, &QLineEdit::textEdited, this,
            [this](const QString& Text) { Project()->SetText(Text); });
    connect(ProjectDescriptionEdit, &QPlainTextEdit::textChanged, this,
            [this] { Project()->SetDescription(ProjectDescriptionEdit->toPlainText()); });
    EnvironmentTypePicker->OnEnvironmentTypeChanged = [this] {
        Project()->SetEnvironmentType(EnvironmentTypePicker->GetEnvironmentType());
    };
}

void TProjectWizardForm::CreateFoldersSheet()
{
    FoldersSheet = AddPage(u"Undermapper"_s, u"Angiv navne og evt. numre på de ønskede undermapper."_s);
    FolderGrid = new TTrenqoDBGrid(FoldersSheet);
    // The exposer is only configured here. It gets its subject and is opened in PageChanged, so
    // building the form creates no project.
    FolderExposer = new TInstantExposer(this);
    FolderExposer->SetObjectClass(&TFolder::staticMetaObject);
    FolderExposer->SetMode(TInstantExposerMode::Content);
    FolderExposer->SetContainerName(u"Nodes"_s);
    // Setting Handled marks the field error as dealt with once the message has been shown.
    FolderExposer->OnFieldError = [](TInstantExposer&, const Exception& Error, TInstantField*,
                                     bool& Handled) {
        UserInteraction().ShowError(Error.Message());
        Handled = true;
    };
    TTrenqoGridColumn* Name = FolderGrid->AddColumn(u"Text"_s, u"Navn"_s);
    Name->SetWidth(260);
    QFont Bold = FolderGrid->header()->font();
    Bold.setBold(true);
    Name->SetHeaderFont(Bold);
    FolderGrid->AddColumn(u"Number"_s, u"Nummer"_s);
    // The flag is added to the existing behaviour, so the grid's other settings survive.
    FolderGrid->SetBehaviour(FolderGrid->Behaviour() | TTrenqoCustomGrid::gbEditing);
    FolderGrid->SetOptionsSpecial(goRepeatInsert);
    const auto AddGridAction = [this](const QKeySequence& Key, void (TProjectWizardForm::*Handler)()) {
        auto* Action = new QAction(FolderGrid);
        Action->setShortcut(Key);
        // The shortcuts work only while the grid itself has focus. In an open cell editor, Insert
        // and Ctrl+Delete remain keys of the text being typed.
        Action->setShortcutContext(Qt::WidgetShortcut);
        FolderGrid->addAction(Action);
        connect(Action, &QAction::triggered, this,
                [this, Handler] { RunCommand([this, Handler] { (this->*Handler)(); }); });
    };
    AddGridAction(QKeySequence(Qt::Key_Insert), &TProjectWizardForm::InsertFolder);
    AddGridAction(QKeySequence(Qt::CTRL | Qt::Key_Delete), &TProjectWizardForm::DeleteFolder);
    // The filter sees the grid's keys before the grid does, which eventFilter needs in order to
    // take over Down.
    FolderGrid->installEventFilter(this);
    auto* Layout = new QVBoxLayout(FoldersSheet);
    Layout->addWidget(NewText(u"Nedenstående mapper vil blive oprettet i projektet."_s, FoldersSheet));
    Layout->addWidget(FolderGrid, 1);
}

void TProjectWizardForm::CreateFinishSheet()
{
    FinishSheet = AddPage(u"Klar til at oprette projekt"_s, u"Det nye projekt kan nu oprettes."_s);
    auto* Layout = new QVBoxLayout(FinishSheet);
    for (const QString& Text :
         {u"Det nye projekt vil blive oprettet ud fra de indtastede oplysninger, hvorefter du vil få "
          u"mulighed "
          u"for at arbejde videre med det."_s,
          u"For at oprette linier i projektets mapper skal du blot vælge fanebladet Indhold, når den "
          u"ønskede "
          u"mappe er markeret i oversigten og derefter indtaste numrene på de ønskede emner i "
          u"Nummer-kolonnen."_s,
          u"Du kan søge efter emner ved at taste F4 i mappens indhold."_s,
          u"Klik Afslut for at oprette projektet."_s,
          u"Klik Tilbage, hvis du ønsker at ændre de indtastede oplysninger."_s})
        Layout->addWidget(NewText(Text, FinishSheet));
    Layout->addStretch();
}

// The wizard is the answer whenever neither of the other two buttons is checked.
int TProjectWizardForm::Choice() const
{
    if (StartOpenProjectRadioButton->isChecked())
        return pcOpen;
    if (StartBlankProjectRadioButton->isChecked())
        return pcBlank;
    return pcWizard;
}

// Creates the project on the first call and returns the same one afterwards. FProject keeps hold
// of it; callers get a plain pointer.
TProject* TProjectWizardForm::Project()
{
    if (!FProject) {
        FProject = InstantCreate<TProject>();
        // At the catalogue's level, as a new project is: else its next opening lifts it as an old one.
        TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
        // Without a connected catalogue there is no level to copy, and the project keeps the one
        // it was created with.
        if (Catalogue.IsConnected())
            FProject->SetDatabaseLevel(Catalogue.GetSystem()->DatabaseLevel());
    }
    return FProject.get();
}

bool TProjectWizardForm::CanGoNext()
{
    if (GetActivePage() != ProjectInfoSheet)
        return TCustomWizardForm::CanGoNext();
    // A name of spaces only does not count. A type must be picked if there are types, but their
    // absence does not block the user: "Hus" alone is then enough.
    return !ProjectTextEdit->text().trimmed().isEmpty() &&
           (EnvironmentTypePicker->GetEnvironmentType() || !EnvironmentTypePicker->HasEnvironmentTypes());
}

void TProjectWizardForm::Next()
{
    // Opening and starting blank end the dialog with mrOk without passing through Finish, so the
    // result alone does not tell the outcomes apart; Choice does.
    if (IsFirstPage() && Choice() != pcWizard) {
        done(mrOk);
        return;
    }
    TCustomWizardForm::Next();
}

void TProjectWizardForm::PageChanged()
{
    TCustomWizardForm::PageChanged();
    if (GetActivePage() == ProjectInfoSheet)
        ProjectTextEdit->setFocus();
    if (GetActivePage() != FoldersSheet)
        return;
    // Opened once only: going back and forth between the pages keeps the rows already entered. The
    // subject is set before Open, and the grid is attached to the opened set.
    if (!FolderExposer->Active()) {
        FolderExposer->SetSubject(Project());
        FolderExposer->Open();
        FolderGrid->SetDataSet(FolderExposer);
    }
    // A first row to type into.
    if (FolderExposer->RecordCount() == 0)
        FolderExposer->Append();
    FolderGrid->setFocus();
}

void TProjectWizardForm::InsertFolder()
{
    // A row still being edited is settled before a new one is started.
    FolderExposer->CheckBrowseMode();
    FolderExposer->Insert();
}

bool TProjectWizardForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // Before the folders page has been shown the exposer is inactive, and the keys pass through
    // untouched.
    if (Watched == FolderGrid && Event->type() == QEvent::KeyPress && FolderExposer->Active()) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // Qt sets the keypad modifier for arrows on the numeric keypad, so it is masked out. Down
        // with Shift, Ctrl or Alt stays with the grid.
        if (Key->key() == Qt::Key_Down && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The cell being typed is committed first, as Tab commits it, so that what is
            // typed next goes into the next row.
            const bool Editing = FolderGrid->IsEditorOpen();
            if (Editing)
                CommitFolderCell();
            // RecNo counts from 0: with 3 rows the last is 2, and 2 >= 3 - 1 holds. It is read
            // after the commit and kept in a variable, because AppendFolder changes both the
            // position and the count.
            const bool OnLastRow = FolderExposer->RecNo() >= FolderExposer->RecordCount() - 1;
            if (OnLastRow)
                RunCommand([this] { AppendFolder(); });
            else if (Editing)
                FolderGrid->setCurrentIndex(FolderGrid->NodeOfRecord(FolderExposer->RecNo() + 1,
                                                                     FolderGrid->currentIndex().column()));
            // The key is swallowed when it has been acted on here. Down on an earlier row with no
            // open editor is left to the grid's ordinary movement.
            if (OnLastRow || Editing)
                return true;
        }
    }
    return TCustomWizardForm::eventFilter(Watched, Event);
}

void TProjectWizardForm::CommitFolderCell()
{
    // As the cell's delegate ends it on Tab, without the move that follows there.
    QWidget* Editor = QApplication::focusWidget();
    QAbstractItemDelegate* Delegate = FolderGrid->itemDelegateForIndex(FolderGrid->currentIndex());
    // The focused widget is taken for the editor only if it lies inside the grid; otherwise
    // nothing is committed.
    if (!Editor || !Delegate || !FolderGrid->isAncestorOf(Editor))
        return;
    // The value must be committed while the editor still exists, since closing it discards the
    // widget and what was typed.
    Q_EMIT Delegate->commitData(Editor);
    // NoHint keeps the view from opening a neighbouring cell; the caller decides where to go next.
    Q_EMIT Delegate->closeEditor(Editor, QAbstractItemDelegate::NoHint);
}

void TProjectWizardForm::AppendFolder()
{
    auto* Typed = InstantCast<TAbacusNode>(FolderExposer->CurrentObject());
    // A new row that is still blank is reused, so pressing Down repeatedly does not pile up empty
    // rows.
    if (FolderExposer->State() == TInstantDataSetState::Insert && Typed && IsBlank(Typed))
        return;
    FolderExposer->CheckBrowseMode();
    FolderExposer->Append();
    // The grid's current cell is moved to the appended record, so typing continues there.
    FolderGrid->setCurrentIndex(FolderGrid->NodeOfRecord(FolderExposer->RecNo()));
}

void TProjectWizardForm::DeleteFolder()
{
    // At Eof the method returns without asking, as the confirmation is evaluated only when that
    // test fails.
    if (FolderExposer->Eof() || !UserInteraction().Confirm(SDeleteFolder.toString(), false))
        return;
    FolderExposer->Delete();
}

void TProjectWizardForm::Finish()
{
    // A row still being typed is settled first, so that the loop below judges its final name and
    // number.
    if (FolderExposer->Active())
        FolderExposer->CheckBrowseMode();
    TProject* Built = Project();
    // Counting down keeps the remaining indexes valid. With nodes 1 and 2 of three blank, 2 goes
    // first and then 1; counting up, deleting 1 would move the other blank into its place and skip
    // it.
    for (int I = Built->GetNodeCount() - 1; I >= 0; --I)
        if (IsBlank(Built->GetNodes(I)))
            Built->Delete(I);
    // The base class finishes last, when the project no longer holds blank folders.
    TCustomWizardForm::Finish();
}
