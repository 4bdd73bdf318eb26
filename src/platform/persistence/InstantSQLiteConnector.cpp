#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSQLiteJournal.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantSQLiteSafety.h"
#include "platform/persistence/InstantSQLiteStatement.h"
#include "platform/persistence/InstantSQLiteText.h"
#include "platform/persistence/InstantStream.h"
#include "platform/rtl/FileErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <QThread>

#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file only its owner may read and write, made before SQLite opens it (SQLite gives its
// journal the same mode).
void CreatePrivateFile(const QString& FileName)
{
    const int Descriptor =
        ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (Descriptor < 0)
        throw EInstantError(
            u"Cannot create %1: %2"_s.arg(FileName, QString::fromLocal8Bit(strerror(errno))));
    ::close(Descriptor);
}

std::atomic<int> GOpenConnections = 0;

QString Stamp()
{
    return QDateTime::currentDateTime().toString(u"[yyyy/MM/dd HH:mm:ss] "_s);
}
} // namespace

TInstantSQLiteConnector::TInstantSQLiteConnector(const QString& DatabaseName, bool ReadOnly)
    : FDatabaseName(DatabaseName)
    , FReadOnly(ReadOnly)
{
}

TInstantSQLiteConnector::TTable::~TTable() = default;

TInstantSQLiteConnector::~TInstantSQLiteConnector()
{
    try {
        Disconnect();
    } catch (const EInstantError&) {
        // Closing goes on: the database ends an open transaction itself when the file closes.
    }
}

void TInstantSQLiteConnector::SetModel(std::vector<const TInstantClassMetadata*> Classes)
{
    FModel = std::move(Classes);
    FModelSet = true;
    ClearTables();
}

std::vector<const TInstantClassMetadata*> TInstantSQLiteConnector::Model() const
{
    if (FModelSet)
        return FModel;
    std::vector<const TInstantClassMetadata*> Stored;
    for (const TInstantClassMetadata* Class : TInstantModel::Instance().Classes())
        if (Class->IsStored())
            Stored.push_back(Class);
    return Stored;
}

bool TInstantSQLiteConnector::InModel(const TInstantClassMetadata& Class) const
{
    if (!Class.IsStored())
        return false;
    return !FModelSet || std::find(FModel.begin(), FModel.end(), &Class) != FModel.end();
}

bool TInstantSQLiteConnector::DatabaseExists() const
{
    return QFile::exists(FDatabaseName);
}

void TInstantSQLiteConnector::BuildDatabase(const std::function<void(TInstantSchema&)>& AdjustSchema)
{
    if (DatabaseExists())
        throw EInstantError(u"Database %1 exists already"_s.arg(FDatabaseName));
    TInstantSchema Schema(Model());
    if (AdjustSchema)
        AdjustSchema(Schema);
    const bool WasConnected = IsConnected();
    Open(true);
    try {
        StartTransaction();
        for (const TInstantTableSchema& Table : Schema.Tables())
            for (const QString& Statement : FDialect.CreateTable(Table))
                ExecSQL(Statement);
        CommitTransaction();
    } catch (...) {
        try {
            Disconnect();
        } catch (const EInstantError&) {
        }
        QFile::remove(FDatabaseName);
        throw;
    }
    if (!WasConnected)
        Disconnect();
}

int TInstantSQLiteConnector::OpenConnections()
{
    return GOpenConnections;
}

bool TInstantSQLiteConnector::IsConnected() const
{
    return FHandle != nullptr;
}

void TInstantSQLiteConnector::Connect()
{
    if (IsConnected())
        return;
    if (!DatabaseExists())
        throw EInstantError(u"Database %1 does not exist"_s.arg(FDatabaseName));
    Open(false);
    try {
        CheckModelTables();
        if (FAddMissingSchema && !FReadOnly)
            AddMissingTablesAndColumns();
    } catch (...) {
        Disconnect();
        throw;
    }
}

// Every read goes to the model's tables by name: a view or another object under such a name
// would run whatever query it holds (a crafted file's endless one) at the first read.
void TInstantSQLiteConnector::CheckModelTables()
{
    QSet<QString> Names;
    for (const TInstantClassMetadata* Class : Model())
        Names.insert(TInstantSchema::TableOf(*Class).Name.toCaseFolded());
    TInstantSQLiteStatement Query(FHandle, u"SELECT name FROM sqlite_master WHERE type = 'view'"_s);
    while (Next(Query))
        if (Names.contains(Query.Text(0).toCaseFolded()))
            throw EInstantError(u"%1 in %2 is a view, not a table"_s.arg(Query.Text(0), FDatabaseName));
}

int TInstantSQLiteConnector::StatementProgress(void* Connector)
{
    auto* Self = static_cast<TInstantSQLiteConnector*>(Connector);
    if (Self->FCancel && Self->FCancel())
        Self->FStopReason = u"Afbrudt af brugeren"_s;
    else if (Self->FStatementTimeLimit > 0 && Self->FStatementClock.isValid() &&
             Self->FStatementClock.hasExpired(Self->FStatementTimeLimit))
        Self->FStopReason = u"Databasen \"%1\" har ikke svaret i %2 sekunder; forespørgslen er afbrudt"_s
                                .arg(Self->FDatabaseName)
                                .arg(Self->FStatementTimeLimit / 1000.0);
    else
        return 0;
    return 1;
}

// A later version may add stored classes or attributes; a database of an earlier one gets the
// tables and columns it lacks, so that nothing stored before is lost and storing still works.
// Off unless asked for: the catalogue must still be found too old when it is.
void TInstantSQLiteConnector::AddMissingTablesAndColumns()
{
    const TInstantSchema Schema(Model());
    for (const TInstantTableSchema& Table : Schema.Tables()) {
        TInstantSQLiteStatement Query(FHandle, u"SELECT name FROM pragma_table_info(?)"_s);
        Query.BindText(1, Table.Name);
        QSet<QString> Existing;
        while (Next(Query))
            Existing.insert(Query.Text(0).toCaseFolded());
        if (Existing.isEmpty()) {
            for (const QString& Statement : FDialect.CreateTable(Table))
                ExecSQL(Statement);
            continue;
        }
        for (const TInstantColumnSchema& Column : Table.Columns)
            if (!Existing.contains(Column.Name.toCaseFolded()))
                ExecSQL(u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(TInstantSqlDialect::Quote(Table.Name),
                                                              FDialect.ColumnDefinition(Column)));
    }
}

void TInstantSQLiteConnector::Open(bool Create)
{
    if (IsConnected())
        return;
    if (Create && FPrivateFile)
        CreatePrivateFile(FDatabaseName);
    const bool ReadOnly = FReadOnly && !Create;
    if (ReadOnly)
        RollBackHotJournal(FDatabaseName);
    // A connector belongs to one thread: no locking inside SQLite.
    const int Flags = SQLITE_OPEN_NOMUTEX | (ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      (Create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* Database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(FDatabaseName).constData(), &Database, Flags, nullptr) !=
        SQLITE_OK) {
        const QString Message = Database ? QString::fromUtf8(sqlite3_errmsg(Database)) : u"out of memory"_s;
        sqlite3_close(Database);
        throw EInstantError(u"Cannot open %1: %2"_s.arg(FDatabaseName, Message));
    }
    FHandle = Database;
    ++GOpenConnections;
    sqlite3_extended_result_codes(FHandle, 1);
    sqlite3_busy_timeout(FHandle, 5000);
    sqlite3_progress_handler(FHandle, 10000, &StatementProgress, this);
    try {
        RegisterTextFunctions();
        if (ReadOnly)
            AwaitReadable();
        else // whole database files are copied and replaced: keep everything in the one file
            ExecSQL(u"PRAGMA journal_mode=DELETE"_s);
        UseReadSettings();
    } catch (const EInstantError&) {
        Disconnect();
        throw;
    }
    AddLogEntry(u"Connected to "_s + FDatabaseName);
}

// Catalogue reads seek rows all over a large file: reading its pages in place through a map
// saves a copy and a system call per page that is not in the cache.
void TInstantSQLiteConnector::UseReadSettings()
{
    static constexpr qint64 MappedBytes = qint64(1) << 30;
    ExecSQL(u"PRAGMA mmap_size=%1"_s.arg(MappedBytes));
}

// A read-only connection cannot roll back a hot journal that we could not roll back either (the
// file is not ours to write): it waits for its writer or another program to do so.
void TInstantSQLiteConnector::AwaitReadable()
{
    for (int Attempt = 0;; ++Attempt) {
        const int Result =
            sqlite3_exec(FHandle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (Result == SQLITE_OK)
            return;
        const int Kind = Result & 0xFF;
        if ((Kind != SQLITE_READONLY && Kind != SQLITE_BUSY) || Attempt == 50)
            throw EInstantError(
                u"Cannot read %1: %2"_s.arg(FDatabaseName, QString::fromUtf8(sqlite3_errmsg(FHandle))));
        QThread::msleep(100);
        RollBackHotJournal(FDatabaseName);
    }
}

void TInstantSQLiteConnector::RegisterTextFunctions()
{
    RestrictSQLiteConnection(FHandle);
    RegisterInstantTextFunctions(FHandle, FDialect);
    // A quoted name of a missing column must be an error, not the text of the name: queries
    // over a database of an older schema would silently match nothing or everything.
    sqlite3_db_config(FHandle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(FHandle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

void TInstantSQLiteConnector::Disconnect()
{
    if (!FHandle)
        return;
    std::exception_ptr Failure;
    if (InTransaction()) {
        try {
            RollbackTransaction();
        } catch (const EInstantError&) {
            Failure = std::current_exception();
        }
    }
    FQueries.clear(); // their statements end before the connection
    ClearTables();
    FIdentity.Clear();
    DetachAll();
    sqlite3_close_v2(FHandle);
    FHandle = nullptr;
    --GOpenConnections;
    AddLogEntry(u"Disconnected from "_s + FDatabaseName);
    if (Failure)
        std::rethrow_exception(Failure);
}

void TInstantSQLiteConnector::ObjectDetached(TInstantObject* Object)
{
    FIdentity.Remove(Object);
    TInstantConnector::ObjectDetached(Object);
}

void TInstantSQLiteConnector::StartTransaction()
{
    RequireConnected();
    if (FTransactionDepth == 0) {
        ExecSQL(u"BEGIN"_s);
        FIdentity.BeginTransaction();
        FIdentity.Reserve(AttachedObjects().size()); // what a transaction stores is mostly here
    }
    ++FTransactionDepth;
}

void TInstantSQLiteConnector::CommitTransaction()
{
    if (FTransactionDepth == 0)
        throw EInstantError(u"No transaction to commit"_s);
    if (FTransactionDepth > 1) {
        --FTransactionDepth;
        return;
    }
    if (FTransactionLost) {
        RollbackTransaction();
        throw EInstantError(u"The database rolled the transaction back after an error"_s);
    }
    try {
        ExecSQL(u"COMMIT"_s);
    } catch (const EInstantError&) {
        // SQLite keeps the transaction open when COMMIT fails (a reader holds the file): end it,
        // so that nothing stays pending and the next transaction can begin.
        try {
            RollbackTransaction();
        } catch (const EInstantError&) {
        }
        throw;
    }
    FTransactionDepth = 0;
    FIdentity.CommitTransaction();
}

// A rollback ends the whole transaction, nested levels included. Objects keep their values;
// their rows are as before the transaction, and so is what the identity map knows of them,
// also when the rollback itself fails.
void TInstantSQLiteConnector::RollbackTransaction()
{
    if (FTransactionDepth == 0)
        throw EInstantError(u"No transaction to roll back"_s);
    FTransactionDepth = 0;
    const bool Lost = std::exchange(FTransactionLost, false);
    std::exception_ptr Failure;
    if (!Lost && FHandle && !sqlite3_get_autocommit(FHandle)) {
        try {
            ExecSQL(u"ROLLBACK"_s);
        } catch (const EInstantError&) {
            Failure = std::current_exception();
        }
    }
    RestoreTransactionObjects();
    if (Failure)
        std::rethrow_exception(Failure);
}

// SQLite rolls a transaction back by itself on some errors (a full disk, I/O, busy, memory):
// what was stored in it is gone at once, and nothing more may be stored until the caller ends
// it, else later statements would be committed one by one outside it.
void TInstantSQLiteConnector::NoteLostTransaction()
{
    if (FTransactionDepth == 0 || FTransactionLost || !FHandle || !sqlite3_get_autocommit(FHandle))
        return;
    FTransactionLost = true;
    AddLogEntry(u"The database rolled the transaction back"_s);
    RestoreTransactionObjects();
}

void TInstantSQLiteConnector::RestoreTransactionObjects()
{
    std::vector<TInstantPtr<TInstantObject>> Restored;
    for (const TInstantIdentityMap::TTouched& Touched : FIdentity.TakeTouched()) {
        TInstantObject* Object = Touched.Object;
        FIdentity.Forget(Object, *Touched.Entry);
        SetPersistent(Object, Touched.PersistentBefore);
        if (Touched.PersistentBefore)
            FIdentity.Remember(Object, *Touched.Entry, Touched.RowBefore);
        Restored.emplace_back(Object);
    }
    // Only now, when every entry is whole again: what a change notification does may free others.
    for (const TInstantPtr<TInstantObject>& Object : Restored)
        Object->Changed();
}

void TInstantSQLiteConnector::RequireConnected() const
{
    if (!IsConnected())
        throw EInstantError(u"Databasen \"%1\" er ikke åben."_s.arg(FDatabaseName));
}

void TInstantSQLiteConnector::RequireWritable() const
{
    RequireConnected();
    if (FReadOnly)
        throw EInstantError(u"Databasen \"%1\" er skrivebeskyttet."_s.arg(FDatabaseName));
}

void TInstantSQLiteConnector::AddLogEntry(const QString& Text)
{
    if (FLogSql)
        FLog << Stamp() + Text;
}

TInstantSQLiteStatement& TInstantSQLiteConnector::Prepared(TKeptStatement& Kept)
{
    RequireConnected();
    if (!Kept.Statement)
        Kept.Statement = std::make_unique<TInstantSQLiteStatement>(FHandle, Kept.Sql);
    return *Kept.Statement;
}

void TInstantSQLiteConnector::RequireTransactionIntact() const
{
    if (FTransactionLost)
        throw EInstantError(u"The database rolled the transaction back after an error; end it first"_s);
}

void TInstantSQLiteConnector::Run(TInstantSQLiteStatement& Statement)
{
    RequireTransactionIntact();
    AddLogEntry(Statement.Sql());
    while (Next(Statement)) {
    }
}

bool TInstantSQLiteConnector::Next(TInstantSQLiteStatement& Statement)
{
    FStatementClock.start();
    FStopReason.clear();
    const int Result = Statement.Step();
    FStatementClock.invalidate();
    if (Result == SQLITE_ROW)
        return true;
    if (Result != SQLITE_DONE)
        RaiseSqlError(Result, Statement.Sql());
    return false;
}

void TInstantSQLiteConnector::RaiseSqlError(int Result, const QString& Sql)
{
    QString Reason = QString::fromUtf8(sqlite3_errmsg(FHandle));
    const int Kind = Result & 0xFF;
    const int System = sqlite3_system_errno(FHandle);
    if (Kind == SQLITE_INTERRUPT && !FStopReason.isEmpty())
        Reason = FStopReason;
    else if (Kind == SQLITE_FULL)
        Reason = u"Databasen \"%1\" kan ikke skrives: Disken er fuld"_s.arg(FDatabaseName);
    else if ((Kind == SQLITE_IOERR || Kind == SQLITE_CANTOPEN || Kind == SQLITE_READONLY ||
              Kind == SQLITE_PERM) &&
             System != 0)
        Reason = u"Databasen \"%1\" kan ikke skrives: %2"_s.arg(FDatabaseName, FileErrorText(System));
    const QString Message = Reason + u"\r"_s + Sql;
    NoteLostTransaction();
    if (Result == SQLITE_CONSTRAINT_PRIMARYKEY || Result == SQLITE_CONSTRAINT_UNIQUE)
        throw EInstantKeyViolation(Message);
    if (Kind == SQLITE_CORRUPT || Kind == SQLITE_NOTADB)
        throw EInstantDamagedDatabase(Message);
    throw EInstantError(Message);
}

int TInstantSQLiteConnector::ExecSQL(const QString& Sql, const QVariantList& Values)
{
    RequireConnected();
    TInstantSQLiteStatement Statement(FHandle, Sql);
    Statement.BindAll(Values);
    Run(Statement);
    return sqlite3_changes(FHandle);
}

QVariant TInstantSQLiteConnector::SelectValue(const QString& Sql, const QVariantList& Values)
{
    RequireConnected();
    TInstantSQLiteStatement Statement(FHandle, Sql);
    Statement.BindAll(Values);
    RequireTransactionIntact();
    AddLogEntry(Sql);
    return Next(Statement) ? Statement.Value(0) : QVariant();
}

void TInstantSQLiteConnector::CheckIntegrity()
{
    QStringList Problems;
    for (const QVariantList& Row : SelectRows(u"PRAGMA quick_check"_s))
        Problems << Row.value(0).toString();
    if (Problems != QStringList{u"ok"_s})
        throw EInstantDamagedDatabase(u"%1 is damaged:\r%2"_s.arg(FDatabaseName, Problems.join(u'\r')));
}

std::vector<QVariantList> TInstantSQLiteConnector::SelectRows(const QString& Sql, const QVariantList& Values)
{
    RequireConnected();
    TInstantSQLiteStatement Statement(FHandle, Sql);
    Statement.BindAll(Values);
    RequireTransactionIntact();
    AddLogEntry(Sql);
    std::vector<QVariantList> Rows;
    const int Columns = Statement.ColumnCount();
    while (Next(Statement)) {
        QVariantList Row;
        Row.reserve(Columns);
        for (int Column = 0; Column < Columns; ++Column)
            Row.append(Statement.Value(Column));
        Rows.push_back(std::move(Row));
    }
    return Rows;
}

TInstantSQLiteConnector::TTable& TInstantSQLiteConnector::TableOf(const TInstantClassMetadata& Class)
{
    for (auto& Table : FTables)
        if (Table->Schema.Class == &Class)
            return *Table;
    if (!InModel(Class))
        throw EInstantError(u"%1 is not stored in %2"_s.arg(Class.Name(), FDatabaseName));
    auto Table = std::make_unique<TTable>();
    Table->Schema = TInstantSchema::TableOf(Class);
    const QString Name = TInstantSqlDialect::Quote(Table->Schema.Name);
    QStringList Columns, Marks, Assignments;
    for (const TInstantColumnSchema& Column : Table->Schema.Columns) {
        Columns << TInstantSqlDialect::Quote(Column.Name);
        Marks << u"?"_s;
        Assignments << TInstantSqlDialect::Quote(Column.Name) + u" = ?"_s;
    }
    Table->SelectById.Sql = u"SELECT * FROM %1 WHERE \"Id\" = ?"_s.arg(Name);
    Table->Insert.Sql =
        u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Name, Columns.join(u", "_s), Marks.join(u", "_s));
    Table->Update.Sql = u"UPDATE %1 SET %2 WHERE \"Id\" = ?"_s.arg(Name, Assignments.join(u", "_s));
    Table->Delete.Sql = u"DELETE FROM %1 WHERE \"Id\" = ?"_s.arg(Name);
    FTables.push_back(std::move(Table));
    return *FTables.back();
}

const std::vector<TInstantSQLiteConnector::TTable*>&
TInstantSQLiteConnector::TablesUnder(const TInstantClassMetadata& Class)
{
    ForgetWhatTheRegistryChanged();
    auto It = FTablesUnder.find(&Class);
    if (It == FTablesUnder.end()) {
        std::vector<TTable*> Tables;
        for (const TInstantClassMetadata* Candidate : TInstantModel::Instance().Descendants(Class))
            if (InModel(*Candidate) && !Candidate->IsAbstract())
                Tables.push_back(&TableOf(*Candidate));
        It = FTablesUnder.insert(&Class, std::move(Tables));
    }
    return *It;
}

void TInstantSQLiteConnector::ForgetWhatTheRegistryChanged()
{
    const size_t Classes = TInstantModel::Instance().ClassCount();
    if (FRegisteredClasses == Classes)
        return;
    FTablesUnder.clear();
    FTranslations.clear();
    FRegisteredClasses = Classes;
}

void TInstantSQLiteConnector::ClearTables()
{
    FTablesUnder.clear();
    FTranslations.clear();
    FTables.clear();
}

TInstantSQLiteConnector::TTable* TInstantSQLiteConnector::FindTable(const QString& ClassName)
{
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassName);
    return Class && InModel(*Class) ? &TableOf(*Class) : nullptr;
}

TInstantIdentityMap::TRow TInstantSQLiteConnector::RowOf(const TTable& Table, const QString& Id)
{
    return TInstantIdentityMap::TRow::Of(Table.Schema.Class, Id);
}
