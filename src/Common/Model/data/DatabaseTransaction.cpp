/*
 * Ties a transaction to a scope: the constructor starts it, and the destructor rolls it back
 * unless Commit was called.
 */
#include "Common/Model/data/DatabaseTransaction.h"

#include "platform/persistence/InstantTypes.h"

#include <QtGlobal>

TDatabaseTransaction::TDatabaseTransaction(TInstantConnector& Connector)
    : FConnector(Connector)
{
    FConnector.StartTransaction();
}

TDatabaseTransaction::~TDatabaseTransaction()
{
    // A transaction that the connector has already ended must not be rolled back a second time.
    if (FDone || !FConnector.InTransaction())
        return;
    try {
        FConnector.RollbackTransaction();
    } catch (const EInstantError& Error) {
        qWarning("Rollback failed: %s", Error.what());
    }
}

void TDatabaseTransaction::Commit()
{
    FDone = true;
    FConnector.CommitTransaction();
}
