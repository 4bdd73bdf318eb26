/*
 * Sets two SQLite switches that last as long as the connection and are not stored in the file.
 */
#include "platform/persistence/InstantSQLiteSafety.h"

#include <sqlite3.h>

void RestrictSQLiteConnection(sqlite3* Database, bool Defensive)
{
    sqlite3_db_config(Database, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(Database, SQLITE_DBCONFIG_DEFENSIVE, Defensive ? 1 : 0, nullptr);
}
