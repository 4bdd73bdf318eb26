/*
 * Leads the user from the list of sync tasks through a summary to their execution and the result.
 * The ticks in FSyncView are the shared state: they decide whether Next is allowed, what the
 * summary says and which tasks RunTasks hands to the update. Leaving the summary page with Next
 * starts the run within the same call. FBusy is set for the length of the run and blocks moving
 * on, going back and closing, since events are still processed meanwhile.
 */
#include "updates/forms/SystemUpdateWizardForm.h"

#include "updates/SystemUpdate.h"
#include "updates/forms/FileSyncViewForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel* AddText(QWidget* Page, const QString& Text)
{
    auto* Label = new QLabel(Text, Page);
    Label->setWordWrap(true);
    // The cast holds only when AddLayout has given the page its QVBoxLayout before; a page without
    // a layout would give a null pointer here.
    static_cast<QVBoxLayout*>(Page->layout())->addWidget(Label);
    return Label;
}

void AddLayout(QWidget* Page)
{
    auto* Layout = new QVBoxLayout(Page);
    Layout->setAlignment(Qt::AlignTop);
}

} // namespace

TSystemUpdateWizardForm::TSystemUpdateWizardForm(TSystemUpdate& Update, QWidget* Parent)
    : TCustomWizardForm(Parent)
    , FUpdate(Update)
{
    setWindowTitle(u"Systemopdatering"_s);
    resize(520, 400);
    StartSheet()->SetCaption(u"Systemopdatering"_s);
    AddLayout(StartSheet());
    AddText(StartSheet(),
            u"Der er fundet en eller flere forskelle mellem din Quorva og den Quorva som er angivet som "
            u"master under systemopdatering. Denne guide hjælper dig med at opdatere din Quorva."_s);
    AddText(StartSheet(),
            u"Klik på Næste for at fortsætte med opdatering eller på Annuller, hvis du ikke ønsker at "
            u"opdatere nu."_s);

    FSyncSheet = AddPage(u"Synkronisering"_s, QString());
    AddLayout(FSyncSheet);
    AddText(FSyncSheet, u"Nedenfor vises de handlinger der skal udføres for at opdatere din Quorva."_s);
    AddText(FSyncSheet, u"Sæt hak ved de handlinger du ønsker at udføre nu."_s);
    FSyncView = new TFileSyncViewForm(FSyncSheet);
    FSyncSheet->layout()->addWidget(FSyncView);
    FSyncView->View()->setColumnWidth(1, 80);
    FSyncView->View()->header()->setStretchLastSection(false);
    FSyncView->View()->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A changed tick can make Next allowed or not, because CanGoNext counts the ticks.
    connect(FSyncView, &TFileSyncViewForm::OnChange, this, [this] { UpdateActionsGuarded(); });

    FReadySheet = AddPage(u"Klar til udførelse"_s, QString());
    AddLayout(FReadySheet);
    AddText(FReadySheet, u"De nødvendige oplysninger for opdatering af din Quorva er nu indsamlet. Følgende "
                         u"handlinger vil blive udført:"_s);
    FToDo = AddText(FReadySheet, QString());
    AddText(FReadySheet,
            u"Klik på Udfør for at fortsætte eller på Annuller, hvis du ikke ønsker at foretage "
            u"opdatering nu."_s);

    FProgressSheet = AddPage(u"Opdatering udføres"_s, QString());
    AddLayout(FProgressSheet);
    AddText(FProgressSheet, u"Opdaterer..."_s);
    FCurrent = AddText(FProgressSheet, QString());
    FProgress = new QProgressBar(FProgressSheet);
    FProgress->setRange(0, 100);
    FProgressSheet->layout()->addWidget(FProgress);

    FDoneSheet = AddPage(u"Færdig"_s, QString());
    AddLayout(FDoneSheet);
    FDone = AddText(FDoneSheet, u"Din Quorva er nu blevet opdateret."_s);
    AddText(FDoneSheet, u"Klik på Afslut for at afslutte denne guide og starte Quorva."_s);
}

void TSystemUpdateWizardForm::AfterConstruction()
{
    FSyncView->SetTasks(FUpdate.Agent().Tasks());
    TCustomWizardForm::AfterConstruction();
}

bool TSystemUpdateWizardForm::CanGoNext()
{
    if (FBusy)
        return false;
    // On the sync page at least one task must be ticked; when the list holds only deletes, which
    // start unticked, this is false until the user ticks one.
    return GetActivePage() != FSyncSheet || FSyncView->CheckedCount() > 0;
}

bool TSystemUpdateWizardForm::CanGoBack()
{
    return !FBusy && GetActivePage() != FDoneSheet && GetActivePage() != FProgressSheet;
}

void TSystemUpdateWizardForm::GetNextCaption(QString& Caption)
{
    if (GetActivePage() == FReadySheet)
        Caption = u"&Udfør"_s;
    else
        TCustomWizardForm::GetNextCaption(Caption);
}

QString TSystemUpdateWizardForm::ToDoText() const
{
    static const std::pair<int, const char16_t*> Kinds[] = {
        {foDelete, u"slettes"}, {foUpdate, u"opdateres"}, {foCreate, u"oprettes"}};
    QStringList Lines;
    for (const auto& [Operation, Verb] : Kinds) {
        // Operations without a ticked task give no line: one delete and three creates give "1 fil
        // slettes" and "3 filer oprettes".
        const int Count = FSyncView->CheckedCount(Operation);
        if (Count > 0)
            Lines << QString::number(Count) + (Count == 1 ? u" fil "_s : u" filer "_s) +
                         QString::fromUtf16(Verb);
    }
    return Lines.join(u'\r');
}

void TSystemUpdateWizardForm::PageChanged()
{
    // Built anew on each arrival, so ticks changed after going back are counted; the label needs
    // line feeds to break the lines.
    if (GetActivePage() == FReadySheet)
        FToDo->setText(ToDoText().replace(u'\r', u'\n'));
}

void TSystemUpdateWizardForm::Next()
{
    // Read before the base moves on, since the active page is another one afterwards.
    const bool RunNow = GetActivePage() == FReadySheet;
    TCustomWizardForm::Next();
    if (RunNow)
        RunTasks();
}

void TSystemUpdateWizardForm::RunTasks()
{
    // Must be set before the tasks start, because the progress callback processes events and so
    // lets clicks and close requests in.
    FBusy = true;
    UpdateActions();
    CancelButton()->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FFailures =
        FUpdate.Perform(FSyncView->GetCheckedTasks(), [this](const TFileSyncTask& Task, int Percent) {
            FCurrent->setText(Task.RelativeName());
            FProgress->setValue(Percent);
            QApplication::processEvents();
        });
    QApplication::restoreOverrideCursor();
    FBusy = false;
    // Without failures the label keeps the success text from the constructor.
    if (!FFailures.isEmpty())
        FDone->setText(u"Følgende handlinger kunne ikke udføres:\n"_s + FFailures.join(u'\n'));
    GoToLastPage();
    // The tasks have been run by now, so there is nothing to go back to or cancel.
    BackButton()->hide();
    CancelButton()->hide();
}

void TSystemUpdateWizardForm::closeEvent(QCloseEvent* Event)
{
    if (FBusy)
        Event->ignore();
    else
        TCustomWizardForm::closeEvent(Event);
}

void TSystemUpdateWizardForm::reject()
{
    // Escape reaches a Qt dialog through reject and not through closeEvent, so both need the
    // check.
    if (!FBusy)
        TCustomWizardForm::reject();
}
