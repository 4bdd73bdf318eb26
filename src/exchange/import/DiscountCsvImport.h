#pragma once

#include "exchange/import/AgreementImporter.h"
#include "foundation/DataExchange.h"

// Whether the file's first bytes are those of a supplier's article-price CSV ("EAN", with or
// without the UTF-8 byte-order mark before it) or discount-group CSV ("Gro"); compared as raw
// bytes, case-sensitive. Raises the file-open error when the file cannot be opened.
bool IsArticlePricingCsvFile(const QString& FileName);
bool IsDiscountGroupCsvFile(const QString& FileName);

// The columns and report of a supplier's discount-group CSV file.
class TDiscountGroupCsvFile : public TCsvImporter
{
public:
    using TCsvImporter::TCsvImporter;
    void GetFieldReport(QStringList& Strings) override;

protected:
    QString ClassName() const override { return QStringLiteral("TDiscountGroupCsvFile"); }
    void DefineFields(TCsvFieldInfos& List) override;
};

// The columns and report of a supplier's article-price CSV file, which may also carry groups.
class TArticlePricingCsvFile : public TCsvImporter
{
public:
    using TCsvImporter::TCsvImporter;
    void GetFieldReport(QStringList& Strings) override;

protected:
    QString ClassName() const override { return QStringLiteral("TArticlePricingCsvFile"); }
    void DefineFields(TCsvFieldInfos& List) override;
};

// A discount-group CSV file as the groups of Supplier's agreement; its pricings stay.
class TDiscountGroupCsvImporter : public TAgreementImporter<TDiscountGroupCsvFile>
{
public:
    // Raises "Supplier is required" without a supplier.
    TDiscountGroupCsvImporter(QString FileName, TSupplier* Supplier);

protected:
    QString ClassName() const override { return QStringLiteral("TDiscountGroupCsvImporter"); }
    TAgreementReplacement::TScope ReplacedScope() const override
    {
        return TAgreementReplacement::GroupsOnly;
    }
    bool AcceptRecord(TDataReader& Reader, bool& Continue) override;
    virtual void StoreDiscountGroup(const QString& GroupNumber, const QString& Text, double Discount);
};

// An article-price CSV file as Supplier's agreement: groups and pricings are replaced.
class TArticlePricingCsvImporter : public TAgreementImporter<TArticlePricingCsvFile>
{
public:
    // Raises "Supplier is required" without a supplier.
    TArticlePricingCsvImporter(QString FileName, TSupplier* Supplier);

protected:
    QString ClassName() const override { return QStringLiteral("TArticlePricingCsvImporter"); }
    TAgreementReplacement::TScope ReplacedScope() const override
    {
        return TAgreementReplacement::GroupsAndPricings;
    }
    bool AcceptRecord(TDataReader& Reader, bool& Continue) override;

private:
    bool AcceptGroup(TDataReader& Reader);
    bool AcceptPricing(TDataReader& Reader);
};
