#pragma once

// The run's program folder over the demo catalogue scaled to 100,000 products, the application
// state over it, and raw sqlite3 connections to its files with the program's collations and
// LIKE, shared by the catalogue benchmarks.
#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/data/ScaledCatalogue.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantTextCompare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace CatalogueBenchFolder {

using namespace Qt::StringLiterals;

constexpr int ProductCount = 100000;

inline double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The program folder of the run: its ini names Data/Quorva.qdb, built once from the demo text
// scaled to ProductCount products, with the user database beside it.
class TBenchFolder
{
public:
    TBenchFolder()
    {
        RegisterModelClasses();
        QDir(FFolder.path()).mkpath(u"Data"_s);
        QFile Ini(FFolder.filePath(ExeBaseName() + u".ini"_s));
        if (!Ini.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the ini");
        Ini.write("[Connection]\r\nDatabasePath=.\\Data\\Quorva.qdb\r\nReadOnly=0\r\n");
        Ini.close();
        const QString Demo = QStringLiteral(DEMO_DATA_DIR);
        const TCatalogueSource Source = TCatalogueSource::Load(Demo + u"/catalogue"_s, Demo + u"/user"_s);
        QTemporaryDir Scratch;
        WriteScaledCatalogue(Source, ProductCount, Scratch.filePath(u"catalogue"_s),
                             Scratch.filePath(u"user"_s));
        BuildCatalogueDatabases(
            TCatalogueSource::Load(Scratch.filePath(u"catalogue"_s), Scratch.filePath(u"user"_s)),
            CatalogueFile(), UserFile());
    }
    QString Path() const { return FFolder.path(); }
    QString CatalogueFile() const { return FFolder.filePath(u"Data/Quorva.qdb"_s); }
    // Where the application state looks for it: beside the catalogue, under the program's name.
    QString UserFile() const { return FFolder.filePath(u"Data/"_s + ExeBaseName() + u".prvdb"_s); }

private:
    QTemporaryDir FFolder;
};

inline const TBenchFolder& Folder()
{
    static const TBenchFolder Built;
    return Built;
}

// A fresh application state over the folder, both databases connected.
inline void StartState()
{
    auto State = std::make_unique<TGlobalObjects>(Folder().Path());
    State->Initialize();
    InstallGlobalObjects(std::move(State));
}

inline QString ValueText(sqlite3_value* Value)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(Value)),
                             sqlite3_value_bytes(Value));
}

inline void Like(sqlite3_context* Context, int Count, sqlite3_value** Values)
{
    if (sqlite3_value_type(Values[0]) == SQLITE_NULL || sqlite3_value_type(Values[1]) == SQLITE_NULL) {
        sqlite3_result_null(Context);
        return;
    }
    const QChar Escape =
        Count == 3 && sqlite3_value_bytes(Values[2]) > 0 ? ValueText(Values[2]).front() : QChar();
    sqlite3_result_int(Context,
                       InstantLikeMatch(ValueText(Values[0]), ValueText(Values[1]), Escape) ? 1 : 0);
}

inline int Collate(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareUtf8(static_cast<const char*>(Text1), Length1, static_cast<const char*>(Text2),
                              Length2);
}

// A connection of its own, as the storage opens one, with the collations of the stored text.
class TRawDatabase
{
public:
    explicit TRawDatabase(const QString& File)
    {
        Check(sqlite3_open_v2(QFile::encodeName(File).constData(), &FHandle,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr));
        for (const QString& Name : {TInstantSqlDialect().Collation, TInstantSqlDialect::FoldedCollation()})
            Check(sqlite3_create_collation(FHandle, Name.toUtf8().constData(), SQLITE_UTF8, nullptr,
                                           &Collate));
    }
    ~TRawDatabase()
    {
        for (sqlite3_stmt* Statement : FStatements)
            sqlite3_finalize(Statement);
        sqlite3_close(FHandle);
    }
    TRawDatabase(const TRawDatabase&) = delete;
    TRawDatabase& operator=(const TRawDatabase&) = delete;

    sqlite3_stmt* Prepare(const char* Sql)
    {
        sqlite3_stmt* Statement = nullptr;
        Check(sqlite3_prepare_v2(FHandle, Sql, -1, &Statement, nullptr));
        FStatements.push_back(Statement);
        return Statement;
    }
    // The program's LIKE, which ignores case for every letter, as the storage registers it.
    void RegisterLike()
    {
        for (int Arguments : {2, 3})
            Check(sqlite3_create_function(FHandle, "like", Arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                          nullptr, &Like, nullptr, nullptr));
    }
    void Exec(const char* Sql) { Check(sqlite3_exec(FHandle, Sql, nullptr, nullptr, nullptr)); }
    // Steps Statement with Text bound first; whether it gave a row.
    bool Find(sqlite3_stmt* Statement, const QString& Text)
    {
        sqlite3_reset(Statement);
        const QByteArray Utf8 = Text.toUtf8();
        sqlite3_bind_text(Statement, 1, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT);
        const int Result = sqlite3_step(Statement);
        Check(Result);
        return Result == SQLITE_ROW;
    }
    int Changes() const { return sqlite3_changes(FHandle); }

private:
    void Check(int Result) const
    {
        if (Result != SQLITE_OK && Result != SQLITE_DONE && Result != SQLITE_ROW)
            throw std::runtime_error(sqlite3_errmsg(FHandle));
    }

    sqlite3* FHandle = nullptr;
    std::vector<sqlite3_stmt*> FStatements;
};

// Count own prices of the supplier, written straight into the user database.
inline void InsertPricings(TRawDatabase& User, const QString& Supplier, int Count)
{
    sqlite3_stmt* Insert = User.Prepare(
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?1) "
        "INSERT INTO ArticlePricing (Id, Class, SupplierClass, SupplierId, ProductId, NetPrice) "
        "SELECT ?2 || '-9' || I, 'TArticlePricing', 'TSupplier', ?2, '9' || I, 10 FROM N");
    sqlite3_bind_int(Insert, 1, Count);
    const QByteArray Id = Supplier.toUtf8();
    sqlite3_bind_text(Insert, 2, Id.constData(), int(Id.size()), SQLITE_TRANSIENT);
    User.Exec("BEGIN");
    sqlite3_step(Insert);
    User.Exec("COMMIT");
}

} // namespace CatalogueBenchFolder
