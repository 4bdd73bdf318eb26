/*
 * Chooses an importer for a supplier's discount file and supplies the report, questions and
 * closing notes that the base wizard asks for around a run. CreateImporter decides by suffix and
 * then by the kind of CSV file; the other overrides work on what Importer() returns and use
 * dynamic_cast to find out what it offers. The second class keeps this flow but creates one fixed
 * importer, which works on a data provider.
 */
#include "ui/reports/wizards/DiscountImportWizardForm.h"

#include "Common/Model/suppliers/Contacts.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "exchange/import/AgreementFile.h"
#include "exchange/import/DiscountCsvImport.h"
#include "exchange/import/DiscountFileImporters.h"
#include "exchange/import/DiscountImport.h"
#include "exchange/import/SupplierCsvFiles.h"

#include <QFileInfo>
#include <QListWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

TDiscountImportWizardForm::TDiscountImportWizardForm(QWidget* Parent)
    : TImportWizardForm(Parent)
{
    setWindowTitle(u"Rabat Import"_s);
    StartSheet()->SetCaption(u"Indlæsning af rabataftale"_s);
    InfoListView()->setMinimumHeight(180);
    InfoListView()->setSelectionBehavior(QAbstractItemView::SelectRows);
    InfoListView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(480, 380);
}

TDiscountImportWizardForm::~TDiscountImportWizardForm() = default;

void TDiscountImportWizardForm::SetSupplier(TSupplier* Supplier)
{
    FSupplier = TInstantPtr<TSupplier>(Supplier);
}

// The leading "::" is needed to reach the free function template, because this method hides its
// name.
std::unique_ptr<TDataImporter> TDiscountImportWizardForm::CreateImporter()
{
    const QString Name = FileName();
    // Only the last suffix counts: "PRICES.CSV" is taken as CSV, while "prices.csv.txt" goes to
    // TDiscountImporter.
    if (QFileInfo(Name).suffix().toLower() != u"csv"_s)
        return ::CreateImporter<TDiscountImporter>(Name, Supplier());
    if (IsArticlePricingCsvFile(Name))
        return ::CreateImporter<TArticlePricingCsvImporter>(Name, Supplier());
    if (IsDiscountGroupCsvFile(Name))
        return ::CreateImporter<TDiscountGroupCsvImporter>(Name, Supplier());
    // Without an importer the base wizard says that the file cannot be loaded and keeps Next
    // disabled on the info page.
    return nullptr;
}

void TDiscountImportWizardForm::GetInfo(QStringList& Lines)
{
    Lines.clear();
    if (TDataImporter* Current = Importer())
        Current->GetFieldReport(Lines);
}

bool TDiscountImportWizardForm::ConfirmRun()
{
    const auto* File = dynamic_cast<TSupplierCsvFile*>(Importer());
    if (File && File->UnendedLastRecord() &&
        !UserInteraction().Confirm(UnendedRecordText(*File->UnendedLastRecord()) +
                                       u"\n\nVil du indlæse filen alligevel? Den nuværende rabataftale "
                                       "erstattes af filens."_s,
                                   false))
        return false;
    const auto* Agreement = dynamic_cast<TAgreementFile*>(Importer());
    if (!Agreement)
        return true;
    const QStringList Warnings = RemovalWarnings(*Agreement);
    // The warnings are asked one at a time, and the first refusal ends the questions and stops the
    // import. With no warnings the result is true and nothing is asked.
    return std::all_of(Warnings.begin(), Warnings.end(),
                       [](const QString& Warning) { return UserInteraction().Confirm(Warning, false); });
}

void TDiscountImportWizardForm::GetEndInfo(QStringList& Lines)
{
    if (const auto* File = dynamic_cast<TSupplierCsvFile*>(Importer()))
        Lines.append(File->ReadingNotes());
}

TDiscountGroupDefinitionImportWizardForm::TDiscountGroupDefinitionImportWizardForm(
    TDataProvider* DataProvider, TSupplier* Supplier)
    : TDiscountImportWizardForm(nullptr)
    , FDataProvider(DataProvider)
{
    setWindowTitle(u"Rabatgruppe import"_s);
    SetSupplier(Supplier);
}

TDiscountGroupDefinitionImportWizardForm::~TDiscountGroupDefinitionImportWizardForm() = default;

std::unique_ptr<TDataImporter> TDiscountGroupDefinitionImportWizardForm::CreateImporter()
{
    // The definitions are the file's groups alone: no agreement of the supplier changes.
    return ::CreateImporter<TDiscountGroupDefinitionImporter>(FileName(), DataProvider());
}
