#include "patch/PatchScript.h"

#include "Common/Model/data/CatalogueCheck.h"
#include "Common/Model/data/ModelClasses.h"
#include "platform/persistence/InstantSQLiteSafety.h"
#include "platform/persistence/InstantSQLiteText.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

template <std::size_t Count>
bool IsListed(const char* Name, const char* const (&List)[Count])
{
    return Name && std::any_of(std::begin(List), std::end(List),
                               [Name](const char* Listed) { return sqlite3_stricmp(Name, Listed) == 0; });
}

// Pragmas that only read the schema or the data, and the header's own version number.
constexpr const char* HarmlessPragmas[] = {
    "table_info",       "table_xinfo",       "index_list",      "index_info",  "index_xinfo",
    "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check", "user_version"};

// SQLite's core scalar, aggregate and date functions that read only their arguments and the
// connection's counters, and the program's own LIKE. Left out: whatever touches a pointer, a
// file, an extension or the build (fts3_tokenizer, load_extension, sqlite_compileoption_get,
// sqlite_offset ...), the JSON, mathematical and window functions, SQLite's internal ones and
// every function of a module or an extension.
// clang-format off
constexpr const char* AllowedFunctions[] = {
    "abs", "avg", "changes", "char", "coalesce", "count", "current_date", "current_time",
    "current_timestamp", "date", "datetime", "format", "glob", "group_concat", "hex", "ifnull",
    "iif", "instr", "julianday", "last_insert_rowid", "length", "like", "likelihood", "likely",
    "lower", "ltrim", "max", "min", "nullif", "printf", "quote", "random", "randomblob",
    "replace", "round", "rtrim", "sign", "strftime", "substr", "substring", "sum", "time",
    "total", "total_changes", "trim", "typeof", "unicode", "unixepoch", "unlikely", "upper",
    "zeroblob"};
// clang-format on

bool IsMain(const char* Database)
{
    return Database && std::strcmp(Database, "main") == 0;
}

// The tables a script may read and write: the catalogue's own, the ones it creates itself, and
// SQLite's schema table, which SQLite writes when the script creates a table or an index or adds a
// column (a script's own writes to it SQLite refuses itself). Not among them: the tables SQLite
// offers by itself (dbstat, json_each, sqlite_stmt ...), which are virtual. SQLite asks about
// the columns a statement reads, so a count(*) of one, which reads none, passes: those tables
// only read.
class TScriptTables
{
public:
    explicit TScriptTables(const std::vector<TCatalogueTable>& Catalogue)
    {
        FNames.insert(u"sqlite_master"_s);
        for (const TCatalogueTable& Table : Catalogue)
            FNames.insert(Table.Name.toCaseFolded());
    }
    void Add(const char* Name) { FNames.insert(QString::fromUtf8(Name).toCaseFolded()); }
    bool Contains(const char* Name) const
    {
        return Name && FNames.contains(QString::fromUtf8(Name).toCaseFolded());
    }

private:
    QSet<QString> FNames;
};

// Every statement of a script is asked about at its preparation, action by action, and only what
// a catalogue patch needs passes: reading rows of the script's tables (and of a WITH clause or a
// subquery, which belong to no database), inserting, updating and deleting them, creating tables
// and indexes in the main database (the index is built at once: a reindex of it), altering a
// table, the harmless pragmas and the listed functions. Denied is everything else: virtual tables
// above all, triggers, views, dropping anything, temporary objects, attaching files and
// transaction control. A trigger would run later, inside the program's own writes. ALTER TABLE
// is one action for adding, renaming and dropping a column; the check after the script refuses
// the last two, which SQLite carries out through internal functions that the list leaves out.
int AuthorizePatch(void* Data, int Action, const char* First, const char* Second, const char* Database,
                   const char*)
{
    auto& Tables = *static_cast<TScriptTables*>(Data);
    switch (Action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return !Database || (IsMain(Database) && Tables.Contains(First)) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return IsMain(Database) && Tables.Contains(First) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_CREATE_TABLE:
        if (!IsMain(Database))
            return SQLITE_DENY;
        Tables.Add(First);
        return SQLITE_OK;
    case SQLITE_CREATE_INDEX:
        return IsMain(Database) && Tables.Contains(Second) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_REINDEX:
        return IsMain(Database) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_ALTER_TABLE:
        return IsMain(First) && Tables.Contains(Second) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
        return IsListed(First, HarmlessPragmas) && (!Database || IsMain(Database)) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
        return IsListed(Second, AllowedFunctions) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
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

// How long a statement interrupted for its time has to stop before the program ends instead.
constexpr std::chrono::seconds StopGrace(5);

// Ends a script that runs past its time. SQLite stops the statement at its next step; work inside
// one function call it cannot stop, so when the script has not stopped a while later either, the
// program ends at once: the journal, synced before the catalogue is written, then takes the
// catalogue back at its next opening.
class TWatchdog
{
public:
    TWatchdog(sqlite3* Handle, int Limit)
        : FThread([this, Handle, Limit] { Watch(Handle, Limit); })
    {
    }
    ~TWatchdog()
    {
        {
            const std::lock_guard Lock(FMutex);
            FFinished = true;
        }
        FDone.notify_all();
        FThread.join();
    }
    TWatchdog(const TWatchdog&) = delete;
    TWatchdog& operator=(const TWatchdog&) = delete;

    bool Expired() const { return FExpired; }

private:
    void Watch(sqlite3* Handle, int Limit)
    {
        std::unique_lock Lock(FMutex);
        const auto Finished = [this] {
            return FFinished;
        };
        if (FDone.wait_for(Lock, std::chrono::milliseconds(Limit), Finished))
            return;
        FExpired = true;
        sqlite3_interrupt(Handle);
        if (FDone.wait_for(Lock, StopGrace, Finished))
            return;
        const QByteArray Message = u"The patch could not be applied: the script ran past the allowed %1 "
                                   u"seconds inside one call that cannot be stopped\n"_s.arg(Limit / 1000.0)
                                       .toLocal8Bit();
        std::fputs(Message.constData(), stderr);
        std::_Exit(1);
    }

    std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    std::atomic<bool> FExpired = false;
    std::thread FThread;
};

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

void RunScript(sqlite3* Handle, const QByteArray& Script, const std::vector<TCatalogueTable>& Catalogue,
               const TPatchLimits& Limits, qint64 Growth)
{
    TWork Work{0, Limits.Work / WorkStep};
    TScriptTables Tables(Catalogue);
    sqlite3_set_authorizer(Handle, &AuthorizePatch, &Tables);
    sqlite3_progress_handler(Handle, WorkStep, &CountWork, &Work);
    char* Error = nullptr;
    bool Done = false;
    bool Late = false;
    {
        const TWatchdog Watchdog(Handle, Limits.Time);
        Done = sqlite3_exec(Handle, Script.constData(), nullptr, nullptr, &Error) == SQLITE_OK;
        Late = Watchdog.Expired();
    }
    const int Code = sqlite3_errcode(Handle);
    const QString Message = Done ? QString() : ErrorOf(Handle, Error);
    sqlite3_progress_handler(Handle, 0, nullptr, nullptr);
    sqlite3_set_authorizer(Handle, nullptr, nullptr);
    if (Done)
        return;
    if (Work.Calls > Work.MaxCalls)
        throw Exception(u"the script does more than the allowed %1 steps of work"_s.arg(Limits.Work));
    if (Late)
        throw Exception(u"the script runs longer than the allowed %1 seconds"_s.arg(Limits.Time / 1000.0));
    // The page limit is the growth limit: SQLite reports it as a full disk, without a system error.
    if (Code == SQLITE_FULL && sqlite3_system_errno(Handle) != ENOSPC)
        throw Exception(
            u"the script would grow the catalogue by more than the allowed %1 bytes"_s.arg(Growth));
    if (Code == SQLITE_TOOBIG)
        throw Exception(
            u"the script makes a value larger than the allowed %1 bytes (%2)"_s.arg(Growth).arg(Message));
    throw Exception(Message);
}

QVariant ColumnValue(sqlite3_stmt* Statement, int Column)
{
    switch (sqlite3_column_type(Statement, Column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(Statement, Column)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(Statement, Column);
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column)),
                                 sqlite3_column_bytes(Statement, Column));
    }
}

std::vector<QVariantList> SelectRows(sqlite3* Handle, const QString& Sql, const QVariantList& Values)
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
    std::vector<QVariantList> Rows;
    for (;;) {
        const int Result = sqlite3_step(Prepared);
        if (Result == SQLITE_DONE)
            return Rows;
        if (Result != SQLITE_ROW)
            throw Exception(ErrorOf(Handle, nullptr));
        QVariantList Row;
        for (int Column = 0; Column < sqlite3_column_count(Prepared); ++Column)
            Row.append(ColumnValue(Prepared, Column));
        Rows.push_back(std::move(Row));
    }
}

// The file may grow by Growth bytes at most while the transaction runs: past that page SQLite
// refuses to write, so the disk is never filled first and checked afterwards.
void LimitGrowth(sqlite3* Handle, qint64 Growth)
{
    const auto Value = [Handle](const QString& Sql) {
        return SelectRows(Handle, Sql, {}).front().front().toLongLong();
    };
    const qint64 PageSize = Value(u"PRAGMA page_size"_s);
    const qint64 Pages = Value(u"PRAGMA page_count"_s) + (Growth + PageSize - 1) / PageSize;
    Value(u"PRAGMA max_page_count = %1"_s.arg(Pages));
}

} // namespace

void ApplyPatch(const QString& PatchFile, const QString& Database, const TPatchLimits& Limits)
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
    RestrictSQLiteConnection(Db.Handle);
    // The two-argument fts3_tokenizer() would take a pointer to call from the script.
    sqlite3_db_config(Db.Handle, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_limit(Db.Handle, SQLITE_LIMIT_ATTACHED, 0);
    const qint64 Growth = 4 * qint64(Script.size()) + Limits.Growth;
    sqlite3_limit(Db.Handle, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(Growth, INT_MAX)));
    try {
        Execute(Db.Handle, "BEGIN IMMEDIATE");
    } catch (const Exception& Error) {
        throw Exception(u"The patch could not be applied: "_s + Error.Message());
    }
    try {
        const TSelectRows Select = [&Db](const QString& Sql, const QVariantList& Values) {
            return SelectRows(Db.Handle, Sql, Values);
        };
        LimitGrowth(Db.Handle, Growth);
        const std::vector<TCatalogueTable> Before = ReadCatalogueTables(Select);
        RunScript(Db.Handle, Script, Before, Limits, Growth);
        // Checked inside the transaction, so that a patch that would damage the catalogue is
        // never committed.
        if (const QString Fault = CatalogueContentFault(Select); !Fault.isEmpty())
            throw Exception(u"the catalogue would be unusable: "_s + Fault);
        if (const QString Fault = CatalogueLossFault(Before, Select); !Fault.isEmpty())
            throw Exception(u"a patch may add to the catalogue, never take from it: "_s + Fault);
        Execute(Db.Handle, "COMMIT");
    } catch (const Exception& Error) {
        sqlite3_exec(Db.Handle, "ROLLBACK", nullptr, nullptr, nullptr);
        throw Exception(u"The patch could not be applied: "_s + Error.Message());
    }
}
