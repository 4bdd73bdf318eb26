#pragma once

#include "exchange/import/SupplierNumbers.h"
#include "foundation/DataExchange.h"

#include <optional>
#include <vector>

class TSupplierCsvReader;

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

// A supplier's CSV file, read so that a file cut in its last record raises an error instead of
// giving a half record. Its numbers are read as the file writes them, which a first reading of
// the file decides (TSupplierNumbers); a discount outside -100 % to 100 % refuses the file.
class TSupplierCsvFile : public TCsvImporter
{
public:
    using TCsvImporter::TCsvImporter;

    // Also reads every record once: how the last one ends, and which key columns hold values.
    bool Analyze() override;
    // The report of the columns, and of a last record without a line end.
    void GetFieldReport(QStringList& Strings) override;
    const std::optional<TUnendedRecord>& UnendedLastRecord() const { return FUnended; }
    // The regional settings whose decimal separator a file is read by when its numbers do not
    // show theirs; the user's unless set.
    void SetLocale(const QLocale& Locale) { FLocale = Locale; }
    // What the last run's reading of the numbers may not have been what the user expects, per
    // column (TSupplierNumbers::Notes).
    QStringList ReadingNotes() const { return FNumbers.Notes(); }

protected:
    struct TNumberColumn
    {
        QString Name;
        // A discount in percent, which lies between -100 and 100.
        bool Discount;
    };

    QString ClassName() const override { return QStringLiteral("TSupplierCsvFile"); }
    std::unique_ptr<TDataReader> CreateReader(QIODevice* Stream) override;
    void ReadRows(TDataReader& Reader) override;
    // Notes every value of the number columns that Reader has in Numbers, and takes Reader back
    // to its first record.
    virtual void DecideNumbers(TSupplierCsvReader& Reader, TSupplierNumbers& Numbers);
    // The columns whose values are numbers.
    virtual std::vector<TNumberColumn> NumberColumns() const = 0;
    // The columns whose values make a row write something: a file may hold the column and no
    // value in it.
    virtual QStringList KeyColumns() const = 0;
    // Whether the analysis found a value in the key column.
    bool HoldsKey(const QString& Column) const { return FFilledKeys.contains(Column); }
    // The number of the column: raises on an empty or non-numeric text.
    double StrictNumber(TDataReader& Reader, const QString& Column) const;
    // The number of the column, 0 for an empty or non-numeric text.
    double LenientNumber(TDataReader& Reader, const QString& Column) const;

private:
    // The number of Text in Column; raises for a number the file's mark does not read and for a
    // discount outside -100 % to 100 %. False for an empty or non-numeric text.
    bool TryReadNumber(const QString& Text, const QString& Column, double& Value) const;

    QLocale FLocale;
    TSupplierNumbers FNumbers;
    QStringList FDiscountColumns;
    std::optional<TUnendedRecord> FUnended;
    QStringList FFilledKeys;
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
    std::vector<TNumberColumn> NumberColumns() const override;
    QStringList KeyColumns() const override;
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
    std::vector<TNumberColumn> NumberColumns() const override;
    QStringList KeyColumns() const override;

private:
    bool HasColumn(const QString& Name);
    bool HasKeyColumn();
    bool HasValueColumn();

    QStringList FColumns;
};
