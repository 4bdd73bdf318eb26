#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

class TDataProvider;
class TInstantSQLiteConnector;
class TSupplier;

// Brings the user's suppliers in step with the catalogue's data providers in few statements:
// which suppliers exist and which the user has customised is read once, the groups of a
// supplier in one query, and only a supplier or group that differs is stored. The caller
// holds the transaction, so that a failure leaves nothing half copied.
class TSupplierSync
{
public:
    TSupplierSync(TInstantSQLiteConnector& Catalogue, TInstantSQLiteConnector& User);

    // A stored supplier for every data provider that has none, in the providers' order.
    void CopyDataProviders();
    // Every supplier the user has not customised takes its provider's data and discount-group
    // definitions again; a group's discount stays.
    void SyncDataProviders();
    // A new supplier (not stored) with Provider's number, names, phone, fax and address, not
    // customised, with Provider's groups stored.
    TInstantPtr<TSupplier> CopyDataProviderAsSupplier(TDataProvider& Provider);

private:
    QStringList ProviderIds() const;
    // Supplier number to IsCustomized, for every stored supplier.
    QHash<QString, bool> SupplierStates() const;
    TInstantPtr<TDataProvider> Provider(const QString& Id) const;
    void ImportDefinitions(TSupplier& Supplier, const TDataProvider& Provider);

    TInstantSQLiteConnector& FCatalogue;
    TInstantSQLiteConnector& FUser;
};
