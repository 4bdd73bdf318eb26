// The catalogue search on the catalogue of 100,000 products: from the search command to the
// first screen's rows with their display texts (offscreen, nothing painted), beside the same
// reads through the sqlite3 C API on the same files with the program's collations and LIKE: the
// translated query with its values, then the shown rows whole (their articles and assemblies),
// and the user database's own prices and discount groups their shown prices use. A two-word
// keyword search (a LIKE scan of the keyword texts on both sides, which stops at the hundredth
// hit, and one over every keyword text) and a two-digit number search; without target, a status list of 1000
// and a supplier card with 50,000 own prices. A figure is refused when the two sides find different rows.
#include "catalogue/CatalogueFolder.h"

#include "ui/catalogue/ArticlePricingGrid.h"
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/SubjectTreeModel.h"
#include "ui/catalogue/SupplierEditForm.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantQuery.h"

#include <QCheckBox>
#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace CatalogueBenchFolder;

// The rows a first screen of the grid holds.
constexpr int ScreenRows = 25;
constexpr int CardPricings = 50000;

// What a shown product's price is read from (taken once through the objects, not timed).
struct TPricePlan
{
    QString SupplierId;
    QString DiscountCode;
};
using TPricePlans = std::map<QString, TPricePlan>;

void Touch(sqlite3_stmt* Statement)
{
    for (int Column = 0, Columns = sqlite3_column_count(Statement); Column < Columns; ++Column)
        benchmark::DoNotOptimize(sqlite3_column_blob(Statement, Column));
}

QString ColumnText(sqlite3_stmt* Statement, int Column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column)));
}

// The search's reads through the C API: the translated query, the shown rows whole and their
// prices' rows in the user database.
class TRawSearch
{
public:
    explicit TRawSearch(const TInstantTranslatedQuery& Query)
        : FCatalogue(Folder().CatalogueFile())
        , FUser(Folder().UserFile())
        , FFullRows(Query.FullRows)
        , FPricing(FUser.Prepare("SELECT * FROM ArticlePricing WHERE Id = ?"))
        , FGroup(FUser.Prepare("SELECT * FROM DiscountGroup WHERE Id = ?"))
    {
        FCatalogue.RegisterLike();
        FQuery = FCatalogue.Prepare(Query.Sql.toUtf8().constData());
        for (int Index = 0; Index < Query.Values.size(); ++Index) {
            const QVariant& Value = Query.Values[Index];
            if (Value.typeId() == QMetaType::Int || Value.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(FQuery, Index + 1, Value.toLongLong());
            else {
                const QByteArray Text = Value.toString().toUtf8();
                sqlite3_bind_text(FQuery, Index + 1, Text.constData(), int(Text.size()), SQLITE_TRANSIENT);
            }
        }
    }

    // The Ids of every row the query finds, in order; the first screen's rows read whole.
    QStringList Run(const TPricePlans& Plans)
    {
        std::vector<std::pair<QString, QString>> Rows;
        const int IdColumn = FFullRows ? ColumnNamed(FQuery, "Id") : 1;
        const int ClassColumn = FFullRows ? ColumnNamed(FQuery, "Class") : 0;
        while (sqlite3_step(FQuery) == SQLITE_ROW) {
            if (FFullRows)
                Touch(FQuery);
            Rows.emplace_back(ColumnText(FQuery, ClassColumn), ColumnText(FQuery, IdColumn));
        }
        sqlite3_reset(FQuery);
        QStringList Ids;
        for (std::size_t Index = 0; Index < Rows.size(); ++Index) {
            const auto& [Class, Id] = Rows[Index];
            Ids << Id;
            if (Index >= std::size_t(ScreenRows))
                continue;
            // A query over several tables gives each row's table and Id: the row is read whole.
            if (!FFullRows) {
                if (!FCatalogue.Find(RowStatement(Class), Id))
                    throw std::runtime_error("a found row is missing");
                Touch(RowStatement(Class));
            }
            if (const auto Plan = Plans.find(Id); Plan != Plans.end())
                ReadPrice(Id, Plan->second);
        }
        return Ids;
    }

private:
    static int ColumnNamed(sqlite3_stmt* Statement, const char* Name)
    {
        for (int Column = 0, Columns = sqlite3_column_count(Statement); Column < Columns; ++Column)
            if (qstrcmp(sqlite3_column_name(Statement, Column), Name) == 0)
                return Column;
        throw std::runtime_error("no such column");
    }
    sqlite3_stmt* RowStatement(const QString& Class)
    {
        sqlite3_stmt*& Statement = FRowStatements[Class];
        if (!Statement) {
            const QString Table = TInstantModel::Instance().ClassByName(Class).StorageName();
            Statement = FCatalogue.Prepare(
                u"SELECT * FROM %1 WHERE \"Id\" = ?"_s.arg(TInstantSqlDialect::Quote(Table))
                    .toUtf8()
                    .constData());
        }
        return Statement;
    }
    // The own price of the article, and the discount group of the longest prefix of its code.
    void ReadPrice(const QString& ProductId, const TPricePlan& Plan)
    {
        if (FUser.Find(FPricing, Plan.SupplierId + u'-' + ProductId))
            Touch(FPricing);
        for (qsizetype Length = Plan.DiscountCode.size(); Length >= 1; --Length)
            if (FUser.Find(FGroup, Plan.SupplierId + u'-' + Plan.DiscountCode.first(Length))) {
                Touch(FGroup);
                return;
            }
        if (FUser.Find(FGroup, Plan.SupplierId + u"-000000"_s))
            Touch(FGroup);
    }

    TRawDatabase FCatalogue;
    TRawDatabase FUser;
    bool FFullRows;
    sqlite3_stmt* FQuery = nullptr;
    sqlite3_stmt* FPricing;
    sqlite3_stmt* FGroup;
    std::map<QString, sqlite3_stmt*> FRowStatements;
};

// The texts of the first screen's rows in every shown column.
int ReadFirstScreen(TSubjectGrid& Grid)
{
    int Characters = 0;
    const int Rows = std::min(ScreenRows, Grid.model()->rowCount());
    for (int Row = 0; Row < Rows; ++Row)
        for (int Section = 0; Section < Grid.model()->columnCount(); ++Section)
            if (!Grid.header()->isSectionHidden(Section))
                Characters += int(Grid.CellText(Grid.model()->index(Row, Section)).size());
    return Characters;
}

QStringList FoundIds(TSubjectSearchBrowseForm& View)
{
    QStringList Ids;
    for (int Index = 0; Index < View.DataSet().ObjectCount(); ++Index)
        Ids << View.DataSet().Objects(Index)->Id();
    return Ids;
}

// The shown products' articles, through the objects.
TPricePlans PlansOf(TSubjectSearchBrowseForm& View)
{
    TPricePlans Plans;
    for (int Index = 0; Index < std::min(ScreenRows, View.DataSet().ObjectCount()); ++Index)
        if (auto* Product = InstantCast<TProduct>(View.DataSet().Objects(Index)))
            if (TArticle* Article = Product->GetCurrentArticle())
                Plans[Product->Id()] = {Article->Supplier()->Id(), Article->DiscountCode()};
    return Plans;
}

// Every 50th product is being worked on, so that a status list is full.
void MarkDrafts()
{
    static const bool Marked = [] {
        TRawDatabase Catalogue(Folder().CatalogueFile());
        Catalogue.Exec("UPDATE Product SET Status = 2 WHERE rowid % 50 = 0");
        return true;
    }();
    benchmark::DoNotOptimize(Marked);
}

// Search runs the view's command; Query is the query it runs.
void TimeSearch(benchmark::State& State, const std::function<void(TSubjectSearchBrowseForm&)>& Search,
                const TSubjectQuery& Query, int Limit)
{
    MarkDrafts();
    StartState();
    InstallCatalogueForms();
    double Mine = 0, Raw = 0;
    int Iterations = 0;
    qsizetype Found = 0;
    {
        TSubjectSearchBrowseForm View;
        View.resize(1200, 800);
        Search(View);
        const TPricePlans Plans = PlansOf(View);
        const TInstantTranslatedQuery Translated =
            TInstantQueryTranslator(*GlobalObjects().GetPublicDataContext().Connector())
                .Translate(Query.Command, Query.Parameters, Limit, true);
        TRawSearch RawSearch(Translated);
        for (auto _ : State) {
            View.DataSet().Close();
            auto Start = std::chrono::steady_clock::now();
            Search(View);
            benchmark::DoNotOptimize(ReadFirstScreen(*View.Grid()));
            const double ViewSeconds = Seconds(Start);
            Start = std::chrono::steady_clock::now();
            const QStringList Expected = RawSearch.Run(Plans);
            const double RawSeconds = Seconds(Start);
            if (FoundIds(View) != Expected) {
                State.SkipWithError("the search found other rows than the raw query");
                break;
            }
            Found = Expected.size();
            State.SetIterationTime(ViewSeconds);
            Mine += ViewSeconds;
            Raw += RawSeconds;
            ++Iterations;
        }
    }
    ReleaseGlobalObjects();
    if (Iterations == 0)
        return;
    State.counters["found"] = double(Found);
    State.counters["raw_ms"] = Raw * 1000 / Iterations;
    State.counters["ratio_to_floor"] = Mine / Raw;
}

// The text typed and run as the search button runs it.
std::function<void(TSubjectSearchBrowseForm&)> Typed(const QString& Text, bool Keywords)
{
    return [Text, Keywords](TSubjectSearchBrowseForm& View) {
        View.SearchTextCheckBox()->setChecked(Keywords);
        View.SetSearchText(Text);
        View.SearchActionExecute();
    };
}

// Two words that many products share: the scan stops at the hundredth hit.
void BM_KeywordSearchFirstScreen(benchmark::State& State)
{
    const QString Text = u"kabel hvid"_s;
    TimeSearch(State, Typed(Text, true), BuildSubjectSearchQuery(Text, true), 100);
}

// Two words that no product has together: every keyword text is scanned.
void BM_KeywordSearchWholeScan(benchmark::State& State)
{
    const QString Text = u"kabel 3x1,5"_s;
    TimeSearch(State, Typed(Text, true), BuildSubjectSearchQuery(Text, true), 100);
}

void BM_NumberSearchFirstScreen(benchmark::State& State)
{
    const QString Text = u"10"_s;
    TimeSearch(State, Typed(Text, false), BuildSubjectSearchQuery(Text, false), 100);
}

void BM_StatusListFirstScreen(benchmark::State& State)
{
    TimeSearch(
        State, [](TSubjectSearchBrowseForm& View) { View.ShowStatus(esDraft); }, BuildStatusQuery(esDraft),
        1000);
}

// The supplier card opened on a supplier of 50,000 own prices, to its price grid's first screen,
// beside reading the same rows whole.
void BM_SupplierCardWithOwnPrices(benchmark::State& State)
{
    const QString Supplier = u"0000001"_s;
    {
        TRawDatabase User(Folder().UserFile());
        User.Exec("DELETE FROM ArticlePricing WHERE SupplierId = '0000001'");
        InsertPricings(User, Supplier, CardPricings);
    }
    StartState();
    InstallCatalogueForms();
    double Mine = 0, Raw = 0;
    int Iterations = 0;
    {
        TInstantPtr<TSupplier> Owner = GlobalObjects().FindSupplier(Supplier);
        TRawDatabase User(Folder().UserFile());
        sqlite3_stmt* Rows =
            User.Prepare("SELECT * FROM ArticlePricing WHERE SupplierId = ? ORDER BY ProductId");
        for (auto _ : State) {
            auto Start = std::chrono::steady_clock::now();
            TSupplierEditForm Card;
            Card.Prepare(Owner.get());
            TArticlePricingGrid& Grid = *Card.ArticlePricingGrid();
            int Characters = 0;
            for (int Row = 0; Row < std::min(ScreenRows, Grid.model()->rowCount()); ++Row)
                for (int Section = 0; Section < Grid.model()->columnCount(); ++Section)
                    Characters += int(Grid.CellText(Grid.model()->index(Row, Section)).size());
            benchmark::DoNotOptimize(Characters);
            const double CardSeconds = Seconds(Start);
            const int Shown = Card.ArticlePricings().ObjectCount();
            Start = std::chrono::steady_clock::now();
            int Count = 0;
            for (bool Row = User.Find(Rows, Supplier); Row; Row = sqlite3_step(Rows) == SQLITE_ROW) {
                Touch(Rows);
                ++Count;
            }
            const double RawSeconds = Seconds(Start);
            if (Shown != Count || Count < CardPricings) {
                State.SkipWithError("the card shows another number of own prices than are stored");
                break;
            }
            State.SetIterationTime(CardSeconds);
            Mine += CardSeconds;
            Raw += RawSeconds;
            ++Iterations;
        }
    }
    ReleaseGlobalObjects();
    if (Iterations == 0)
        return;
    State.counters["rows"] = CardPricings;
    State.counters["raw_ms"] = Raw * 1000 / Iterations;
    State.counters["ratio_to_floor"] = Mine / Raw;
}

} // namespace

BENCHMARK(BM_KeywordSearchFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeywordSearchWholeScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NumberSearchFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatusListFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SupplierCardWithOwnPrices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
