/*
 * Leads the user from choosing a file through a report and the import to a result page. A changed
 * file name drops the importer, and the report is built anew through the GetInfo and
 * CreateImporter overrides. RunImport executes the importer, whose progress handler lets events
 * in, so the user can act during the run. FRunning then blocks a change of importer and turns
 * cancelling or closing into a question, and FAborted carries the answer to the next progress
 * report.
 */
#include "ui/reports/wizards/ImportWizardForm.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/DataExchange.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/DatePattern.h"
#include "platform/rtl/Exceptions.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

QLabel* NewText(const QString& Text, QWidget* Parent)
{
    auto* Label = new QLabel(Text, Parent);
    Label->setWordWrap(true);
    return Label;
}

// The importers of this wizard change their data whole or not at all.
QString FailureText(const QString& FileName, const std::exception_ptr& Error)
{
    // Stays empty for an error that is not an Exception, so the text then gives no reason.
    QString Reason;
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& E) {
        Reason = E.Message();
    } catch (...) {
    }
    return u"Filen %1 blev ikke indlæst. Intet er ændret.\n%2"_s.arg(FileName, Reason);
}

} // namespace

TImportWizardForm::TImportWizardForm(QWidget* Parent)
    : TCustomWizardForm(Parent)
    , FInfoSheet(AddPage(u"Klar til udførelse"_s, u"Bekræft importfil"_s))
    , FRunSheet(AddPage(u"Indlæser"_s, u"Data indlæses fra importfilen"_s))
    , FEndSheet(AddPage(u"Udført"_s, u"Data er indlæst"_s))
    , FFileNameEdit(new QLineEdit(StartSheet()))
    , FBrowseButton(new QPushButton(u"Gennemse"_s, StartSheet()))
    , FInfoTextLabel(NewText(QString(), FInfoSheet))
    , FInfoListView(new QListWidget(FInfoSheet))
    , FRunInfoLabel(NewText(u"Indlæser..."_s, FRunSheet))
    , FProgressBar(new QProgressBar(FRunSheet))
    , FEndInfoLabel(NewText(u"Den angivne fil er indlæst."_s, FEndSheet))
{
    setWindowTitle(u"Import"_s);
    StartSheet()->SetCaption(u"Import"_s);
    StartSheet()->SetHint(u"Valg af importfil"_s);

    auto* Start = new QVBoxLayout(StartSheet());
    Start->addWidget(NewText(
        u"Angiv navnet på den fil, der skal indlæses eller klik på Gennemse for at udpege filen i stedet."_s,
        StartSheet()));
    auto* NameLabel = new QLabel(u"&Filnavn"_s, StartSheet());
    NameLabel->setBuddy(FFileNameEdit);
    Start->addWidget(NameLabel);
    auto* NameRow = new QHBoxLayout;
    NameRow->addWidget(FFileNameEdit, 1);
    NameRow->addWidget(FBrowseButton);
    Start->addLayout(NameRow);
    Start->addWidget(NewText(u"Klik på Næste for at fortsætte."_s, StartSheet()));
    Start->addStretch(1);

    auto* Info = new QVBoxLayout(FInfoSheet);
    Info->addWidget(FInfoTextLabel);
    Info->addWidget(FInfoListView, 1);

    auto* Run = new QVBoxLayout(FRunSheet);
    Run->addWidget(FRunInfoLabel);
    // The range matches the percentage that the importer's progress handler passes to setValue.
    FProgressBar->setRange(0, 100);
    Run->addWidget(FProgressBar);
    Run->addStretch(1);

    auto* End = new QVBoxLayout(FEndSheet);
    End->addWidget(FEndInfoLabel);
    End->addWidget(NewText(u"Klik på Afslut for at fortsætte."_s, FEndSheet));
    End->addStretch(1);

    connect(FFileNameEdit, &QLineEdit::textChanged, this, [this] { RunCommand([this] { FileChanged(); }); });
    connect(FBrowseButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { BrowseButtonClick(); }); });
    // Drops the connections the button already has, so that a click during a run asks about
    // aborting instead of also running an earlier handler.
    CancelButton()->disconnect();
    connect(CancelButton(), &QPushButton::clicked, this,
            [this] { RunCommand([this] { CancelButtonClick(); }); });
}

TImportWizardForm::~TImportWizardForm() = default;

QString TImportWizardForm::FileName() const
{
    return FFileNameEdit->text();
}

void TImportWizardForm::SetFileName(const QString& Name)
{
    FFileNameEdit->setText(Name);
}

// Creates the importer on first demand, once per file name. FImporterTried is set before the call,
// so a creation that returns null or raises is not repeated until FileChanged clears the flag. A
// name that is not an existing file does not count as a try.
TDataImporter* TImportWizardForm::Importer()
{
    if (!FImporter && !FImporterTried && QFileInfo(FileName()).isFile()) {
        FImporterTried = true;
        FImporter = CreateImporter();
        if (FImporter)
            FImporter->OnProgress = [this](TDataExchanger&, int Percent, bool& Abort) {
                FProgressBar->setValue(Percent);
                // Lets clicks on Cancel through while Execute is running. FAborted is read
                // afterwards, so a confirmed abort reaches the importer in this same report.
                QCoreApplication::processEvents();
                Abort = FAborted;
            };
    }
    return FImporter.get();
}

void TImportWizardForm::FileChanged()
{
    // The progress handler lets events in; none of them may take the running importer away.
    if (FRunning)
        return;
    // The old importer and its flag must go before UpdateInfo, or the report would still describe
    // the earlier file.
    FImporter.reset();
    FImporterTried = false;
    UpdateInfo();
}

void TImportWizardForm::GetInfo(QStringList&) {}

void TImportWizardForm::UpdateInfo()
{
    QStringList Lines;
    // The report is cleared first, so that a creation that raises leaves no earlier file's lines.
    FInfoListView->clear();
    FInfoTextLabel->setText(u"Den angivne fil kan ikke indlæses."_s);
    GetInfo(Lines);
    FInfoListView->setUpdatesEnabled(false);
    FInfoListView->addItems(Lines);
    FInfoListView->setUpdatesEnabled(true);
    // Read after GetInfo, since an override that calls Importer() creates the importer there. The
    // pointer is read directly so that this line creates none.
    TDataImporter* Current = FImporter.get();
    if (Current && Current->IsValid())
        FInfoTextLabel->setText(u"Oplysninger om den angivne fil kan ses nedenfor. Bekræft indlæsning af "
                                "filen ved at klikke på Udfør."_s);
}

bool TImportWizardForm::CanGoBack()
{
    const TWizardSheet* Page = GetActivePage();
    return Page != FRunSheet && Page != FEndSheet && TCustomWizardForm::CanGoBack();
}

bool TImportWizardForm::CanGoNext()
{
    const TWizardSheet* Page = GetActivePage();
    if (Page == StartSheet())
        return QFileInfo(FileName()).isFile();
    if (Page == FInfoSheet) {
        // Uses the importer as it stands instead of calling Importer(), so asking whether Next is
        // allowed never opens the file.
        TDataImporter* Current = FImporter.get();
        return Current && Current->IsValid();
    }
    if (Page == FRunSheet)
        return false;
    return TCustomWizardForm::CanGoNext();
}

void TImportWizardForm::GetNextCaption(QString& Caption)
{
    if (GetActivePage() == FInfoSheet)
        Caption = u"Udfør"_s;
    else
        TCustomWizardForm::GetNextCaption(Caption);
}

void TImportWizardForm::Next()
{
    if (GetActivePage() == FInfoSheet)
        RunImport();
    else
        TCustomWizardForm::Next();
}

void TImportWizardForm::PageChanged()
{
    if (GetActivePage() != FEndSheet)
        return;
    // The one button left stands where Cancel stood.
    BackButton()->hide();
    CancelButton()->hide();
}

void TImportWizardForm::RunImport()
{
    TDataImporter* Current = Importer();
    // ConfirmRun comes last, so the user is asked only about a file that can be imported. A
    // refusal leaves the wizard on the info page.
    if (!Current || !Current->IsValid() || !ConfirmRun())
        return;
    GoToPage(FRunSheet);
    {
        // Holds back notifications until the end of this block, which comes before the change to
        // the next page.
        const TInstantNotificationSuspender Quiet;
        // Cleared for each run, or an earlier abort would stop a new attempt at its first progress
        // report.
        FAborted = false;
        FRunning = true;
        // Clears FRunning when the block is left, also when Execute raises; otherwise the form
        // could no longer be cancelled or closed.
        struct TEnd
        {
            bool& Running;
            ~TEnd() { Running = false; }
        } End{FRunning};
        QElapsedTimer Clock;
        Clock.start();
        try {
            Current->Execute();
        } catch (...) {
            // The error handler's box goes; the page the user is left on says what happened,
            // without a bar that stopped halfway.
            FRunInfoLabel->setText(FailureText(FileName(), std::current_exception()));
            FProgressBar->hide();
            throw;
        }
        // The milliseconds are added to midnight to get a time that can be formatted: 65000 ms
        // becomes 0:01:05. A run of 24 hours or more would start again from zero.
        const QTime Elapsed = QTime(0, 0).addMSecs(int(Clock.elapsed()));
        QStringList Lines = {
            u"Filen er blevet indlæst. \r\nSamlet tid: %1"_s.arg(Elapsed.toString(UserLongTimeFormat()))};
        GetEndInfo(Lines);
        FEndInfoLabel->setText(Lines.join(u"\r\n"_s));
    }
    // After an abort the user returns to the info page and can start again; the result text set
    // above is then not shown.
    GoToPage(FAborted ? FInfoSheet : FEndSheet);
}

void TImportWizardForm::AskAbort()
{
    if (UserInteraction().Confirm(u"Afbryd?"_s, true))
        FAborted = true;
}

void TImportWizardForm::CancelButtonClick()
{
    if (FRunning)
        AskAbort();
    else
        done(mrCancel);
}

// During a run the dialog stays open and the user is asked instead, as with the Cancel button.
void TImportWizardForm::reject()
{
    if (FRunning)
        RunCommand([this] { AskAbort(); });
    else
        TCustomWizardForm::reject();
}

// The event is ignored before the question, so the window stays open whatever the answer. Even a
// yes only sets FAborted; the import ends when the importer acts on it.
void TImportWizardForm::closeEvent(QCloseEvent* Event)
{
    if (!FRunning) {
        TCustomWizardForm::closeEvent(Event);
        return;
    }
    Event->ignore();
    RunCommand([this] { AskAbort(); });
}

void TImportWizardForm::BrowseButtonClick()
{
    const QString Name = QFileDialog::getOpenFileName(this, QString(), QFileInfo(FileName()).path());
    // An empty name means that the file dialog was cancelled, and the present file stays. A
    // different name triggers FileChanged through the edit's textChanged signal.
    if (!Name.isEmpty())
        SetFileName(Name);
}
