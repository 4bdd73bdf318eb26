#include "patch/PatchScript.h"

#include "Common/Model/data/CatalogueCheck.h"
#include "Common/Model/data/ModelClasses.h"
#include "platform/persistence/InstantSQLiteText.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>
#include <memory>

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
// own tables passes. A trigger would run later, inside the program's own writes.
int AuthorizePatch(void*, int Action, const char* First, const char* Second, const char* Database,
                   const char*)
{
    switch (Action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_CREATE_TRIGGER:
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

// The progress handler is called every WorkStep steps of one statement.
constexpr int WorkStep = 1000;

struct TWork
{
    qint64 Calls = 0;
    qint64 MaxCalls = 0;
};

int CountWork(void* Data)
{
    auto& Work = *static_cast<TWork*>(Data);
    return ++Work.Calls > Work.MaxCalls ? 1 : 0;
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

void Execute(sqlite3* Handle, const char* Sql)
{
    char* Error = nullptr;
    if (sqlite3_exec(Handle, Sql, nullptr, nullptr, &Error) != SQLITE_OK)
        throw Exception(ErrorOf(Handle, Error));
}

void RunScript(sqlite3* Handle, const QByteArray& Script, qint64 WorkLimit)
{
    TWork Work{0, WorkLimit / WorkStep};
    sqlite3_set_authorizer(Handle, &AuthorizePatch, nullptr);
    sqlite3_progress_handler(Handle, WorkStep, &CountWork, &Work);
    char* Error = nullptr;
    const bool Done = sqlite3_exec(Handle, Script.constData(), nullptr, nullptr, &Error) == SQLITE_OK;
    const QString Message = Done ? QString() : ErrorOf(Handle, Error);
    sqlite3_progress_handler(Handle, 0, nullptr, nullptr);
    sqlite3_set_authorizer(Handle, nullptr, nullptr);
    if (Work.Calls > Work.MaxCalls)
        throw Exception(u"the script does more than the allowed %1 steps of work"_s.arg(WorkLimit));
    if (!Done)
        throw Exception(Message);
}

QVariant SelectValue(sqlite3* Handle, const QString& Sql, const QVariantList& Values)
{
    sqlite3_stmt* Prepared = nullptr;
    const QByteArray Text = Sql.toUtf8();
    if (sqlite3_prepare_v2(Handle, Text.constData(), int(Text.size()), &Prepared, nullptr) != SQLITE_OK)
        throw Exception(ErrorOf(Handle, nullptr));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> Statement(Prepared, sqlite3_finalize);
    for (int Index = 0; Index < Values.size(); ++Index) {
        const QByteArray Value = Values[Index].toString().toUtf8();
        sqlite3_bind_text(Prepared, Index + 1, Value.constData(), int(Value.size()), SQLITE_TRANSIENT);
    }
    switch (sqlite3_step(Prepared)) {
    case SQLITE_ROW:
        if (sqlite3_column_type(Prepared, 0) == SQLITE_INTEGER)
            return QVariant(qint64(sqlite3_column_int64(Prepared, 0)));
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Prepared, 0)));
    case SQLITE_DONE:
        return {};
    default:
        throw Exception(ErrorOf(Handle, nullptr));
    }
}

} // namespace

void ApplyPatch(const QString& PatchFile, const QString& Database, qint64 WorkLimit)
{
    RegisterModelClasses();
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
    try {
        Execute(Db.Handle, "BEGIN IMMEDIATE");
    } catch (const Exception& Error) {
        throw Exception(u"The patch could not be applied: "_s + Error.Message());
    }
    try {
        RunScript(Db.Handle, Script, WorkLimit);
        // Checked inside the transaction, so that a patch that would damage the catalogue is
        // never committed.
        if (const QString Fault =
                CatalogueContentFault([&Db](const QString& Sql, const QVariantList& Values) {
                    return SelectValue(Db.Handle, Sql, Values);
                });
            !Fault.isEmpty())
            throw Exception(u"the catalogue would be unusable: "_s + Fault);
        Execute(Db.Handle, "COMMIT");
    } catch (const Exception& Error) {
        sqlite3_exec(Db.Handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw Exception(u"The patch could not be applied: "_s + Error.Message());
    }
}
