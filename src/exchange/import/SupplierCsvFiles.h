#pragma once

#include "foundation/DataExchange.h"

// Whether the file's first bytes are those of a supplier's article-price CSV ("EAN", with or
// without the UTF-8 byte-order mark before it) or discount-group CSV ("Gro"); compared as raw
// bytes, case-sensitive. Raises the file-open error when the file cannot be opened.
bool IsArticlePricingCsvFile(const QString& FileName);
bool IsDiscountGroupCsvFile(const QString& FileName);

// A supplier's CSV file, read so that a file cut in its last row raises an error instead of
// giving a half row.
class TSupplierCsvFile : public TCsvImporter
{
public:
    using TCsvImporter::TCsvImporter;

protected:
    QString ClassName() const override { return QStringLiteral("TSupplierCsvFile"); }
    std::unique_ptr<TDataReader> CreateReader(QIODevice* Stream) override;
};

// The columns and report of a supplier's discount-group CSV file.
class TDiscountGroupCsvFile : public TSupplierCsvFile
{
public:
    using TSupplierCsvFile::TSupplierCsvFile;
    void GetFieldReport(QStringList& Strings) override;

protected:
    QString ClassName() const override { return QStringLiteral("TDiscountGroupCsvFile"); }
    void DefineFields(TCsvFieldInfos& List) override;
};

// The columns and report of a supplier's article-price CSV file, which may also carry groups.
class TArticlePricingCsvFile : public TSupplierCsvFile
{
public:
    using TSupplierCsvFile::TSupplierCsvFile;
    void GetFieldReport(QStringList& Strings) override;
    // No column is required, but a file with neither "EAN" nor "DiscountGroupNumber" can write
    // no pricing and no group.
    bool IsValid() override;

protected:
    QString ClassName() const override { return QStringLiteral("TArticlePricingCsvFile"); }
    void DefineFields(TCsvFieldInfos& List) override;
    void AnalyzeHeader(TDataReader& Reader) override;

private:
    bool HasColumn(const QString& Name);

    QStringList FColumns;
};
