// Replacing a supplier's agreement of 100,000 article pricings with a file of 100,000 rows, as
// an article-price CSV and as a fixed-format discount file of '2' and '3' records, each beside a
// raw SQLite loop that deletes the same rows and parse-inserts the same ids and values with one
// prepared statement in one transaction. A run whose rows differ from the raw loop's refuses to
// report; the heap growth of the import is reported beside the time. The same price list written
// with decimal points, which the Danish locale rejects and which the import reads twice (once to
// decide how the file writes its numbers), is imported beside a copy of the import that reads
// the decimal-comma list once, knowing its numbers, and must store the same rows.
#include "import/ImportBenchWorld.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/suppliers/Contacts.h"
#include "exchange/import/DiscountCsvImport.h"
#include "exchange/import/DiscountFileImporters.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/BenchMemory.h"

#include <QFile>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;
const QString SupplierId = u"1100017"_s;

void Check(int Result, sqlite3* Database)
{
    if (Result != SQLITE_OK && Result != SQLITE_DONE && Result != SQLITE_ROW)
        qFatal("sqlite: %s", sqlite3_errmsg(Database));
}

void Write(const QString& Name, const QByteArray& Bytes)
{
    QFile File(Name);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
        qFatal("cannot write the benchmark fixture");
}

QByteArray Ean(int I)
{
    return QByteArray::number(5700000000000LL + I);
}

// The two files and an empty user database with the supplier and its old agreement.
class TFixtures
{
public:
    static TFixtures& Get()
    {
        static TFixtures Fixtures;
        return Fixtures;
    }

    QString Folder(const QString& Name) const { return ImportBenchFolder().filePath(Name); }
    QString PricingCsv, PointCsv, FixedFile, Template;

private:
    TFixtures()
    {
        // The price files carry the decimal comma of the office's Danish regional settings, which
        // the importer reads them by; under the machine's C locale they would read as 0.
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        PricingCsv = Folder(u"prices.csv"_s);
        PointCsv = Folder(u"point-prices.csv"_s);
        FixedFile = Folder(u"prices.txt"_s);
        Template = Folder(u"template.prvdb"_s);
        QByteArray Csv = "EAN;Text;Unit;ProductDiscount;ListPrice;NetPrice\r\n";
        QByteArray Fixed = "000017" + QByteArray("4711").leftJustified(10) + QByteArray(12, '0') +
                           QByteArray::number(Rows).rightJustified(6, '0') +
                           QByteArray::number(2 * Rows + 1).rightJustified(7, '0') + "\r\n";
        for (int I = 0; I < Rows; ++I) {
            const QByteArray Cents = QByteArray::number(100 + I % 90000);
            Csv += Ean(I) + ";Kabel " + QByteArray::number(I % 97) + ";stk;" + QByteArray::number(I % 40) +
                   ";" + Cents + ",25;" + Cents + ",5\r\n";
            Fixed += "2" + Ean(I) + QByteArray::number(I % 40 * 100).rightJustified(5, '0') + "\r\n";
            Fixed += "3" + Ean(I) + QByteArray(Cents + "50").rightJustified(9, '0') + "\r\n";
        }
        Write(PricingCsv, Csv);
        // Only the decimal separators differ: no value of the list has a thousands separator.
        Write(PointCsv, QByteArray(Csv).replace(',', '.'));
        Write(FixedFile, Fixed);
        {
            TUserDataContext User(nullptr, Template, false);
            User.Connect();
            TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>(User.Connector());
            Supplier->SetId(SupplierId);
            Supplier->Store();
            User.Connector()->ExecSQL(
                u"WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < ? - 1) "
                "INSERT INTO ArticlePricing (Id, Class, SupplierClass, SupplierId, ProductId, NetPrice) "
                "SELECT ? || '-' || (5800000000000 + I), 'TArticlePricing', 'TSupplier', ?, 5800000000000 + "
                "I, 1 "
                "FROM N"_s,
                {Rows, SupplierId, SupplierId});
        }
    }
};

struct TValues
{
    QByteArray Text, Unit;
    double Discount = 0, ListPrice = 0, NetPrice = 0;
};

// The Danish settings' reading of the fixture's numbers, which have no thousands points.
double Number(QByteArray Text)
{
    Text.replace(',', '.');
    bool Ok = false;
    const double Value = Text.toDouble(&Ok);
    return Ok ? Value : 0;
}

// The program's text collation for the raw connection. The fixture's keys are digits and ASCII
// letters, which it orders as a comparison that folds ASCII case does: the indexes stay sound.
int CompareAscii(void*, int LeftLength, const void* Left, int RightLength, const void* Right)
{
    return qstrnicmp(static_cast<const char*>(Left), qsizetype(LeftLength), static_cast<const char*>(Right),
                     qsizetype(RightLength));
}

void AddCollations(sqlite3* Db)
{
    for (const char* Name : {"QUORVA_DANISH", "QUORVA_NOCASE"})
        Check(sqlite3_create_collation(Db, Name, SQLITE_UTF8, nullptr, CompareAscii), Db);
}

// The raw loop: one transaction, both deletes, each line parsed and inserted by one prepared
// statement; the fixed file's '2' and '3' records of a product meet in one row (UPSERT).
double RawReplace(const QString& Database, const QString& File, bool Fixed)
{
    const auto Start = std::chrono::steady_clock::now();
    sqlite3* Db = nullptr;
    Check(sqlite3_open(QFile::encodeName(Database).constData(), &Db), Db);
    AddCollations(Db);
    Check(sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr), Db);
    const QByteArray Supplier = SupplierId.toUtf8();
    for (const char* Sql : {"DELETE FROM DiscountGroup WHERE SupplierId = ?",
                            "DELETE FROM ArticlePricing WHERE SupplierId = ?",
                            "UPDATE Supplier SET IsCustomized = 1 WHERE Id = ?"}) {
        sqlite3_stmt* Statement = nullptr;
        Check(sqlite3_prepare_v2(Db, Sql, -1, &Statement, nullptr), Db);
        sqlite3_bind_text(Statement, 1, Supplier.constData(), int(Supplier.size()), SQLITE_STATIC);
        Check(sqlite3_step(Statement), Db);
        sqlite3_finalize(Statement);
    }
    sqlite3_stmt* Insert = nullptr;
    Check(sqlite3_prepare_v2(
              Db,
              "INSERT INTO ArticlePricing (Id, Class, SupplierClass, SupplierId, ProductId, Text, UnitName, "
              "DiscountRate, ListPrice, NetPrice) VALUES (?, 'TArticlePricing', 'TSupplier', ?, ?, ?, ?, ?, "
              "?, ?) "
              "ON CONFLICT(Id) DO UPDATE SET DiscountRate = CASE WHEN excluded.DiscountRate <> 0 THEN "
              "excluded.DiscountRate ELSE DiscountRate END, NetPrice = CASE WHEN excluded.NetPrice <> 0 "
              "THEN excluded.NetPrice ELSE NetPrice END",
              -1, &Insert, nullptr),
          Db);
    QFile Input(File);
    Input.open(QIODevice::ReadOnly);
    if (!Fixed)
        Input.readLine();
    while (!Input.atEnd()) {
        QByteArray Line = Input.readLine();
        Line.chop(2);
        QByteArray ProductId;
        TValues Values;
        if (Fixed) {
            if (Line.startsWith('0'))
                continue;
            ProductId = Line.mid(1, 13);
            if (Line.startsWith('2'))
                Values.Discount = Line.mid(14, 5).toInt() / 100.0;
            else
                Values.NetPrice = Line.mid(14, 9).toLongLong() / 100.0;
        } else {
            const QList<QByteArray> Fields = Line.split(';');
            ProductId = Fields[0];
            Values = {Fields[1], Fields[2], Number(Fields[3]), Number(Fields[4]), Number(Fields[5])};
        }
        const QByteArray Id = Supplier + '-' + ProductId;
        sqlite3_bind_text(Insert, 1, Id.constData(), int(Id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(Insert, 2, Supplier.constData(), int(Supplier.size()), SQLITE_STATIC);
        sqlite3_bind_text(Insert, 3, ProductId.constData(), int(ProductId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(Insert, 4, Values.Text.constData(), int(Values.Text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(Insert, 5, Values.Unit.constData(), int(Values.Unit.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(Insert, 6, Values.Discount);
        sqlite3_bind_double(Insert, 7, Values.ListPrice);
        sqlite3_bind_double(Insert, 8, Values.NetPrice);
        Check(sqlite3_step(Insert), Db);
        sqlite3_reset(Insert);
    }
    sqlite3_finalize(Insert);
    Check(sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr), Db);
    sqlite3_close(Db);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The values the import sets, for every pricing of the database in Id order.
quint64 HashPricings(const QString& Database)
{
    sqlite3* Db = nullptr;
    Check(sqlite3_open_v2(QFile::encodeName(Database).constData(), &Db, SQLITE_OPEN_READONLY, nullptr), Db);
    AddCollations(Db);
    sqlite3_stmt* Select = nullptr;
    Check(sqlite3_prepare_v2(Db,
                             "SELECT Id, SupplierId, ProductId, COALESCE(Text, ''), COALESCE(UnitName, ''), "
                             "COALESCE(DiscountRate, 0), COALESCE(ListPrice, 0), COALESCE(NetPrice, 0) "
                             "FROM ArticlePricing ORDER BY Id",
                             -1, &Select, nullptr),
          Db);
    quint64 Hash = 14695981039346656037ull;
    while (sqlite3_step(Select) == SQLITE_ROW) {
        for (int Column = 0; Column < sqlite3_column_count(Select); ++Column) {
            const QByteArray Text =
                Column >= 5 ? QByteArray::number(sqlite3_column_double(Select, Column), 'g', 15)
                            : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(Select, Column)));
            for (const char C : Text)
                Hash = (Hash ^ quint64(quint8(C))) * 1099511628211ull;
            Hash = (Hash ^ 0xff) * 1099511628211ull;
        }
    }
    sqlite3_finalize(Select);
    sqlite3_close(Db);
    return Hash;
}

// The price-file import of a file known to write the locale's decimal comma: it reads the file
// once, with no first reading to decide how the file writes its numbers.
class TOneReadingImporter : public TArticlePricingCsvImporter
{
public:
    using TArticlePricingCsvImporter::TArticlePricingCsvImporter;

protected:
    void DecideNumbers(TSupplierCsvReader&, TSupplierNumbers&) override {}
};

std::unique_ptr<TDataImporter> OneReadingImporter(const QString& File, TSupplier* Supplier)
{
    return CreateImporter<TOneReadingImporter>(File, Supplier);
}

template <class TCreate = decltype(&CreateDiscountFileImporter)>
double Import(const QString& Database, const QString& File, double& HeapGrowth,
              TCreate Create = &CreateDiscountFileImporter)
{
    TUserDataContext User(nullptr, Database, false);
    User.Connect();
    TInstantPtr<TSupplier> Supplier = User.FindSupplier(SupplierId);
    const BenchMemory::TGrowth Growth;
    const auto Start = std::chrono::steady_clock::now();
    Create(File, Supplier.get())->Execute();
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    HeapGrowth = Growth.Heap();
    return Seconds;
}

// The import of File beside Baseline, each into a copy of the template; the order alternates,
// so that neither side pays for the other. Baseline's time is reported as <Name>_ms and the
// import's as ratio_to_<Name>; a run whose rows differ from the baseline's refuses to report.
template <class TBaseline>
void Beside(benchmark::State& State, const QString& File, const std::string& Name, TBaseline Baseline)
{
    TFixtures& Fixtures = TFixtures::Get();
    double Mine = 0, Theirs = 0, Heap = 0;
    int Iteration = 0;
    for (auto _ : State) {
        const QString Ours = Fixtures.Folder(u"ours.prvdb"_s), Other = Fixtures.Folder(u"other.prvdb"_s);
        for (const QString& Database : {Ours, Other}) {
            QFile::remove(Database);
            QFile::copy(Fixtures.Template, Database);
        }
        const bool BaselineFirst = Iteration++ % 2 == 0;
        double BaselineSeconds = BaselineFirst ? Baseline(Other) : 0;
        double Growth = 0;
        const double Seconds = Import(Ours, File, Growth);
        if (!BaselineFirst)
            BaselineSeconds = Baseline(Other);
        State.SetIterationTime(Seconds);
        Mine += Seconds;
        Theirs += BaselineSeconds;
        Heap = std::max(Heap, Growth);
        if (HashPricings(Ours) != HashPricings(Other)) {
            State.SkipWithError(("the imported rows differ from the " + Name + " run's").c_str());
            return;
        }
    }
    State.counters[Name + "_ms"] = Theirs * 1000 / Iteration;
    State.counters["ratio_to_" + Name] = Mine / Theirs;
    State.counters["heap_growth_mb"] = Heap / 1e6;
}

void Replace(benchmark::State& State, bool Fixed)
{
    const TFixtures& Fixtures = TFixtures::Get();
    const QString File = Fixed ? Fixtures.FixedFile : Fixtures.PricingCsv;
    Beside(State, File, "raw", [&](const QString& Database) { return RawReplace(Database, File, Fixed); });
}

// The decimal-point list, which the import reads twice to decide how the file writes its
// numbers, beside the one-reading copy of the import over the decimal-comma list.
void BM_PointDecimalCsvBesideCommaCsv(benchmark::State& State)
{
    const TFixtures& Fixtures = TFixtures::Get();
    Beside(State, Fixtures.PointCsv, "one_reading", [&](const QString& Database) {
        double Growth = 0;
        return Import(Database, Fixtures.PricingCsv, Growth, &OneReadingImporter);
    });
}

void BM_PricingCsvBesideRawLoop(benchmark::State& State)
{
    Replace(State, false);
}

void BM_FixedFileBesideRawLoop(benchmark::State& State)
{
    Replace(State, true);
}

} // namespace

BENCHMARK(BM_PricingCsvBesideRawLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_PointDecimalCsvBesideCommaCsv)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_FixedFileBesideRawLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
