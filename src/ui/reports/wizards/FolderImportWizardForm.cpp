/*
 * Turns pasted tab-separated rows into folders and adds them to a target folder. SetInputText
 * loads the text into the mapper and assigns its columns, PreparePreview runs the importer on the
 * mapper's data and lists the folders, and Next on the preview page adds that same importer's
 * items to the target.
 */
#include "ui/reports/wizards/FolderImportWizardForm.h"

#include "ui/reports/wizards/TabularMapperForm.h"

#include "Common/AbacusNode.h"
#include "exchange/import/FolderRowsImport.h"
#include "exchange/import/ImportColumns.h"
#include "exchange/import/PastedText.h"

#include <QAction>
#include <QDateTime>

using namespace Qt::StringLiterals;

TFolderImportWizardForm::TFolderImportWizardForm(QWidget* Parent)
    : TTabularImportWizardForm(Parent)
{
    StartSheet()->SetHint(u"Angiv hvilke kolonner og rækker der skal benyttes til oprettelse af mapper"_s);
    PreviewSheet()->SetHint(u"Mapper vil blive oprettet som vist nedenfor"_s);
}

TFolderImportWizardForm::~TFolderImportWizardForm() = default;

void TFolderImportWizardForm::AfterConstruction()
{
    TTabularImportWizardForm::AfterConstruction();
    // Unwanted header rows are deleted as rows.
    Mapper().IgnoreHeaderAction()->setVisible(false);
}

std::unique_ptr<TTabularProfile> TFolderImportWizardForm::CreateProfile()
{
    return std::make_unique<TFolderTabularProfile>();
}

void TFolderImportWizardForm::SetTargetFolder(TAbacusNode* Folder)
{
    FTargetFolder = TInstantPtr<TAbacusNode>(Folder);
}

TFolderImporter& TFolderImportWizardForm::Importer()
{
    // The importer is made on first use and then kept, so the preview and the final step share its
    // folders and the time it was given.
    if (!FImporter)
        FImporter = std::make_unique<TFolderImporter>(Profile(), QDateTime::currentDateTime());
    return *FImporter;
}

void TFolderImportWizardForm::SetInputText(const QString& Text)
{
    if (Text == FInputText)
        return;
    FInputText = Text;
    LoadText();
}

void TFolderImportWizardForm::LoadText()
{
    const QStringList Lines = PastedTextLines(FInputText);
    Mapper().LoadData(Lines, Profile(), u'\t');
    // With fewer than four columns the mapper keeps the data, but no column assignment is applied.
    if (Mapper().ColumnCount() < 4)
        return;
    TImportColumns Columns;
    const QStringList Headers = SplitDelimitedLine(Lines.value(0), u'\t');
    // The headings decide the columns only when the first line has at least four cells and they
    // match; otherwise the default layout is used.
    if (Headers.size() < 4 || !MatchHeaderColumns(Headers, Columns))
        FolderImportDefaultColumns(Columns);
    ApplyImportColumns(Mapper(), Profile(), Columns);
}

void TFolderImportWizardForm::PreparePreview()
{
    TTabularImportWizardForm::PreparePreview();
    std::vector<QStringList> Rows;
    for (const TInstantPtr<TFolder>& Folder : Importer().ImportDataSet(Mapper().DataSet()))
        Rows.push_back({Folder->GetDisplayNumber(), Folder->GetText(), Folder->GetDisplayQuantity(),
                        Folder->GetUnitName()});
    FillPreview({{u"Nummer"_s, 100}, {u"Tekst"_s, 282}, {u"Mængde"_s, 67}, {u"Enhed"_s, 66}}, Rows);
}

void TFolderImportWizardForm::Next()
{
    if (GetActivePage() != PreviewSheet()) {
        TTabularImportWizardForm::Next();
        return;
    }
    // Without a target nothing is added, but the form still closes with OK.
    if (FTargetFolder)
        for (int I = 0; I < Importer().Count(); ++I)
            FTargetFolder->Add(Importer().Items(I).get());
    done(mrOk);
}
