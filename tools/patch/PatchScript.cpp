#include "patch/PatchScript.h"

#include "platform/persistence/InstantSQLiteText.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>

#include <sqlite3.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Pragmas that only read the schema or the data, and the header's own version number.
bool IsHarmlessPragma(const char* Name)
{
    static const char* const Harmless[] = {
        "table_info",       "table_xinfo",       "index_list",      "index_info",  "index_xinfo",
        "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check", "user_version"};
    for (const char* Pragma : Harmless)
        if (sqlite3_stricmp(Name, Pragma) == 0)
            return true;
    return false;
}

// Every statement of a script is asked about at its preparation: only work on the catalogue's
// own tables passes.
int AuthorizePatch(void*, int Action, const char* First, const char* Second, const char* Database,
                   const char*)
{
    switch (Action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        return IsHarmlessPragma(First) && (!Database || std::strcmp(Database, "main") == 0) ? SQLITE_OK
                                                                                            : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return sqlite3_stricmp(Second, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        // The rest name the database they work on, when they work on one.
        return !Database || std::strcmp(Database, "main") == 0 ? SQLITE_OK : SQLITE_DENY;
    }
}

struct TDatabase
{
    sqlite3* Handle = nullptr;
    ~TDatabase() { sqlite3_close(Handle); }
};

QString ErrorOf(sqlite3* Handle, char* Error)
{
    const QString Message = QString::fromUtf8(Error ? Error : sqlite3_errmsg(Handle));
    sqlite3_free(Error);
    return Message;
}

} // namespace

void ApplyPatch(const QString& PatchFile, const QString& Database)
{
    QFile File(PatchFile);
    if (!File.open(QIODevice::ReadOnly))
        throw Exception(File.errorString());
    const QByteArray Script = File.readAll();
    TDatabase Db;
    if (sqlite3_open_v2(QFile::encodeName(Database).constData(), &Db.Handle, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        throw Exception(ErrorOf(Db.Handle, nullptr));
    RegisterInstantTextFunctions(Db.Handle);
    // Defensive mode keeps the schema from being written as data; no file may be attached.
    sqlite3_db_config(Db.Handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(Db.Handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(Db.Handle, SQLITE_LIMIT_ATTACHED, 0);
    char* Error = nullptr;
    if (sqlite3_exec(Db.Handle, "BEGIN IMMEDIATE", nullptr, nullptr, &Error) != SQLITE_OK)
        throw Exception(u"The patch could not be applied: "_s + ErrorOf(Db.Handle, Error));
    sqlite3_set_authorizer(Db.Handle, &AuthorizePatch, nullptr);
    const bool Applied = sqlite3_exec(Db.Handle, Script.constData(), nullptr, nullptr, &Error) == SQLITE_OK;
    const QString Message = Applied ? QString() : ErrorOf(Db.Handle, Error);
    sqlite3_set_authorizer(Db.Handle, nullptr, nullptr);
    if (!Applied) {
        sqlite3_exec(Db.Handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw Exception(u"The patch could not be applied: "_s + Message);
    }
    if (sqlite3_exec(Db.Handle, "COMMIT", nullptr, nullptr, &Error) != SQLITE_OK) {
        const QString Failure = ErrorOf(Db.Handle, Error);
        sqlite3_exec(Db.Handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw Exception(u"The patch could not be applied: "_s + Failure);
    }
}
