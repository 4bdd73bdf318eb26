// Pricing the articles of 20,000 lines against a catalogue of 100,000 products (the demo
// catalogue scaled up), cold and warm, beside a raw sqlite3 loop that makes the same lookups with
// prepared statements (warm, it answers them from the rows it read and kept: what a warm pass of
// the objects need not read again); and deleting a supplier's 100,000 own prices beside a raw
// batched delete of the same rows. A figure is refused when the two sides' results differ.
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/data/ScaledCatalogue.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/PricingTerms.h"
#include "catalogue/CatalogueFolder.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/persistence/InstantTextCompare.h"
#include "support/BenchMemory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using namespace CatalogueBenchFolder;

constexpr int LineCount = 20000;
constexpr int PricingCount = 100000;

// What a line's article is priced from, read once through the objects (not timed) so that the
// raw loop knows what the stored blobs hold.
struct TLinePlan
{
    QString ProductId;
    QString SupplierId;
    QString DiscountCode;
    double PackagePrice = 0;
    double PackageQuantity = 1;
    double Taxes = 0;
};

const std::vector<TLinePlan>& Plans()
{
    static const std::vector<TLinePlan> Result = [] {
        std::vector<QString> Ids;
        {
            TRawDatabase Catalogue(Folder().CatalogueFile());
            sqlite3_stmt* Select = Catalogue.Prepare("SELECT Id FROM Product ORDER BY Id");
            while (sqlite3_step(Select) == SQLITE_ROW)
                Ids.push_back(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Select, 0))));
        }
        StartState();
        std::vector<TLinePlan> Lines;
        const size_t Step = Ids.size() / LineCount;
        TInstantConnector* Catalogue = GlobalObjects().GetPublicDataContext().Connector();
        for (size_t I = 0; Lines.size() < size_t(LineCount) && I < Ids.size(); I += Step ? Step : 1) {
            const auto Product = InstantCast<TProduct>(Catalogue->RetrieveObject(u"TProduct"_s, Ids[I]));
            TArticle* Article = Product ? Product->GetCurrentArticle() : nullptr;
            if (!Article)
                continue;
            Lines.push_back({Product->Id(), Article->Supplier()->Id(), Article->DiscountCode(),
                             Article->PackagePrice(), Article->EffectivePackageQuantity(),
                             Product->GetArticleTaxValue()});
        }
        ReleaseGlobalObjects();
        return Lines;
    }();
    return Result;
}

// The net prices of every line's article through the objects; the products stay held by
// Held, as lines hold their subjects.
double PriceThroughObjects(std::vector<TInstantPtr<TProduct>>& Held)
{
    TInstantConnector* Catalogue = GlobalObjects().GetPublicDataContext().Connector();
    const bool Load = Held.empty();
    double Total = 0;
    for (size_t I = 0; I < Plans().size(); ++I) {
        if (Load)
            Held.push_back(
                InstantCast<TProduct>(Catalogue->RetrieveObject(u"TProduct"_s, Plans()[I].ProductId)));
        Total += Held[I]->GetCurrentArticle()->NetPrice();
    }
    return Total;
}

// The same lookups with prepared statements: the product's row, the user's own price, and the
// discount group of the longest prefix of the code (else "000000"). A pricer that holds keeps
// every row it read and answers the same lookup again from memory.
class TRawPricer
{
public:
    explicit TRawPricer(bool Hold)
        : FHold(Hold)
        , FCatalogue(Folder().CatalogueFile())
        , FUser(Folder().UserFile())
        , FProduct(FCatalogue.Prepare("SELECT Articles, Taxes FROM Product WHERE Id = ?"))
        , FPricing(
              FUser.Prepare("SELECT ListPrice, NetPrice, DiscountRate FROM ArticlePricing WHERE Id = ?"))
        , FGroup(FUser.Prepare("SELECT Discount FROM DiscountGroup WHERE Id = ?"))
    {
    }

    double Price()
    {
        double Total = 0;
        for (const TLinePlan& Line : Plans()) {
            if (!Lookup(FCatalogue, FProduct, Line.ProductId).Found)
                throw std::runtime_error("product missing");
            const double Unit = Line.PackagePrice / Line.PackageQuantity;
            double Net = Unit;
            if (const TRow Own = Lookup(FUser, FPricing, Line.SupplierId + u'-' + Line.ProductId);
                Own.Found) {
                TPricingTerms Terms;
                Terms.ListPrice = Own.Values[0];
                Terms.NetPrice = Own.Values[1];
                Terms.DiscountRate = Own.Values[2];
                Terms.HasArticle = true;
                Terms.ArticlePackagePrice = Line.PackagePrice;
                Terms.ArticlePackageQuantity = Line.PackageQuantity;
                if (Terms.NetPrice == 0 && Terms.DiscountRate == 0) {
                    Terms.HasDiscountGroup = true;
                    Terms.GroupDiscount = GroupDiscount(Line);
                }
                Net = Terms.NetPriceFor(Unit);
            } else {
                Net = (1 - GroupDiscount(Line) / 100) * Unit;
            }
            Total += Net + Line.Taxes;
        }
        return Total;
    }

private:
    // What one lookup answered: whether the row is there and its number columns.
    struct TRow
    {
        bool Found = false;
        std::array<double, 3> Values{};
    };

    TRow Lookup(TRawDatabase& Database, sqlite3_stmt* Statement, const QString& Key)
    {
        QHash<QString, TRow>* Held = FHold ? &FHeld[Statement] : nullptr;
        if (Held)
            if (const auto Found = Held->constFind(Key); Found != Held->cend())
                return *Found;
        TRow Row;
        Row.Found = Database.Find(Statement, Key);
        if (Row.Found && Statement == FProduct) {
            benchmark::DoNotOptimize(sqlite3_column_blob(Statement, 0));
            benchmark::DoNotOptimize(sqlite3_column_blob(Statement, 1));
        } else if (Row.Found) {
            for (int Column = 0; Column < sqlite3_column_count(Statement); ++Column)
                Row.Values[size_t(Column)] = sqlite3_column_double(Statement, Column);
        }
        if (Held)
            Held->insert(Key, Row);
        return Row;
    }

    double GroupDiscount(const TLinePlan& Line)
    {
        for (qsizetype Length = Line.DiscountCode.size(); Length >= 1; --Length)
            if (const TRow Group =
                    Lookup(FUser, FGroup, Line.SupplierId + u'-' + Line.DiscountCode.first(Length));
                Group.Found)
                return Group.Values[0];
        return Lookup(FUser, FGroup, Line.SupplierId + u"-000000"_s).Values[0];
    }

    bool FHold;
    TRawDatabase FCatalogue;
    TRawDatabase FUser;
    sqlite3_stmt* FProduct;
    sqlite3_stmt* FPricing;
    sqlite3_stmt* FGroup;
    QHash<const sqlite3_stmt*, QHash<QString, TRow>> FHeld;
};

bool SameTotal(double A, double B)
{
    return std::abs(A - B) <= 1e-9 * std::max(std::abs(A), std::abs(B));
}

// Cold: a new state and new connections each time, nothing loaded; warm: the products held
// from the pass before, and the raw side's rows held from its pass before.
void PriceLines(benchmark::State& State, bool Warm)
{
    Plans();
    double Mine = 0, Raw = 0;
    int Iterations = 0;
    std::vector<TInstantPtr<TProduct>> Held;
    std::unique_ptr<TRawPricer> Pricer;
    if (Warm) {
        StartState();
        PriceThroughObjects(Held);
        Pricer = std::make_unique<TRawPricer>(true);
        Pricer->Price();
    }
    for (auto _ : State) {
        if (!Warm) {
            // The raw side's statements of the last pass hold read locks that the new state's
            // start-up writes would wait for.
            Held.clear();
            Pricer.reset();
            StartState();
        }
        auto Start = std::chrono::steady_clock::now();
        const double Objects = PriceThroughObjects(Held);
        const double ObjectSeconds = Seconds(Start);
        Start = std::chrono::steady_clock::now();
        if (!Warm)
            Pricer = std::make_unique<TRawPricer>(false);
        const double Plain = Pricer->Price();
        const double RawSeconds = Seconds(Start);
        if (!SameTotal(Objects, Plain)) {
            State.SkipWithError("the objects' net prices differ from the raw loop's");
            break;
        }
        State.SetIterationTime(ObjectSeconds);
        Mine += ObjectSeconds;
        Raw += RawSeconds;
        ++Iterations;
    }
    Held.clear();
    Pricer.reset();
    ReleaseGlobalObjects();
    if (Iterations == 0)
        return;
    State.counters["lines"] = double(Plans().size());
    State.counters["raw_ms"] = Raw * 1000 / Iterations;
    State.counters["ratio_to_raw"] = Mine / Raw;
}

void BM_PriceLinesCold(benchmark::State& State)
{
    PriceLines(State, false);
}
void BM_PriceLinesWarm(benchmark::State& State)
{
    PriceLines(State, true);
}

int CountPricings(TRawDatabase& User, const QString& Supplier)
{
    sqlite3_stmt* Count = User.Prepare("SELECT COUNT(*) FROM ArticlePricing WHERE SupplierId = ?");
    User.Find(Count, Supplier);
    return sqlite3_column_int(Count, 0);
}

double RawDelete(TRawDatabase& User, const QString& Supplier)
{
    const auto Start = std::chrono::steady_clock::now();
    sqlite3_stmt* Delete =
        User.Prepare("DELETE FROM ArticlePricing WHERE Id IN (SELECT Id FROM ArticlePricing "
                     "WHERE SupplierId = ? ORDER BY Id LIMIT 5000)");
    do {
        User.Exec("BEGIN");
        User.Find(Delete, Supplier);
        User.Exec("COMMIT");
    } while (User.Changes() > 0);
    return Seconds(Start);
}

void BM_DeleteSupplierPricings(benchmark::State& State)
{
    Folder();
    StartState();
    const QString Supplier = u"0000001"_s;
    double Mine = 0, Raw = 0, Heap = 0;
    int Iterations = 0;
    for (auto _ : State) {
        {
            TRawDatabase User(Folder().UserFile());
            InsertPricings(User, Supplier, PricingCount);
        }
        TInstantPtr<TSupplier> Owner = GlobalObjects().FindSupplier(Supplier);
        if (!Owner) {
            State.SkipWithError("the supplier is not in the user database");
            break;
        }
        const BenchMemory::TGrowth Growth;
        auto Start = std::chrono::steady_clock::now();
        Owner->DeleteArticlePricings();
        const double ObjectSeconds = Seconds(Start);
        Heap = std::max(Heap, Growth.Heap());
        TRawDatabase User(Folder().UserFile());
        const int Left = CountPricings(User, Supplier);
        InsertPricings(User, Supplier, PricingCount);
        const double RawSeconds = RawDelete(User, Supplier);
        if (Left != 0 || CountPricings(User, Supplier) != 0) {
            State.SkipWithError("own prices are left after a delete");
            break;
        }
        State.SetIterationTime(ObjectSeconds);
        Mine += ObjectSeconds;
        Raw += RawSeconds;
        ++Iterations;
    }
    ReleaseGlobalObjects();
    if (Iterations == 0)
        return;
    State.counters["rows"] = PricingCount;
    State.counters["raw_ms"] = Raw * 1000 / Iterations;
    State.counters["ratio_to_raw"] = Mine / Raw;
    State.counters["heap_growth_bytes"] = Heap;
}

} // namespace

BENCHMARK(BM_PriceLinesCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PriceLinesWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteSupplierPricings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
