#include "platform/persistence/InstantSQLite.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantTextCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
int CompareCollated(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareUtf8(static_cast<const char*>(Text1), Length1, static_cast<const char*>(Text2),
                              Length2);
}

// The order of databases made before the Danish order; their indexes are sorted so.
int CompareFolded(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareTextFolded(QString::fromUtf8(static_cast<const char*>(Text1), Length1),
                                    QString::fromUtf8(static_cast<const char*>(Text2), Length2));
}

QString ValueText(sqlite3_value* Value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(Value)),
                             sqlite3_value_bytes(Value));
}

// like(Pattern, Text [, Escape]), the function SQLite calls for "Text LIKE Pattern".
void Like(sqlite3_context* Context, int Count, sqlite3_value** Values)
{
    if (sqlite3_value_type(Values[0]) == SQLITE_NULL || sqlite3_value_type(Values[1]) == SQLITE_NULL) {
        sqlite3_result_null(Context);
        return;
    }
    QChar Escape;
    if (Count == 3) {
        const QString EscapeText = ValueText(Values[2]);
        if (EscapeText.size() != 1) {
            sqlite3_result_error(Context, "ESCAPE expression must be a single character", -1);
            return;
        }
        Escape = EscapeText[0];
    }
    sqlite3_result_int(Context,
                       InstantLikeMatch(ValueText(Values[0]), ValueText(Values[1]), Escape) ? 1 : 0);
}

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

// A writer that ended in the middle of a transaction leaves a hot journal, which only a
// read-write connection can roll back: a read-only one fails on its first read. Where the file
// may be written, a short read-write connection rolls it back.
void RollBackHotJournal(const QString& FileName)
{
    const QFileInfo Journal(FileName + u"-journal"_s);
    if (!Journal.exists() || Journal.size() == 0)
        return;
    sqlite3* Database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(FileName).constData(), &Database, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(Database, 5000);
        sqlite3_exec(Database, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(Database);
}

QString Stamp()
{
    return QDateTime::currentDateTime().toString(u"[yyyy/MM/dd HH:mm:ss] "_s);
}
} // namespace

TInstantSQLiteConnector::TInstantSQLiteConnector(const QString& DatabaseName, bool ReadOnly)
    : FDatabaseName(DatabaseName)
    , FConnectionName(u"Quorva-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , FReadOnly(ReadOnly)
{
}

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
    FTables.clear();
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
        if (InTransaction())
            RollbackTransaction();
        Disconnect();
        QFile::remove(FDatabaseName);
        throw;
    }
    if (!WasConnected)
        Disconnect();
}

bool TInstantSQLiteConnector::IsConnected() const
{
    return QSqlDatabase::contains(FConnectionName) &&
           QSqlDatabase::database(FConnectionName, false).isOpen();
}

void TInstantSQLiteConnector::Connect()
{
    if (IsConnected())
        return;
    if (!DatabaseExists())
        throw EInstantError(u"Database %1 does not exist"_s.arg(FDatabaseName));
    Open(false);
    if (FAddMissingSchema && !FReadOnly) {
        try {
            AddMissingTablesAndColumns();
        } catch (...) {
            Disconnect();
            throw;
        }
    }
}

// A later version may add stored classes or attributes; a database of an earlier one gets the
// tables and columns it lacks, so that nothing stored before is lost and storing still works.
// Off unless asked for: the catalogue must still be found too old when it is.
void TInstantSQLiteConnector::AddMissingTablesAndColumns()
{
    const TInstantSchema Schema(Model());
    for (const TInstantTableSchema& Table : Schema.Tables()) {
        QSqlQuery Query(QSqlDatabase::database(FConnectionName, false));
        Query.prepare(u"SELECT name FROM pragma_table_info(?)"_s);
        Execute(Query, {Table.Name});
        QSet<QString> Existing;
        while (Query.next())
            Existing.insert(Query.value(0).toString().toCaseFolded());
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
    QSqlDatabase Database = QSqlDatabase::addDatabase(u"QSQLITE"_s, FConnectionName);
    Database.setDatabaseName(FDatabaseName);
    if (ReadOnly)
        Database.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!Database.open()) {
        const QString Message = Database.lastError().text();
        Database = QSqlDatabase();
        QSqlDatabase::removeDatabase(FConnectionName);
        throw EInstantError(Message);
    }
    try {
        RegisterTextFunctions();
        if (ReadOnly)
            AwaitReadable();
    } catch (const EInstantError&) {
        Disconnect();
        throw;
    }
    // Whole database files are copied and replaced: keep everything in the one file.
    if (!FReadOnly || Create)
        ExecSQL(u"PRAGMA journal_mode=DELETE"_s);
    AddLogEntry(u"Connected to "_s + FDatabaseName);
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
    const QVariant Handle = QSqlDatabase::database(FConnectionName, false).driver()->handle();
    if (!Handle.isValid() || qstrcmp(Handle.typeName(), "sqlite3*") != 0)
        throw EInstantError(u"The SQLite driver gives no database handle"_s);
    sqlite3* Database = *static_cast<sqlite3* const*>(Handle.constData());
    FHandle = Database;
    const QByteArray Collation = FDialect.Collation.toUtf8();
    const QByteArray FoldedCollation = TInstantSqlDialect::FoldedCollation().toUtf8();
    const int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_collation(Database, Collation.constData(), SQLITE_UTF8, nullptr, &CompareCollated) !=
            SQLITE_OK ||
        sqlite3_create_collation(Database, FoldedCollation.constData(), SQLITE_UTF8, nullptr,
                                 &CompareFolded) != SQLITE_OK ||
        sqlite3_create_function(Database, "like", 2, Flags, nullptr, &Like, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(Database, "like", 3, Flags, nullptr, &Like, nullptr, nullptr) != SQLITE_OK)
        throw EInstantError(
            u"Cannot register text comparison: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(Database))));
    // A quoted name of a missing column must be an error, not the text of the name: queries
    // over a database of an older schema would silently match nothing or everything.
    sqlite3_db_config(Database, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(Database, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

void TInstantSQLiteConnector::Disconnect()
{
    if (!QSqlDatabase::contains(FConnectionName))
        return;
    if (InTransaction())
        RollbackTransaction();
    FStatements.clear();
    FIdentity.clear();
    FPersistentKeys.clear();
    FPersistentIds.clear();
    DetachAll();
    {
        QSqlDatabase Database = QSqlDatabase::database(FConnectionName, false);
        Database.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
    FHandle = nullptr;
    AddLogEntry(u"Disconnected from "_s + FDatabaseName);
}

void TInstantSQLiteConnector::ObjectDetached(TInstantObject* Object)
{
    FTransactionObjects.remove(Object);
    FStoring.remove(Object);
    Forget(Object);
    TInstantConnector::ObjectDetached(Object);
}

void TInstantSQLiteConnector::Forget(TInstantObject* Object)
{
    auto It = FPersistentKeys.find(Object);
    if (It == FPersistentKeys.end())
        return;
    auto Entry = FIdentity.find(*It);
    if (Entry != FIdentity.end() && *Entry == Object)
        FIdentity.erase(Entry);
    FPersistentKeys.erase(It);
    FPersistentIds.remove(Object);
}

void TInstantSQLiteConnector::StartTransaction()
{
    RequireConnected();
    if (FTransactionDepth == 0)
        ExecSQL(u"BEGIN"_s);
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
    FTransactionObjects.clear();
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
    const auto Touched = std::exchange(FTransactionObjects, {});
    for (auto It = Touched.begin(); It != Touched.end(); ++It) {
        TInstantObject* Object = It.key();
        Forget(Object);
        SetPersistent(Object, It->Persistent);
        if (It->Persistent) {
            FIdentity.insert(It->Key, Object);
            FPersistentKeys.insert(Object, It->Key);
            FPersistentIds.insert(Object, It->Id);
        }
        Object->Changed();
    }
}

// Remembers where the object's row was before the open transaction, for a rollback.
void TInstantSQLiteConnector::Touch(TInstantObject* Object)
{
    if (FTransactionObjects.contains(Object))
        return;
    FTransactionObjects.insert(
        Object, {Object->IsPersistent(), FPersistentKeys.value(Object), FPersistentIds.value(Object)});
}

void TInstantSQLiteConnector::RequireConnected() const
{
    if (!IsConnected())
        throw EInstantError(u"Database %1 is not connected"_s.arg(FDatabaseName));
}

void TInstantSQLiteConnector::RequireWritable() const
{
    RequireConnected();
    if (FReadOnly)
        throw EInstantError(u"Database %1 is read-only"_s.arg(FDatabaseName));
}

void TInstantSQLiteConnector::AddLogEntry(const QString& Text)
{
    if (FLogSql)
        FLog << Stamp() + Text;
}

QSqlQuery& TInstantSQLiteConnector::Prepare(const QString& Sql)
{
    RequireConnected();
    auto It = FStatements.find(Sql);
    if (It != FStatements.end())
        return *It->second;
    auto Query = std::make_unique<QSqlQuery>(QSqlDatabase::database(FConnectionName, false));
    Query->setForwardOnly(true);
    if (!Query->prepare(Sql))
        RaiseSqlError(*Query);
    return *FStatements.emplace(Sql, std::move(Query)).first->second;
}

void TInstantSQLiteConnector::Execute(QSqlQuery& Query, const QVariantList& Values)
{
    if (FTransactionLost)
        throw EInstantError(u"The database rolled the transaction back after an error; end it first"_s);
    for (int I = 0; I < Values.size(); ++I)
        Query.bindValue(I, Values[I]);
    AddLogEntry(Query.lastQuery());
    if (!Query.exec())
        RaiseSqlError(Query);
}

void TInstantSQLiteConnector::RaiseSqlError(const QSqlQuery& Query)
{
    NoteLostTransaction();
    const QSqlError Error = Query.lastError();
    const QString Message = Error.text() + u"\r"_s + Query.lastQuery();
    // SQLITE_CONSTRAINT_PRIMARYKEY (1555) and SQLITE_CONSTRAINT_UNIQUE (2067).
    if (Error.nativeErrorCode() == u"1555"_s || Error.nativeErrorCode() == u"2067"_s)
        throw EInstantKeyViolation(Message);
    throw EInstantError(Message);
}

int TInstantSQLiteConnector::ExecSQL(const QString& Sql, const QVariantList& Values)
{
    RequireConnected();
    QSqlQuery Query(QSqlDatabase::database(FConnectionName, false));
    if (!Query.prepare(Sql))
        RaiseSqlError(Query);
    Execute(Query, Values);
    return Query.numRowsAffected();
}

QVariant TInstantSQLiteConnector::SelectValue(const QString& Sql, const QVariantList& Values)
{
    RequireConnected();
    QSqlQuery Query(QSqlDatabase::database(FConnectionName, false));
    if (!Query.prepare(Sql))
        RaiseSqlError(Query);
    Execute(Query, Values);
    return Query.next() ? Query.value(0) : QVariant();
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
    Table->SelectById = u"SELECT * FROM %1 WHERE \"Id\" = ?"_s.arg(Name);
    Table->Insert =
        u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(Name, Columns.join(u", "_s), Marks.join(u", "_s));
    Table->Update = u"UPDATE %1 SET %2 WHERE \"Id\" = ?"_s.arg(Name, Assignments.join(u", "_s));
    Table->Delete = u"DELETE FROM %1 WHERE \"Id\" = ?"_s.arg(Name);
    FTables.push_back(std::move(Table));
    return *FTables.back();
}

TInstantSQLiteConnector::TTable* TInstantSQLiteConnector::FindTable(const QString& ClassName)
{
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ClassName);
    return Class && InModel(*Class) ? &TableOf(*Class) : nullptr;
}

QString TInstantSQLiteConnector::IdentityKey(const TTable& Table, const QString& Id)
{
    return Table.Schema.Name + u'\x1F' + Id.toCaseFolded();
}
