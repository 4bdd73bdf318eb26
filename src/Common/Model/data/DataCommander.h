#pragma once

#include <QString>

class TInstantConnector;
class TInstantSQLiteConnector;

// Runs plain SQL (bulk deletes and the like) on a database connector, with its transactions.
class TDataCommander
{
public:
    // Raises Exception when Connector is not a database connector.
    explicit TDataCommander(TInstantConnector* Connector);

    // The number of rows the statement affected.
    int ExecSQL(const QString& Sql);
    void StartTransaction();
    void Commit();
    void Rollback();

private:
    TInstantSQLiteConnector* FConnector;
};
