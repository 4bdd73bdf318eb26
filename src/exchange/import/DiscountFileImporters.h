#pragma once

#include "foundation/DataExchange.h"
#include "platform/persistence/InstantTypes.h"

#include <memory>
#include <utility>
#include <vector>

class TDataProvider;
class TSupplier;

// The importer of a supplier file into Supplier's agreement, analysed: a discount-group CSV, an
// article-price CSV, else the fixed format. Raises the file-open error when the file cannot be
// opened, and the importer's error without a supplier.
std::unique_ptr<TDataImporter> CreateDiscountFileImporter(const QString& FileName, TSupplier* Supplier);
// The same kinds as readers of the file alone, analysed: their stores touch no agreement.
std::unique_ptr<TDataImporter> CreateDiscountFileReader(const QString& FileName);

// Replaces a data provider's discount-group definitions by the groups of a supplier file of
// any of the three kinds. The provider changes, and is stored, only when the reading ends
// normally with a group: after an error, a cancel or a file without groups its definitions are
// those it had.
class TDiscountGroupDefinitionImporter : public TDataImporter
{
public:
    TDiscountGroupDefinitionImporter(QString FileName, TDataProvider* DataProvider);
    ~TDiscountGroupDefinitionImporter() override;

    // Nothing to analyse: the file is recognised when the reader is first needed.
    bool Analyze() override { return true; }
    // The report of the file's kind.
    void GetFieldReport(QStringList& Strings) override;
    bool IsValid() override;

protected:
    QString ClassName() const override { return QStringLiteral("TDiscountGroupDefinitionImporter"); }
    void DoExecute() override;
    void DoAfterImport() override;
    std::unique_ptr<TDataReader> CreateReader(QIODevice* Stream) override;
    bool AcceptRecord(TDataReader& Reader, bool& Continue) override;

private:
    TDataImporter& Inner();
    void ReplaceDefinitions(const std::vector<std::pair<QString, QString>>& Definitions);

    TInstantPtr<TDataProvider> FDataProvider;
    std::unique_ptr<TDataImporter> FInner;
    // The file's definitions in file order (Id, Text), and the place of each Id.
    std::vector<std::pair<QString, QString>> FDefinitions;
    QHash<QString, size_t> FIndex;
};
