/*
 * Carries a table import through four pages: mapping, preview, run and result. Next builds the
 * preview on leaving the start page, and arriving at the run page makes PageChanged call Run,
 * which executes the derived form's DoImport and then moves on to the result or back to the
 * preview. FRunning and FAborted link the parts: while the first is set, going back and closing
 * are blocked, and the next button only raises the second, which DoImport has to watch.
 */
#include "ui/reports/wizards/TabularImportWizardForm.h"

#include "ui/reports/wizards/TabularMapperForm.h"

#include "exchange/import/TabularProfile.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The order of the pages matters: Run steps back one index to reach the preview and calls
// GoToLastPage for the result.
TTabularImportWizardForm::TTabularImportWizardForm(QWidget* Parent)
    : TCustomWizardForm(Parent)
    , FInfoLabel(new QLabel(StartSheet()))
    , FPreviewSheet(AddPage(u"Klar til indlæsning"_s, u"Data vil blive indlæst som vist nedenfor"_s))
    , FRunSheet(AddPage(u"Indlæsning"_s, QString()))
    , FEndSheet(AddPage(u"Udført"_s, QString()))
    , FPreviewGrid(new QTableWidget(FPreviewSheet))
    , FProgressLabel(new QLabel(u"Indlæser ..."_s, FRunSheet))
    , FProgressBar(new QProgressBar(FRunSheet))
    , FSummaryMemo(new QPlainTextEdit(u"Indlæsning udført. I alt 0 emner blev indlæst."_s, FEndSheet))
{
    setWindowTitle(u"Opret mapper"_s);
    resize(640, 480);
    StartSheet()->SetCaption(u"Udvælg kolonner og rækker"_s);
    StartSheet()->SetHint(u"Angiv hvilke kolonner og rækker der skal indlæses"_s);
    FInfoLabel->setText(u"Klik på kolonneoverskrifterne for at angive hvordan hver kolonne skal medtages.\n"
                        "Marker og slet de rækker, som ikke skal medtages."_s);
    FInfoLabel->setFrameShape(QFrame::StyledPanel);
    FInfoLabel->setWordWrap(true);
    auto* Start = new QVBoxLayout(StartSheet());
    Start->setContentsMargins(0, 0, 0, 0);
    Start->addWidget(FInfoLabel);

    FPreviewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPreviewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FPreviewGrid->verticalHeader()->hide();
    auto* Preview = new QVBoxLayout(FPreviewSheet);
    Preview->setContentsMargins(0, 0, 0, 0);
    Preview->addWidget(FPreviewGrid);

    FProgressBar->setRange(0, 100);
    auto* Progress = new QVBoxLayout(FRunSheet);
    Progress->addWidget(FProgressLabel);
    Progress->addWidget(FProgressBar);
    Progress->addStretch(1);

    FSummaryMemo->setReadOnly(true);
    auto* End = new QVBoxLayout(FEndSheet);
    End->addWidget(FSummaryMemo);
}

// The body runs before the members are destroyed, so the mapper goes while the profile still
// exists.
TTabularImportWizardForm::~TTabularImportWizardForm()
{
    // The mapper refers to the profile.
    delete FMapper;
}

void TTabularImportWizardForm::AfterConstruction()
{
    // Not done in the constructor, where the virtual CreateProfile behind Profile() would not yet
    // reach the derived form.
    FMapper = new TTabularMapperForm(StartSheet(), Profile());
    TCustomWizardForm::AfterConstruction();
}

TTabularProfile& TTabularImportWizardForm::Profile()
{
    if (!FProfile)
        FProfile = CreateProfile();
    return *FProfile;
}

void TTabularImportWizardForm::ShowProgress(const QString& Text, int Percent)
{
    FProgressLabel->setText(Text);
    FProgressBar->setValue(Percent);
    // Run hides both, so they appear with the first report of progress.
    FProgressLabel->show();
    FProgressBar->show();
}

void TTabularImportWizardForm::FillPreview(const std::vector<std::pair<QString, int>>& Columns,
                                           const std::vector<QStringList>& Rows)
{
    FPreviewGrid->clear();
    FPreviewGrid->setColumnCount(int(Columns.size()));
    FPreviewGrid->setRowCount(int(Rows.size()));
    for (size_t Column = 0; Column < Columns.size(); ++Column) {
        FPreviewGrid->setHorizontalHeaderItem(int(Column), new QTableWidgetItem(Columns[Column].first));
        FPreviewGrid->setColumnWidth(int(Column), Columns[Column].second);
    }
    // Values beyond the last column are dropped and a short row leaves cells empty: with six
    // columns, a seventh value is not shown.
    for (size_t Row = 0; Row < Rows.size(); ++Row)
        for (int Column = 0; Column < Rows[Row].size() && Column < int(Columns.size()); ++Column)
            FPreviewGrid->setItem(int(Row), Column, new QTableWidgetItem(Rows[Row][Column]));
}

bool TTabularImportWizardForm::CanGoBack()
{
    return TCustomWizardForm::CanGoBack() && !FRunning;
}

bool TTabularImportWizardForm::CanGoNext()
{
    // "Afbryd" only while there is a run to stop.
    if (GetActivePage() == FRunSheet)
        return FRunning;
    return TCustomWizardForm::CanGoNext();
}

void TTabularImportWizardForm::GetNextCaption(QString& Caption)
{
    if (GetActivePage() == FPreviewSheet)
        Caption = u"Udfør"_s;
    else if (GetActivePage() == FRunSheet)
        Caption = u"Afbryd"_s;
    else
        TCustomWizardForm::GetNextCaption(Caption);
}

void TTabularImportWizardForm::Next()
{
    if (GetActivePage() == FRunSheet) {
        // Only leaves a request: the import goes on until DoImport notices it.
        FAborted = true;
        return;
    }
    // Each step forward from the start page builds the preview anew, so it follows changes made
    // after going back.
    if (GetActivePage() == StartSheet())
        PreparePreview();
    TCustomWizardForm::Next();
}

void TTabularImportWizardForm::PageChanged()
{
    if (GetActivePage() == FRunSheet && !FRunning)
        Run();
}

void TTabularImportWizardForm::Run()
{
    FProgressLabel->hide();
    FProgressBar->hide();
    FAborted = false;
    FRunning = true;
    BackButton()->hide();
    CancelButton()->setEnabled(false);
    bool Done = false;
    {
        // Its destructor also runs when DoImport throws; with FRunning left set, reject and
        // closeEvent would go on refusing to close the form. The block ends before the page
        // changes below, so CanGoBack and CanGoNext then see a finished run.
        struct TEnd
        {
            TTabularImportWizardForm& Form;
            ~TEnd()
            {
                Form.FRunning = false;
                Form.CancelButton()->setEnabled(true);
            }
        } End{*this};
        // A cancelled run counts as not done, whatever DoImport answers.
        Done = DoImport() && !FAborted;
    }
    if (Done) {
        BackButton()->hide();
        OkButton()->hide();
        // The cancel button turns into "Luk" and carries mrOk, since leaving after a finished
        // import is no longer a cancellation.
        SetModalResult(CancelButton(), mrOk, false);
        CancelButton()->setDefault(true);
        CancelButton()->setText(u"Luk"_s);
        CancelButton()->show();
        GoToLastPage();
    } else {
        // Returns to the preview, where "Udfør" can start another run; Run clears FAborted first.
        SetPageIndex(GetPageIndex() - 1);
        BackButton()->show();
    }
}

void TTabularImportWizardForm::reject()
{
    if (!FRunning)
        TCustomWizardForm::reject();
}

void TTabularImportWizardForm::closeEvent(QCloseEvent* Event)
{
    // Disabling the cancel button does not cover the window's own close button, so that is refused
    // here.
    if (FRunning)
        Event->ignore();
    else
        TCustomWizardForm::closeEvent(Event);
}
