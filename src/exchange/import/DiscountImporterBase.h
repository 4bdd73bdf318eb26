#pragma once

#include "foundation/DataExchange.h"

class TTextScheme;
class TTextSchemeCollection;

// Reads a wholesaler's fixed-format discount file through the scheme "Discount" of the scheme
// file: the header, discount groups, article discounts and net prices. The store operations
// are empty here; TDiscountImporter writes them into a supplier's agreement.
class TDiscountImporterBase : public TDataImporter
{
public:
    // With the text schemes of the application state.
    TDiscountImporterBase(QString FileName, QString ExpectedSupplierNumber);
    // With a collection of schemes read from SchemeFileName.
    TDiscountImporterBase(QString FileName, QString ExpectedSupplierNumber,
                          const TTextSchemeCollection& Schemes, QString SchemeFileName);

    const QString& ExpectedSupplierNumber() const { return FExpectedSupplierNumber; }
    const QString& SupplierNumber() const { return FSupplierNumber; }
    const QString& AccountNumber() const { return FAccountNumber; }
    int DiscountGroupCount() const { return FDiscountGroupCount; }
    int ArticleDiscountCount() const { return FArticleDiscountCount; }
    int ArticlePriceCount() const { return FArticlePriceCount; }
    // In Danish, the missing scheme or field; empty when the scheme serves the import.
    const QString& SchemeProblem() const { return FSchemeProblem; }
    // In Danish, why the file holds nothing to read (no record of the types '0' to '4');
    // empty when it holds a record.
    const QString& FileProblem() const { return FFileProblem; }
    // Whether the records that the import reads hold a group ('1' or '4'), and whether they hold
    // an article discount or price ('2' or '3').
    bool HoldsGroupRecords() const { return FHoldsGroupRecords; }
    bool HoldsPricingRecords() const { return FHoldsPricingRecords; }

    void GetFieldReport(QStringList& Strings) override;
    // False when the scheme lacks or misses a field that the import reads, or when the file
    // holds no record of the types '0' to '4': such a file can only empty an agreement.
    bool IsValid() override { return FSchemeProblem.isEmpty() && FFileProblem.isEmpty(); }

protected:
    QString ClassName() const override { return QStringLiteral("TDiscountImporterBase"); }
    virtual void StoreDiscountGroup(const QString& GroupNumber, const QString& Text, double Discount);
    virtual void StoreArticleDiscount(const QString& ProductId, double Discount);
    // No record of the fixed format calls it.
    virtual void StoreArticleListPrice(const QString& ProductId, double Price);
    virtual void StoreArticleNetPrice(const QString& ProductId, double Price);

    // Refuses an import the scheme cannot serve before anything is touched.
    void BeforeExecute() override;
    std::unique_ptr<TDataReader> CreateReader(QIODevice* Stream) override;
    bool AcceptRecord(TDataReader& Reader, bool& Continue) override;
    void ReadHeader() override;
    void AnalyzeHeader(TDataReader& Reader) override;

private:
    void CheckScheme(const QString& SchemeFileName);
    void ReadAnnouncement(TDataReader& Reader);
    QString DescribeUnreadable(int LineCount) const;
    void AcceptLevelledGroup(TDataReader& Reader);

    TTextScheme* FScheme = nullptr;
    QString FSchemeProblem;
    QString FFileProblem;
    QString FExpectedSupplierNumber;
    QString FSupplierNumber;
    QString FAccountNumber;
    int FDiscountGroupCount = 0;
    int FArticleDiscountCount = 0;
    int FArticlePriceCount = 0;
    bool FHoldsGroupRecords = false;
    bool FHoldsPricingRecords = false;
};
