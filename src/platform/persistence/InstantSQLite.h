#pragma once

#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantIdentityMap.h"
#include "platform/persistence/InstantQuery.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/persistence/InstantStream.h"
#include "platform/persistence/InstantTextMemo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TInstantSQLiteStatement;
struct sqlite3;
class TInstantClassMetadata;

// Storage in an SQLite database file: a table per stored class of its model, an identity map
// (one object per id), text compared without case for every letter, a rollback journal (the
// file is copied and replaced whole), and an in-memory log of the SQL it runs.
class TInstantSQLiteConnector : public TInstantConnector
{
public:
    explicit TInstantSQLiteConnector(const QString& DatabaseName, bool ReadOnly = false);
    ~TInstantSQLiteConnector() override;

    const QString& DatabaseName() const { return FDatabaseName; }
    bool ReadOnly() const { return FReadOnly; }
    // The stored classes of this database; every stored class of the model unless set.
    void SetModel(std::vector<const TInstantClassMetadata*> Classes);
    std::vector<const TInstantClassMetadata*> Model() const;
    bool InModel(const TInstantClassMetadata& Class) const;

    // Whether the file is there; asked before connecting, since SQLite would create it empty.
    bool DatabaseExists() const;
    // Creates the file with the tables of the model; AdjustSchema may change them first.
    void BuildDatabase(const std::function<void(TInstantSchema&)>& AdjustSchema = {});

    // Whether BuildDatabase makes the file readable and writable by its owner only (0600), as
    // for data of one user; otherwise the umask decides, as for a file an installation shares.
    void SetPrivateFile(bool Private) { FPrivateFile = Private; }

    // A statement that runs longer than Milliseconds without giving a row is stopped with an
    // error; 0, the default, lets it run. Cancel, when set, is asked while a statement runs and
    // stops it when it answers true.
    void SetStatementTimeLimit(int Milliseconds) { FStatementTimeLimit = Milliseconds; }
    void SetCancelCheck(std::function<bool()> Cancel) { FCancel = std::move(Cancel); }

    // Whether Connect adds the tables and columns of the model that the file lacks (a database
    // written by an earlier version); off by default.
    void SetAddMissingSchema(bool Add) { FAddMissingSchema = Add; }

    bool IsConnected() const override;
    // The connections open in this process, so that a check can see every database closed.
    static int OpenConnections();
    // Raises EInstantError when the file does not exist or cannot be opened, or when one of the
    // model's table names is something else in it (a view over an endless query);
    // EInstantDamagedDatabase when it is damaged or no database. A read-only connection first
    // rolls back what a writer that ended mid-transaction left.
    void Connect() override;
    // Objects still held leave the connector: they keep their values and count as unsaved,
    // and retrieving after a new Connect gives fresh instances.
    void Disconnect() override;

    void StartTransaction() override;
    void CommitTransaction() override;
    void RollbackTransaction() override;
    bool InTransaction() const override { return FTransactionDepth > 0; }

    TInstantPtr<TInstantObject> RetrieveObject(const QString& ClassName, const QString& Id) override;
    // Rows not loaded yet are read by a few queries over each table, not one query per object.
    std::vector<TInstantPtr<TInstantObject>> RetrieveObjects(const QString& ClassName,
                                                             const QStringList& Ids) override;
    void StoreObject(TInstantObject* Object) override;
    void DisposeObject(TInstantObject* Object) override;
    void RefreshObject(TInstantObject* Object) override;
    std::vector<TInstantPtr<TInstantObject>>
    ExecuteQuery(const QString& Command, const QVariantMap& Parameters, int MaxCount) override;
    // The SQL a query command becomes (with ? for every value).
    QString TranslateQuery(const QString& Command) const;

    // Takes back an object that a disconnect let go, as the stored object of its row, so that
    // storing it updates that row. False, and the object left as it is, when the row does not
    // exist or another object holds it.
    bool Reattach(TInstantObject* Object);
    // The objects of ClassName (or a descendant) that are loaded from this connector.
    std::vector<TInstantPtr<TInstantObject>> LoadedObjects(const QString& ClassName) const;

    // SQLite's quick check of the connected file's pages; raises EInstantDamagedDatabase with
    // what it found when they are damaged.
    void CheckIntegrity();

    // Plain SQL with bound values; the number of rows the statement affected. A damaged file
    // raises EInstantDamagedDatabase here and in every other read or write.
    int ExecSQL(const QString& Sql, const QVariantList& Values = {});
    // The first column of the first row a query with bound values gives; invalid for none.
    QVariant SelectValue(const QString& Sql, const QVariantList& Values = {});
    // Every row a query with bound values gives, each as the values of its columns in order.
    std::vector<QVariantList> SelectRows(const QString& Sql, const QVariantList& Values = {});

    void SetLogSql(bool Log) { FLogSql = Log; }
    bool LogSql() const { return FLogSql; }
    // Adds "[yyyy/mm/dd hh:nn:ss] " and Text to the log when logging is on.
    void AddLogEntry(const QString& Text);
    const QStringList& Log() const { return FLog; }
    void ClearLog() { FLog.clear(); }

protected:
    void ObjectDetached(TInstantObject* Object) override;

private:
    // A statement prepared on first use and kept while connected.
    struct TKeptStatement
    {
        QString Sql;
        std::unique_ptr<TInstantSQLiteStatement> Statement;
    };
    // A query's statement, kept by its SQL while connected; one in use (a query run while
    // another of the same SQL steps) is not shared.
    struct TKeptQuery
    {
        std::unique_ptr<TInstantSQLiteStatement> Statement;
        bool InUse = false;
    };
    class TQueryLease;
    // What an attribute's columns held in the rows read before, so that a row like the one
    // before is read without decoding its names again.
    struct TColumnMemo
    {
        // Shared by the readers of the parts, which are written alike.
        TInstantSymbolMemo Parts;
        // A reference's class column: the shared name of the text it held last.
        const QString& ClassName(QByteArrayView Utf8);
        QByteArray ClassUtf8;
        QString LastClassName;
    };
    // A stored class's table and the statements over it.
    struct TTable
    {
        TInstantTableSchema Schema;
        TKeptStatement SelectById;
        TKeptStatement Insert;
        TKeptStatement Update;
        TKeptStatement Delete;
        // Per attribute, what its columns held in the rows read before.
        std::unique_ptr<TColumnMemo[]> Memos;
        // The texts of the rows and their parts read before.
        TInstantTextMemo Texts;
        ~TTable();
    };
    class TTransactionScope;

    void Open(bool Create);
    void RegisterTextFunctions();
    void AwaitReadable();
    void UseReadSettings();
    void AddMissingTablesAndColumns();
    void CheckModelTables();
    static int StatementProgress(void* Connector);
    void RequireConnected() const;
    void RequireWritable() const;
    void RequireTransactionIntact() const;
    TInstantSQLiteStatement& Prepared(TKeptStatement& Kept);
    // Steps the statement to its end; raises its error.
    void Run(TInstantSQLiteStatement& Statement);
    // The next row of a statement: false at the end; raises its error.
    bool Next(TInstantSQLiteStatement& Statement);
    [[noreturn]] void RaiseSqlError(int Result, const QString& Sql);
    void NoteLostTransaction();
    void RestoreTransactionObjects();
    TTable& TableOf(const TInstantClassMetadata& Class);
    // The tables of Class and of the classes under it that the model stores, in the registry's
    // order.
    const std::vector<TTable*>& TablesUnder(const TInstantClassMetadata& Class);
    // The translation of a command, kept by command and maximum count while connected.
    const TInstantTranslatedQuery& Translation(const QString& Command, const QVariantMap& Parameters,
                                               int MaxCount);
    // Forgets the tables, their statements and what was derived from them.
    void ClearTables();
    void ForgetWhatTheRegistryChanged();
    TTable* FindTable(const QString& ClassName);
    static TInstantIdentityMap::TRow RowOf(const TTable& Table, const QString& Id);

    // The object of the query's current row: the loaded one, else one made of the row. Unloaded
    // says that the caller found the row's id loaded by no object.
    TInstantPtr<TInstantObject> Materialize(TTable& Table, TInstantSQLiteStatement& Query,
                                            bool Unloaded = false);
    // Reads the rows of Ids from Table, adding each object to Objects and dropping its id from
    // Ids; every id is one not loaded yet.
    void MaterializeRows(TTable& Table, QStringList& Ids, std::vector<TInstantPtr<TInstantObject>>& Objects);
    void LoadColumns(TInstantObject* Object, TTable& Table, TInstantSQLiteStatement& Query);
    void BindRow(TInstantSQLiteStatement& Statement, TInstantObject* Object, TTable& Table);
    void WriteRow(TInstantObject* Object, TInstantIdentityMap::TEntry& Entry, TTable& Table);
    void StoreReferencedObjects(TInstantObject* Object);

    QString FDatabaseName;
    bool FReadOnly;
    bool FLogSql = false;
    bool FAddMissingSchema = false;
    bool FPrivateFile = false;
    QStringList FLog;
    int FTransactionDepth = 0;
    // SQLite ended the open transaction by itself; it waits for the caller's rollback or commit.
    bool FTransactionLost = false;
    sqlite3* FHandle = nullptr;
    int FStatementTimeLimit = 0;
    std::function<bool()> FCancel;
    QElapsedTimer FStatementClock;
    // Why the progress handler stopped the running statement.
    QString FStopReason;
    bool FModelSet = false;
    std::vector<const TInstantClassMetadata*> FModel;
    std::vector<std::unique_ptr<TTable>> FTables;
    QHash<const TInstantClassMetadata*, std::vector<TTable*>> FTablesUnder;
    // The classes registered when TablesUnder and Translation last looked: a class registered
    // since may add a table under a class.
    size_t FRegisteredClasses = 0;
    std::map<std::pair<QString, int>, TInstantTranslatedQuery> FTranslations;
    std::map<QString, TKeptQuery> FQueries;
    TInstantIdentityMap FIdentity;
    TInstantSqlDialect FDialect;
};
