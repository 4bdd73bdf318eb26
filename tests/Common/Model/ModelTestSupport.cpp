/*
 * Lets a test read or change an SQLite file without going through the model. Both functions pass
 * their work to one helper that opens and closes the connection; a failed open or statement marks
 * the test as failed but does not stop it.
 */
#include "Common/Model/ModelTestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

template <typename F>
void WithDatabase(const QString& DatabaseFile, F&& Action)
{
    // Qt replaces an open connection when another is added under its name, so each call uses a
    // unique one.
    const QString Name = QUuid::createUuid().toString();
    {
        QSqlDatabase Database = QSqlDatabase::addDatabase(u"QSQLITE"_s, Name);
        Database.setDatabaseName(DatabaseFile);
        EXPECT_TRUE(Database.open());
        Action(Database);
        Database.close();
    }
    // The handle must be gone before its connection is removed, hence the inner block.
    QSqlDatabase::removeDatabase(Name);
}

} // namespace

QStringList SchemaNames(const QString& DatabaseFile, const QString& Type)
{
    QStringList Names;
    WithDatabase(DatabaseFile, [&](QSqlDatabase& Database) {
        QSqlQuery Query(Database);
        Query.prepare(
            u"SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name"_s);
        Query.addBindValue(Type);
        EXPECT_TRUE(Query.exec());
        while (Query.next())
            Names.append(Query.value(0).toString());
    });
    return Names;
}

void RunSql(const QString& DatabaseFile, const QStringList& Statements)
{
    WithDatabase(DatabaseFile, [&](QSqlDatabase& Database) {
        for (const QString& Statement : Statements) {
            QSqlQuery Query(Database);
            EXPECT_TRUE(Query.exec(Statement)) << Statement.toStdString();
        }
    });
}
