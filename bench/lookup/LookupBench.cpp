// 1,000 typed numbers of mixed kinds (product numbers, short numbers, labour numbers and
// aliases where the catalogue has them, assembly numbers, unknown numbers) looked up with
// FindSubject on a catalogue of 100,000 products, beside a raw sqlite3 loop that runs the same
// indexed queries (prepared once) for the same numbers, in the same order, and reads every
// column of every row they find. Both loops run in the same iteration; the figure carries the
// lookups' ratio to the raw loop and refuses to report when the two find different subjects.
// QUORVA_LOOKUP_CATALOGUE may name a catalogue built by Quorva.Catalogue; else one is built.
#include "Common/Model/catalogue/SubjectErrors.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/DBProfile.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantQuery.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantTextCompare.h"
#include "support/BenchCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int Products = 100000;
constexpr int Lookups = 1000;

void Check(int Result, sqlite3* Database)
{
    if (Result != SQLITE_OK && Result != SQLITE_DONE && Result != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(Database));
}

int Collate(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareUtf8(static_cast<const char*>(Text1), Length1, static_cast<const char*>(Text2),
                              Length2);
}

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// A raw connection to the catalogue with the program's collation, and its prepared statements.
class TRawCatalogue
{
public:
    explicit TRawCatalogue(const QString& File)
    {
        Check(sqlite3_open_v2(QFile::encodeName(File).constData(), &FDatabase,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
              FDatabase);
        Check(sqlite3_create_collation(FDatabase, TInstantSqlDialect().Collation.toUtf8().constData(),
                                       SQLITE_UTF8, nullptr, &Collate),
              FDatabase);
    }
    ~TRawCatalogue()
    {
        for (auto& [Sql, Statement] : FStatements)
            sqlite3_finalize(Statement);
        sqlite3_close(FDatabase);
    }
    TRawCatalogue(const TRawCatalogue&) = delete;
    TRawCatalogue& operator=(const TRawCatalogue&) = delete;

    sqlite3_stmt* Prepared(const QString& Sql)
    {
        sqlite3_stmt*& Statement = FStatements[Sql];
        if (!Statement)
            Check(sqlite3_prepare_v2(FDatabase, Sql.toUtf8().constData(), -1, &Statement, nullptr),
                  FDatabase);
        return Statement;
    }
    // The first column of every row of Sql.
    QStringList Column(const QString& Sql)
    {
        sqlite3_stmt* Statement = Prepared(Sql);
        QStringList Values;
        while (sqlite3_step(Statement) == SQLITE_ROW)
            Values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, 0)));
        sqlite3_reset(Statement);
        return Values;
    }
    sqlite3* Database() const { return FDatabase; }

private:
    sqlite3* FDatabase = nullptr;
    std::map<QString, sqlite3_stmt*> FStatements;
};

void BindText(sqlite3_stmt* Statement, int Index, const QString& Text)
{
    const QByteArray Utf8 = Text.toUtf8();
    sqlite3_bind_text(Statement, Index, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT);
}

// The lookup's decisions over the same queries as the storage runs them: the compound query of
// (Class, Id) rows, then each row whole from its class's table by Id.
class TRawLookup
{
public:
    explicit TRawLookup(TRawCatalogue& Raw)
        : FRaw(Raw)
    {
        const TInstantQueryTranslator Translator(*GlobalObjects().GetPublicDataContext().Connector());
        const auto Sql = [&](const QString& Class, const QString& Attribute) {
            return Translator
                .Translate(u"SELECT * FROM ANY %1 WHERE %2 = :Value"_s.arg(Class, Attribute),
                           {{u"Value"_s, QString()}}, 0, true)
                .Sql;
        };
        FShortNumber = Sql(u"TProduct"_s, u"ShortNumber"_s);
        FNumber = Sql(u"TElement"_s, u"Id"_s);
        FAlias = Sql(u"TElement"_s, u"Alias"_s);
    }

    // The Id of the subject (an assembly's element) found, "*" for several, '' for none.
    QString Find(const QString& Number)
    {
        QStringList Found = Subjects(Number);
        if (Found.size() > 1)
            return u"*"_s;
        if (Found.size() == 1)
            return Found.front();
        const QString Code = Number.right(2);
        const auto IsDigit = [](QChar C) {
            return C >= u'0' && C <= u'9';
        };
        if (Number.size() <= 2 || !IsDigit(Code[0]) || !IsDigit(Code[1]) ||
            Rows(u"TAssemblyType"_s, Code) == 0)
            return QString();
        Found = Subjects(Number.chopped(2));
        return Found.size() == 1 ? Found.front() : Found.isEmpty() ? QString() : u"*"_s;
    }

private:
    QStringList Subjects(const QString& Number)
    {
        QStringList Found;
        if (IsShortNumberText(Number) && Query(FShortNumber, Number, Found))
            return Found;
        if (!Query(FNumber, Number, Found))
            Query(FAlias, Number, Found);
        return Found;
    }
    bool Query(const QString& Sql, const QString& Value, QStringList& Found)
    {
        sqlite3_stmt* Statement = FRaw.Prepared(Sql);
        // The condition stands once for each table of the compound query.
        for (int Index = 1, Count = sqlite3_bind_parameter_count(Statement); Index <= Count; ++Index)
            BindText(Statement, Index, Value);
        std::vector<std::pair<QString, QString>> Keys;
        while (sqlite3_step(Statement) == SQLITE_ROW)
            Keys.emplace_back(Text(Statement, 0), Text(Statement, 1));
        sqlite3_reset(Statement);
        for (const auto& [Class, Id] : Keys)
            if (Rows(Class, Id) > 0)
                Found << Id;
        return !Keys.empty();
    }
    // Reads the row of Id from Class's table (or a descendant's) whole.
    int Rows(const QString& Class, const QString& Id)
    {
        const TInstantClassMetadata& Metadata = TInstantModel::Instance().ClassByName(Class);
        sqlite3_stmt* Statement = FRaw.Prepared(
            u"SELECT * FROM %1 WHERE \"Id\" = ?"_s.arg(TInstantSqlDialect::Quote(Metadata.StorageName())));
        BindText(Statement, 1, Id);
        int Count = 0;
        while (sqlite3_step(Statement) == SQLITE_ROW) {
            ++Count;
            for (int Column = 0, Columns = sqlite3_column_count(Statement); Column < Columns; ++Column)
                benchmark::DoNotOptimize(sqlite3_column_blob(Statement, Column));
        }
        sqlite3_reset(Statement);
        return Count;
    }
    static QString Text(sqlite3_stmt* Statement, int Column)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column)));
    }

    TRawCatalogue& FRaw;
    QString FShortNumber, FNumber, FAlias;
};

// The same answer from the program's lookup.
QString Find(const QString& Number)
{
    try {
        TInstantPtr<TElement> Element;
        const TInstantPtr<TSubject> Found = FindSubject(Number, nullptr, Element);
        return Element ? Element->Id() : Found ? Found->Id() : QString();
    } catch (const EAssemblyNotFound& Error) {
        return Error.Element()->Id();
    } catch (const ESubjectAmbiguous&) {
        return u"*"_s;
    } catch (const ESubjectNotFound&) {
        return QString();
    }
}

// Every Step-th value of a list, Count of them (repeating when the list is short).
QStringList Spread(const QStringList& Values, int Count)
{
    QStringList Picked;
    if (Values.isEmpty())
        return Picked;
    const qsizetype Step = std::max<qsizetype>(1, Values.size() / Count);
    for (int I = 0; I < Count; ++I)
        Picked << Values[(I * Step) % Values.size()];
    return Picked;
}

// Mixed kinds, interleaved: product numbers, short numbers, labour numbers and aliases (product
// numbers where the catalogue has none), assembly numbers and unknown numbers.
QStringList Numbers(TRawCatalogue& Raw)
{
    const QStringList ProductIds = Raw.Column(u"SELECT Id FROM Product ORDER BY Id"_s);
    QStringList Labour = Raw.Column(u"SELECT Id FROM Labour ORDER BY Id"_s);
    QStringList Aliases = Raw.Column(u"SELECT Alias FROM Product WHERE Alias <> '' ORDER BY Id"_s);
    const QStringList Codes = Raw.Column(u"SELECT Id FROM AssemblyType ORDER BY Id"_s);
    if (Labour.isEmpty())
        Labour = ProductIds;
    if (Aliases.isEmpty())
        Aliases = ProductIds;
    QStringList Assemblies;
    for (const QString& Id : Spread(ProductIds, Lookups / 10))
        Assemblies << Id + (Codes.isEmpty() ? u"00"_s : Codes[Assemblies.size() % Codes.size()]);
    QStringList Unknown;
    for (int I = 0; I < Lookups / 10; ++I)
        Unknown << u"99%1X"_s.arg(I, 11, 10, QChar(u'0'));
    QStringList ShortNumbers;
    for (const QString& Id : Spread(ProductIds, Lookups * 3 / 10))
        ShortNumbers << Id.mid(7, 6);
    const QList<QStringList> Kinds{
        Spread(ProductIds, Lookups * 3 / 10), ShortNumbers, Spread(Labour, Lookups / 10),
        Spread(Aliases, Lookups / 10),        Assemblies,   Unknown};
    QStringList Mixed;
    for (int I = 0; Mixed.size() < Lookups; ++I)
        for (const QStringList& Kind : Kinds)
            if (I < Kind.size() && Mixed.size() < Lookups)
                Mixed << Kind[I];
    return Mixed;
}

void BM_SubjectLookups(benchmark::State& State)
{
    // The settings of the run stay apart from the user's own.
    static QTemporaryDir Settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Settings.path()));
    RegisterModelClasses();
    const QString File = BenchCatalogue::File(QStringLiteral(DEMO_DATA_DIR), Products);
    GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath = File;
    GlobalObjects().GetPublicDataContext().Connect();
    TRawCatalogue Raw(File);
    TRawLookup RawLookup(Raw);
    const QStringList Typed = Numbers(Raw);

    double LookupSeconds = 0;
    double RawSeconds = 0;
    qsizetype Found = 0;
    for (auto _ : State) {
        QStringList Expected, Answers;
        auto Start = std::chrono::steady_clock::now();
        for (const QString& Number : Typed)
            Expected << RawLookup.Find(Number);
        RawSeconds += Seconds(Start);
        Start = std::chrono::steady_clock::now();
        for (const QString& Number : Typed)
            Answers << Find(Number);
        const double Elapsed = Seconds(Start);
        LookupSeconds += Elapsed;
        State.SetIterationTime(Elapsed);
        if (Answers != Expected) {
            State.SkipWithError("the lookups found other subjects than the raw queries");
            return;
        }
        Found = Answers.size() - Answers.count(QString());
    }
    State.counters["lookups"] = Lookups;
    State.counters["found"] = double(Found);
    State.counters["raw_ms"] = RawSeconds * 1000 / double(State.iterations());
    State.counters["ratio_to_raw"] = LookupSeconds / RawSeconds;
    GlobalObjects().GetPublicDataContext().Disconnect();
}
BENCHMARK(BM_SubjectLookups)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace
