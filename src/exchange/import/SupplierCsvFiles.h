#pragma once

#include "exchange/import/DecimalTexts.h"
#include "foundation/DataExchange.h"

#include <QHash>

#include <optional>

// Whether the file's first bytes are those of a supplier's article-price CSV ("EAN", with or
// without the UTF-8 byte-order mark before it) or discount-group CSV ("Gro"); compared as raw
// bytes, case-sensitive. Raises the file-open error when the file cannot be opened.
bool IsArticlePricingCsvFile(const QString& FileName);
bool IsDiscountGroupCsvFile(const QString& FileName);

// The last data record of a file that ends without a line end: exporters may leave the last
// line end out, but a file cut short ends so too.
struct TUnendedRecord
{
    int Number = 0;
    QString Text;
};

// "Filens sidste post (post %d) ender uden linjeskift, så filen kan være afskåret: "%s"."
QString UnendedRecordText(const TUnendedRecord& Record);

// A supplier's CSV file, read so that a file cut in its last row raises an error instead of
// giving a half row. Its number columns are read as each column writes its numbers, which a
// first reading of the file decides.
class TSupplierCsvFile : public TCsvImporter
{
public:
    using TCsvImporter::TCsvImporter;

    bool Analyze() override;
    // The report of the columns, and of a last record without a line end.
    void GetFieldReport(QStringList& Strings) override;
    const std::optional<TUnendedRecord>& UnendedLastRecord() const { return FUnended; }
    // The number columns that the last run read with the point as decimal separator.
    QStringList PointDecimalColumns() const;

protected:
    QString ClassName() const override { return QStringLiteral("TSupplierCsvFile"); }
    std::unique_ptr<TDataReader> CreateReader(QIODevice* Stream) override;
    void ReadRows(TDataReader& Reader) override;
    // The columns whose values are numbers.
    virtual QStringList NumberColumns() const = 0;
    // The number of the column: raises on an empty or non-numeric text.
    double StrictNumber(TDataReader& Reader, const QString& Column) const;
    // The number of the column, 0 for an empty or non-numeric text.
    double LenientNumber(TDataReader& Reader, const QString& Column) const;

private:
    bool TryReadNumber(const QString& Text, const QString& Column, double& Value) const;

    std::optional<TUnendedRecord> FUnended;
    QHash<QString, TSupplierNumberColumn> FNumberColumns;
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
    QStringList NumberColumns() const override;
};

// The columns and report of a supplier's article-price CSV file, which may also carry groups.
class TArticlePricingCsvFile : public TSupplierCsvFile
{
public:
    using TSupplierCsvFile::TSupplierCsvFile;
    void GetFieldReport(QStringList& Strings) override;
    // No column is required, but a file with neither "EAN" nor "DiscountGroupNumber" can write
    // no pricing and no group, and one with none of "ProductDiscount", "ListPrice", "NetPrice"
    // and "DiscountGroupNumber" no price and no discount: either could only delete the agreement.
    bool IsValid() override;

protected:
    QString ClassName() const override { return QStringLiteral("TArticlePricingCsvFile"); }
    void DefineFields(TCsvFieldInfos& List) override;
    void AnalyzeHeader(TDataReader& Reader) override;
    QStringList NumberColumns() const override;

private:
    bool HasColumn(const QString& Name);
    bool HasKeyColumn();
    bool HasValueColumn();

    QStringList FColumns;
};
