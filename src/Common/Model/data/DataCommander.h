#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

class TInstantConnector;
class TInstantSQLiteConnector;

// Runs plain SQL (bulk deletes and the like) on a database connector, with its transactions.
class TDataCommander
{
public:
    // Raises Exception when Connector is not a database connector.
    explicit TDataCommander(TInstantConnector* Connector);

    // The number of rows the statement affected; Values are bound to its "?" in order.
    int ExecSQL(const QString& Sql, const QVariantList& Values = {});
    // The first value of the first row of a query; invalid for none.
    QVariant SelectValue(const QString& Sql, const QVariantList& Values = {});
    // Every row of a query, each as the values of its columns.
    std::vector<QVariantList> SelectRows(const QString& Sql, const QVariantList& Values = {});
    // The quoted table of a stored class, for the statements' text.
    static QString TableOf(const QString& ClassName);

    void StartTransaction();
    void Commit();
    void Rollback();

private:
    TInstantSQLiteConnector* FConnector;
};
