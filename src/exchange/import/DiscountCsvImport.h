#pragma once

#include "exchange/import/AgreementImporter.h"
#include "exchange/import/SupplierCsvFiles.h"

// A discount-group CSV file as the groups of Supplier's agreement; its pricings stay.
class TDiscountGroupCsvImporter : public TAgreementImporter<TDiscountGroupCsvFile>
{
public:
    // Raises "Supplier is required" without a supplier.
    TDiscountGroupCsvImporter(QString FileName, TSupplier* Supplier);

    TAgreementReplacement::TScope ReplacedScope() const override
    {
        return TAgreementReplacement::GroupsOnly;
    }
    bool BringsGroups() const override { return HoldsKey(QStringLiteral("GroupNumber")); }
    bool BringsPricings() const override { return false; }

protected:
    QString ClassName() const override { return QStringLiteral("TDiscountGroupCsvImporter"); }
    bool AcceptRecord(TDataReader& Reader, bool& Continue) override;
    virtual void StoreDiscountGroup(const QString& GroupNumber, const QString& Text, double Discount);
};

// An article-price CSV file as Supplier's agreement: groups and pricings are replaced.
class TArticlePricingCsvImporter : public TAgreementImporter<TArticlePricingCsvFile>
{
public:
    // Raises "Supplier is required" without a supplier.
    TArticlePricingCsvImporter(QString FileName, TSupplier* Supplier);

    TAgreementReplacement::TScope ReplacedScope() const override
    {
        return TAgreementReplacement::GroupsAndPricings;
    }
    bool BringsGroups() const override { return HoldsKey(QStringLiteral("DiscountGroupNumber")); }
    bool BringsPricings() const override { return HoldsKey(QStringLiteral("EAN")); }

protected:
    QString ClassName() const override { return QStringLiteral("TArticlePricingCsvImporter"); }
    bool AcceptRecord(TDataReader& Reader, bool& Continue) override;

private:
    bool AcceptGroup(TDataReader& Reader);
    bool AcceptPricing(TDataReader& Reader);
};
