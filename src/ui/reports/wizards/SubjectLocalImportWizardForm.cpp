/*
 * Steers the import of a semicolon-separated file into a project's local subjects. LoadFile reads
 * a limited number of records into the mapper, where the user says what each column holds;
 * PreparePreview runs the importer over those lines, and DoImport hands the same importer to a run
 * that reads the file itself. The project and the file name must be set before the wizard runs,
 * and a change of the header option loads the file again.
 */
#include "ui/reports/wizards/SubjectLocalImportWizardForm.h"

#include "ui/reports/wizards/TabularMapperForm.h"

#include "Common/Model/project/Project.h"
#include "exchange/import/ImportColumns.h"
#include "exchange/import/PastedText.h"
#include "exchange/import/SubjectLocalImport.h"
#include "exchange/import/SubjectLocalImportRun.h"
#include "exchange/import/TabularReaders.h"
#include "foundation/forms/SpecialDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// What the import tells on its way, titled as a message rather than as information.
void ShowNotice(const QString& Msg)
{
    // The parent is whichever window is active, because a notice can come before the wizard is
    // shown, as when the browser sets the file name.
    CreateMessageDialog(Msg, QMessageBox::Information, QMessageBox::Ok, QApplication::activeWindow(),
                        u"Besked"_s)
        ->exec();
}

} // namespace

TSubjectLocalImportWizardForm::TSubjectLocalImportWizardForm(QWidget* Parent)
    : TTabularImportWizardForm(Parent)
{
    setWindowTitle(u"Indlæs projektemner"_s);
    resize(950, 500);
    StartSheet()->SetCaption(u"Udvælg kolonner"_s);
    StartSheet()->SetHint(u"Angiv hvilke kolonner der skal indlæses"_s);
    InfoLabel()->setText(
        u"Klik på kolonneoverskrifterne for at angive hvordan hver kolonne skal medtages."_s);
}

TSubjectLocalImportWizardForm::~TSubjectLocalImportWizardForm() = default;

void TSubjectLocalImportWizardForm::AfterConstruction()
{
    TTabularImportWizardForm::AfterConstruction();
    // Rows cannot be left out here: the import reads the file itself.
    Mapper().DeleteAction()->setVisible(false);
    Mapper().DeleteAction()->setEnabled(false);
    Mapper().OnIgnoreHeaderChanged = [this] {
        LoadFile();
    };
}

std::unique_ptr<TTabularProfile> TSubjectLocalImportWizardForm::CreateProfile()
{
    return std::make_unique<TSubjectLocalTabularProfile>();
}

void TSubjectLocalImportWizardForm::SetProject(TProject* Project)
{
    FProject = TInstantPtr<TProject>(Project);
}

void TSubjectLocalImportWizardForm::SetFileName(const QString& Name)
{
    // An unchanged name is not loaded again, even if its load failed.
    if (Name == FFileName)
        return;
    FFileName = Name;
    LoadFile();
}

TSubjectLocalImporter& TSubjectLocalImportWizardForm::Importer()
{
    // Made once and then kept, so the preview and the run share one importer and its time stamp.
    if (!FImporter)
        FImporter = std::make_unique<TSubjectLocalImporter>(Profile(), QDateTime::currentDateTime());
    return *FImporter;
}

void TSubjectLocalImportWizardForm::LoadFile()
{
    // The run's progress lets events in; the rows it reads stay as they are meanwhile.
    if (Running())
        return;
    // Cleared first, so that a file that cannot be opened or gives no lines leaves it false.
    FLoaded = false;
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly)) {
        ShowNotice(u"Filen er åben i et andet vindue. Gem og luk filen, og prøv at importere igen."_s);
        return;
    }
    // Records as the import reads them: a quoted text may hold line breaks.
    const QStringList Records = ReadDelimitedRecords(File, u';', MaxPreviewLines + 1);
    const QString FirstLine = Records.value(0);
    // One record beyond the limit is read to make room for a header: ignoring it leaves records 2
    // to 10001, keeping it shows 1 to 10000. A single empty record counts as no lines at all.
    const QStringList Lines = Mapper().IgnoreHeader() || (FirstLine.isEmpty() && Records.size() == 1)
                                  ? Records.mid(1)
                                  : Records.mid(0, MaxPreviewLines);
    if (Lines.isEmpty())
        return;
    Mapper().LoadData(Lines, Profile(), u';');
    FLoaded = true;
    // With fewer than four columns the file still counts as loaded, but no columns are chosen in
    // advance.
    if (Mapper().ColumnCount() < 4)
        return;
    TImportColumns Columns;
    // The first record is tried as a header even when the header option is off; if it has under
    // four fields or does not match, the default columns are used.
    const QStringList Headers = SplitDelimitedLine(FirstLine, u';');
    if (Headers.size() < 4 || !MatchHeaderColumns(Headers, Columns))
        LocalArticleDefaultColumns(Columns);
    ApplyImportColumns(Mapper(), Profile(), Columns);
}

void TSubjectLocalImportWizardForm::PreparePreview()
{
    TTabularImportWizardForm::PreparePreview();
    std::vector<QStringList> Rows;
    // The values must follow the column order given to FillPreview below. A price of 12.5 is shown
    // as 12.50.
    for (const std::unique_ptr<TSubjectUpdate>& Row : Importer().ImportDataSet(Mapper().DataSet()))
        Rows.push_back({Row->Number, Row->SupplierId, Row->DiscountCode, Row->Text, Row->UnitName,
                        QString::number(Row->Price, 'f', 2)});
    FillPreview({{u"Nummer"_s, 100},
                 {u"Leverandør"_s, 80},
                 {u"Rabatgruppe"_s, 80},
                 {u"Tekst"_s, 300},
                 {u"Enhed"_s, 60},
                 {u"Pris"_s, 80}},
                Rows);
}

bool TSubjectLocalImportWizardForm::DoImport()
{
    // False makes the base class's Run go back to the preview page.
    if (!FProject)
        return false;
    TTabularCsvFileReader Reader(Profile(), TTabularReader::JoinMappedColumns, FFileName, u';',
                                 Mapper().IgnoreHeader());
    TSubjectLocalImportRun Run(*FProject, Importer());
    // The counter is redrawn once a percent, which keeps a large file from spending its time on
    // painting; "Afbryd" is heard after every row.
    int Shown = -1;
    // Shown starts at -1 so that 0 percent is drawn too. Calls with 41, 41 and 42 redraw twice.
    Run.OnProgress = [this, &Shown](const QString& Text, int Percent) {
        if (Percent != Shown) {
            Shown = Percent;
            ShowProgress(Text, Percent);
        }
        // Delivers the click on "Afbryd", upon which Next sets the flag that Stopped reads.
        QCoreApplication::processEvents();
    };
    Run.Stopped = [this] {
        return Aborted();
    };
    Run.Execute(Reader);
    if (Run.UsedCatchAll())
        ShowNotice(u"De indtastede leverandør eller rabatgruppe numre findes ikke, projektemner flyttes "
                   u"automatisk til Quorva Øvrige Diverse, 0000001 200900"_s);
    SummaryMemo()->setPlainText(u"Indlæsning er udført. %1 emner blev indlæst."_s.arg(Run.ImportedCount()));
    // True after a cancelled run as well; Run tests the flag itself and then does not go to the
    // summary.
    return true;
}
