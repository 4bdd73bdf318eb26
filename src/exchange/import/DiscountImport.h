#pragma once

#include "exchange/import/AgreementImporter.h"
#include "exchange/import/DiscountImporterBase.h"

// The fixed-format discount file as the agreement of Supplier: its groups and article pricings
// are replaced by the file's.
class TDiscountImporter : public TAgreementImporter<TDiscountImporterBase>
{
public:
    // Raises "Supplier is unassigned" without a supplier.
    TDiscountImporter(QString FileName, TSupplier* Supplier);

    TAgreementReplacement::TScope ReplacedScope() const override
    {
        return TAgreementReplacement::GroupsAndPricings;
    }
    bool BringsGroups() const override { return HoldsGroupRecords(); }
    bool BringsPricings() const override { return HoldsPricingRecords(); }

protected:
    QString ClassName() const override { return QStringLiteral("TDiscountImporter"); }
    void StoreDiscountGroup(const QString& GroupNumber, const QString& Text, double Discount) override;
    void StoreArticleDiscount(const QString& ProductId, double Discount) override;
    void StoreArticleListPrice(const QString& ProductId, double Price) override;
    void StoreArticleNetPrice(const QString& ProductId, double Price) override;
};
