#pragma once

#include "Common/Model/data/DatabaseTransaction.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "platform/persistence/InstantTypes.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class TArticlePricing;
class TDiscountGroup;
class TSupplier;

// An import's replacing of a supplier's agreement, whole or not at all: the old rows are
// deleted when it begins, inside one transaction of the user database, and they are back,
// with the supplier as it was in memory, unless Commit ends it.
class TAgreementReplacement
{
public:
    enum TScope : unsigned char { GroupsOnly, GroupsAndPricings };

    TAgreementReplacement(TSupplier& Supplier, TScope Scope);
    // Rolls back unless committed; never throws.
    ~TAgreementReplacement();
    TAgreementReplacement(const TAgreementReplacement&) = delete;
    TAgreementReplacement& operator=(const TAgreementReplacement&) = delete;

    TSupplier& Supplier() const { return FSupplier; }

    // The group of this run with GroupNumber, made (not stored) on first use: after the delete
    // no other row can be found, so nothing is read.
    TDiscountGroup& Group(const QString& GroupNumber);
    // Sets the group's text and discount and stores it.
    void StoreGroup(const QString& GroupNumber, const QString& Text, double Discount);
    // Sets the pricing of ProductId with Set and stores it: the pricing stored earlier in this
    // run (one read), else a new one.
    template <class TSet>
    void UpdatePricing(const QString& ProductId, TSet Set)
    {
        TInstantPtr<TArticlePricing> Target = Pricing(ProductId);
        Set(*Target);
        StorePricing(*Target);
    }

    // Whether a group or a pricing has been stored: a run that stored none must not commit, or
    // the agreement would be emptied by a file that holds nothing.
    bool StoredAny() const { return FStoredAny; }

    // Marks the supplier customised, stores it and commits; the user database is then connected
    // again, so that nothing it kept of the deleted rows stays.
    void Commit();

private:
    TInstantPtr<TArticlePricing> Pricing(const QString& ProductId);
    void StorePricing(TArticlePricing& Pricing);
    void RestoreSupplier();

    TSupplier& FSupplier;
    std::unique_ptr<TDatabaseTransaction> FTransaction;
    bool FWasCustomized;
    bool FWasChanged;
    bool FStoredAny = false;
    QHash<QString, TInstantPtr<TDiscountGroup>> FGroups;
    QSet<QString> FPricingIds;
};
