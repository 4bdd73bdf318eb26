/*
 * Thin layer over a TInstantSQLiteConnector that it borrows and does not own, so the connector
 * must outlive it. Statements and transactions go straight to that connector. Nothing here rolls
 * back by itself: whoever calls StartTransaction must end it with Commit or Rollback.
 */
#include "Common/Model/data/DataCommander.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

TDataCommander::TDataCommander(TInstantConnector* Connector)
    : FConnector(dynamic_cast<TInstantSQLiteConnector*>(Connector))
{
    // dynamic_cast gives null for a null Connector as well as for one of another kind, so both
    // raise here.
    if (!FConnector)
        throw Exception(u"InstantADOConnector was expected"_s);
}

int TDataCommander::ExecSQL(const QString& Sql, const QVariantList& Values)
{
    return FConnector->ExecSQL(Sql, Values);
}

QVariant TDataCommander::SelectValue(const QString& Sql, const QVariantList& Values)
{
    return FConnector->SelectValue(Sql, Values);
}

std::vector<QVariantList> TDataCommander::SelectRows(const QString& Sql, const QVariantList& Values)
{
    return FConnector->SelectRows(Sql, Values);
}

QString TDataCommander::TableOf(const QString& ClassName)
{
    return TInstantSqlDialect::Quote(TInstantModel::Instance().ClassByName(ClassName).StorageName());
}

void TDataCommander::StartTransaction()
{
    FConnector->StartTransaction();
}

void TDataCommander::Commit()
{
    FConnector->CommitTransaction();
}

void TDataCommander::Rollback()
{
    FConnector->RollbackTransaction();
}
