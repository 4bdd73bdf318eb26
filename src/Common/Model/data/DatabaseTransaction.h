#pragma once

#include "platform/persistence/InstantConnector.h"

// A transaction of a database connector that spans several stores: Commit ends it, leaving the
// scope without it rolls everything back.
class TDatabaseTransaction
{
public:
    explicit TDatabaseTransaction(TInstantConnector& Connector);
    // Never throws: it may run while the error that ended the scope unwinds.
    ~TDatabaseTransaction();
    TDatabaseTransaction(const TDatabaseTransaction&) = delete;
    TDatabaseTransaction& operator=(const TDatabaseTransaction&) = delete;

    void Commit();

private:
    TInstantConnector& FConnector;
    bool FDone = false;
};
