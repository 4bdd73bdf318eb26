/*
 * Chooses the importer or plain reader that fits a discount file, and imports group definitions
 * from any of these formats into a data provider. The definition importer does not parse: it runs
 * an inner reader whose OnImport callback leads back to its own steps. Rows are first gathered in
 * FDefinitions, and the provider is changed only after the reading has ended without an abort and
 * found at least one definition.
 */
#include "exchange/import/DiscountFileImporters.h"

#include "Common/Model/suppliers/Contacts.h"
#include "exchange/import/DiscountCsvImport.h"
#include "exchange/import/DiscountImport.h"
#include "exchange/import/SupplierCsvFiles.h"
#include "platform/persistence/InstantObject.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

std::unique_ptr<TDataImporter> CreateDiscountFileImporter(const QString& FileName, TSupplier* Supplier)
{
    if (IsDiscountGroupCsvFile(FileName))
        return CreateImporter<TDiscountGroupCsvImporter>(FileName, Supplier);
    if (IsArticlePricingCsvFile(FileName))
        return CreateImporter<TArticlePricingCsvImporter>(FileName, Supplier);
    // A file that neither CSV test recognises is taken to be in the fixed format, so that importer
    // gets whatever is left over.
    return CreateImporter<TDiscountImporter>(FileName, Supplier);
}

// Tests in the same order as CreateDiscountFileImporter, so both treat a file as the same format;
// these classes take no supplier.
std::unique_ptr<TDataImporter> CreateDiscountFileReader(const QString& FileName)
{
    if (IsDiscountGroupCsvFile(FileName))
        return CreateImporter<TDiscountGroupCsvFile>(FileName);
    if (IsArticlePricingCsvFile(FileName))
        return CreateImporter<TArticlePricingCsvFile>(FileName);
    return CreateImporter<TDiscountImporterBase>(FileName, QString());
}

TDiscountGroupDefinitionImporter::TDiscountGroupDefinitionImporter(QString FileName,
                                                                   TDataProvider* DataProvider)
    : TDataImporter(std::move(FileName), Ansi)
    , FDataProvider(DataProvider)
{
    if (!DataProvider)
        throw Exception(u"DataProvider is required"_s);
}

TDiscountGroupDefinitionImporter::~TDiscountGroupDefinitionImporter() = default;

// Made on first use and then kept, so the field report, the validity check and the run all work on
// the same reader.
TDataImporter& TDiscountGroupDefinitionImporter::Inner()
{
    if (!FInner) {
        FInner = CreateDiscountFileReader(FileName);
        // The inner importer only reads: its own steps would touch an agreement.
        FInner->OnImport = [this](TDataImporter&, TDataReader& Reader) {
            // These are the outer importer's own steps, run around rows that the inner one reads;
            // DoAfterImport is what finally replaces the definitions.
            DoBeforeImport();
            ReadRows(Reader);
            DoAfterImport();
        };
    }
    return *FInner;
}

void TDiscountGroupDefinitionImporter::GetFieldReport(QStringList& Strings)
{
    Inner().GetFieldReport(Strings);
}

bool TDiscountGroupDefinitionImporter::IsValid()
{
    return Inner().IsValid();
}

std::unique_ptr<TDataReader> TDiscountGroupDefinitionImporter::CreateReader(QIODevice*)
{
    throw Exception(u"TDiscountGroupDefinitionImporter reads through its inner importer"_s);
}

void TDiscountGroupDefinitionImporter::DoExecute()
{
    // Both are emptied together, because FIndex holds positions in FDefinitions; a second run
    // would otherwise mix in the rows of the first.
    FDefinitions.clear();
    FIndex.clear();
    Inner().Execute();
}

bool TDiscountGroupDefinitionImporter::AcceptRecord(TDataReader& Reader, bool&)
{
    // Of the fixed format only discount groups ('1') carry definitions.
    const QString RecordType = Reader.GetRecordType();
    // An empty record type passes, so only rows that carry a type other than '1' are turned away
    // here.
    if (!RecordType.isEmpty() && !RecordType.startsWith(u'1'))
        return false;
    // Takes A unless it is null, then B, and an invalid QVariant when both are null. This lets one
    // method read both sets of column names.
    const auto FirstOf = [&Reader](const QString& A, const QString& B) {
        return !Reader.IsNull(A) ? Reader.GetValue(A) : !Reader.IsNull(B) ? Reader.GetValue(B) : QVariant();
    };
    const QVariant Number = FirstOf(u"GroupNumber"_s, u"DiscountGroupNumber"_s);
    const QVariant Text = FirstOf(u"Text"_s, u"DiscountGroupName"_s);
    // The type test also rejects the invalid QVariant, so a row needs both values. An empty text
    // is accepted, an empty number is not.
    if (Number.typeId() != QMetaType::QString || Text.typeId() != QMetaType::QString ||
        Number.toString().isEmpty())
        return false;
    const QString Id = Number.toString();
    // A repeated number overwrites the text but keeps its first place: 10 A, 20 B, 10 C becomes 10
    // C, 20 B.
    if (const auto Found = FIndex.constFind(Id); Found != FIndex.constEnd()) {
        FDefinitions[*Found].second = Text.toString();
    } else {
        // The size before the append is the position the new entry gets, so this must come before
        // emplace_back.
        FIndex.insert(Id, FDefinitions.size());
        FDefinitions.emplace_back(Id, Text.toString());
    }
    return true;
}

void TDiscountGroupDefinitionImporter::DoAfterImport()
{
    // An empty result raises an error here, before ReplaceDefinitions could clear the provider's
    // list; an aborted run skips both.
    if (!Aborted() && FDefinitions.empty())
        throw Exception(
            u"Filen %1 indeholder ingen rabatgrupper. Rabatgrupperne er uændrede."_s.arg(FileName));
    TDataImporter::DoAfterImport();
    if (!Aborted())
        ReplaceDefinitions(FDefinitions);
}

void TDiscountGroupDefinitionImporter::ReplaceDefinitions(
    const std::vector<std::pair<QString, QString>>& Definitions)
{
    TDataProvider& Provider = *FDataProvider;
    const auto Fill = [&Provider](const std::vector<std::pair<QString, QString>>& List) {
        Provider.ClearDiscountGroupDefinitions();
        for (const auto& [Id, Text] : List) {
            TInstantPtr<TDiscountGroupDefinition> Definition = InstantCreate<TDiscountGroupDefinition>();
            Definition->SetId(Id);
            Definition->SetText(Text);
            Provider.AddDiscountGroupDefinition(Definition);
        }
    };
    // The ids and texts are copied out before Fill clears the provider, as they are needed again
    // if storing fails.
    std::vector<std::pair<QString, QString>> Before;
    for (int I = 0; I < Provider.DiscountGroupDefinitionCount(); ++I) {
        const TDiscountGroupDefinition* Definition = Provider.DiscountGroupDefinitions(I);
        Before.emplace_back(Definition->Id(), Definition->Text());
    }
    Fill(Definitions);
    try {
        Provider.Store();
    } catch (...) {
        // Puts the former definitions back into the provider as new objects without storing again,
        // then passes the error on.
        Fill(Before);
        throw;
    }
}
