#include "platform/persistence/InstantSQLiteJournal.h"

#include "platform/persistence/InstantSQLiteSafety.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

bool HasHotJournal(const QString& FileName)
{
    // SQLite writes a journal's header whole only when it syncs the journal, before the first
    // change reaches the database: until then its first byte is zero, and it is never played.
    QFile Journal(FileName + u"-journal"_s);
    char First = 0;
    return Journal.open(QIODevice::ReadOnly) && Journal.getChar(&First) && First != 0;
}

void RollBackHotJournal(const QString& FileName)
{
    if (!HasHotJournal(FileName))
        return;
    sqlite3* Database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(FileName).constData(), &Database, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        RestrictSQLiteConnection(Database);
        sqlite3_busy_timeout(Database, 5000);
        sqlite3_exec(Database, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(Database);
}
