// Product and supplier summaries of a project of 20,000 lines (20 folders of 1,000) over 2,000
// products of 200 suppliers, each summary beside a plain hash group-and-sum of the same lines:
// a loop over the folders' lines that reads each line's keys and total and adds them up in
// unordered maps, one per level the summary groups by (the product; the supplier, its discount
// group and the product). Both are measured cold (over a calculated project) and after one
// quantity edit (which both pay for through the totals they read). A run whose groups or totals
// differ from the plain sums at any level refuses to report; every figure is a ratio to the
// plain sums of the same run.

#include "summaries/SummaryBenchWorld.h"
#include "support/BenchClock.h"

#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SupplierSummary.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

using namespace SummaryBenchWorld;

// The plain group-and-sum: each line's keys and article total, summed per key at every level
// of the summary (one for the products; supplier, discount group and product for the
// suppliers), a key of a lower level standing for itself under the keys above it.
constexpr std::size_t MaxDepth = 3;
using TPlainKeys = std::array<const void*, MaxDepth>;

struct TPlainKeysHash
{
    std::size_t operator()(const TPlainKeys& Keys) const noexcept
    {
        std::size_t Hash = 0;
        for (const void* Key : Keys)
            Hash = Hash * 31 + std::hash<const void*>()(Key);
        return Hash;
    }
};

struct TPlainSums
{
    double Quantity = 0, List = 0, Net = 0, Cost = 0, Gross = 0;
};

// How many groups a level has, and what they add up to.
struct TLevelFigures
{
    std::size_t Groups = 0;
    double Quantity = 0, Net = 0;
};
using TFigures = std::vector<TLevelFigures>;

// The keys of a line from the top level down; Depth of them count.
struct TPlainKind
{
    std::size_t Depth;
    TPlainKeys (*Keys)(TLine& Line);
};

TFigures PlainFigures(TProject& Project, const TPlainKind& Kind)
{
    std::array<std::unordered_map<TPlainKeys, TPlainSums, TPlainKeysHash>, MaxDepth> Levels;
    for (int F = 0; F < Project.GetNodeCount(); ++F) {
        auto* Folder = static_cast<TFolder*>(Project.GetNodes(F));
        const double Multiplier = Folder->GetUnitQuantity() / Project.Units();
        for (int N = 0; N < Folder->GetNodeCount(); ++N) {
            auto& Line = static_cast<TLine&>(*Folder->GetNodes(N));
            const TAbacusValues Article = Line.Total().Article();
            const double Quantity = Line.GetQuantity() * Multiplier, List = Article.List() * Multiplier,
                         Net = Article.Net() * Multiplier, Cost = Article.Cost() * Multiplier,
                         Gross = Article.Gross() * Multiplier;
            const TPlainKeys Keys = Kind.Keys(Line);
            TPlainKeys Key{};
            for (std::size_t Level = 0; Level < Kind.Depth; ++Level) {
                Key[Level] = Keys[Level];
                TPlainSums& Sum = Levels[Level][Key];
                Sum.Quantity += Quantity;
                Sum.List += List;
                Sum.Net += Net;
                Sum.Cost += Cost;
                Sum.Gross += Gross;
            }
        }
    }
    TFigures Figures(Kind.Depth);
    for (std::size_t Level = 0; Level < Kind.Depth; ++Level) {
        Figures[Level].Groups = Levels[Level].size();
        for (const auto& [Key, Sum] : Levels[Level]) {
            Figures[Level].Quantity += Sum.Quantity;
            Figures[Level].Net += Sum.Net;
        }
    }
    return Figures;
}

void AddSummaryFigures(TAbacusSummaryEntry& Parent, std::size_t Level, TFigures& Figures)
{
    if (Parent.Count() > 0 && Figures.size() <= Level)
        Figures.resize(Level + 1);
    for (int Index = 0; Index < Parent.Count(); ++Index) {
        auto* Entry = static_cast<TScopeSummaryEntry*>(Parent.Entry(Index));
        ++Figures[Level].Groups;
        Figures[Level].Quantity += Entry->Quantity();
        Figures[Level].Net += Entry->NetPrice();
        AddSummaryFigures(*Entry, Level + 1, Figures);
    }
}

TFigures SummaryFigures(TAbacusSummary& Summary)
{
    TFigures Figures;
    AddSummaryFigures(*Summary.Root(), 0, Figures);
    return Figures;
}

bool SameFigures(const TFigures& Summary, const TFigures& Plain)
{
    const auto Near = [](double A, double B) {
        return std::fabs(A - B) <= 1e-6 * std::fabs(B);
    };
    if (Summary.size() != Plain.size())
        return false;
    for (std::size_t Level = 0; Level < Plain.size(); ++Level)
        if (Summary[Level].Groups != Plain[Level].Groups ||
            !Near(Summary[Level].Quantity, Plain[Level].Quantity) ||
            !Near(Summary[Level].Net, Plain[Level].Net))
            return false;
    return true;
}

const TPlainKind ByProduct{1, [](TLine& Line) {
                               return TPlainKeys{Line.Subject()};
                           }};

const TPlainKind BySupplier{
    3, [](TLine& Line) {
        auto* Product = static_cast<TProduct*>(Line.Subject());
        return TPlainKeys{Product->GetSupplier(), Product->GetDiscountGroup().get(), Product};
    }};

// Cold: both over the calculated project. After an edit: each body edits one quantity first,
// and reads the totals that the edit made stale.
template <class TKind>
void SummaryBeside(benchmark::State& State, const TPlainKind& Kind, bool Edit)
{
    TWorld& Shared = World();
    TProject& Project = *Shared.Project;
    TLine& Line = *Shared.EditedLine;
    const double Original = Line.GetQuantity();
    const auto Toggle = [&] {
        if (Edit)
            ToggleEdit(Shared, Original);
    };
    double SummarySeconds = 0, PlainSeconds = 0;
    TFigures Plain, Summed;
    for (auto _ : State) {
        PlainSeconds += BenchClock::Seconds([&] {
            Toggle();
            Plain = PlainFigures(Project, Kind);
        });
        SummarySeconds += BenchClock::Seconds([&] {
            Toggle();
            const TInstantPtr<TKind> Summary = TAbacusSummary::Create<TKind>(&Project);
            Summed = SummaryFigures(*Summary);
        });
    }
    benchmark::DoNotOptimize(Plain);
    benchmark::DoNotOptimize(Summed);
    Line.SetQuantity(Original);
    if (!SameFigures(SummaryFigures(*TAbacusSummary::Create<TKind>(&Project)),
                     PlainFigures(Project, Kind))) {
        State.SkipWithError("the summary's groups or totals differ from the plain sums");
        return;
    }
    State.counters["lines"] = Folders * LinesPerFolder;
    State.counters["plain_ms"] = PlainSeconds * 1000 / double(State.iterations());
    State.counters["ratio_to_plain"] = SummarySeconds / PlainSeconds;
}

void BM_ProductSummaryCold(benchmark::State& State)
{
    SummaryBeside<TProductSummary>(State, ByProduct, false);
}
BENCHMARK(BM_ProductSummaryCold)->Unit(benchmark::kMillisecond);

void BM_ProductSummaryAfterEdit(benchmark::State& State)
{
    SummaryBeside<TProductSummary>(State, ByProduct, true);
}
BENCHMARK(BM_ProductSummaryAfterEdit)->Unit(benchmark::kMillisecond);

void BM_SupplierSummaryCold(benchmark::State& State)
{
    SummaryBeside<TSupplierSummary>(State, BySupplier, false);
}
BENCHMARK(BM_SupplierSummaryCold)->Unit(benchmark::kMillisecond);

void BM_SupplierSummaryAfterEdit(benchmark::State& State)
{
    SummaryBeside<TSupplierSummary>(State, BySupplier, true);
}
BENCHMARK(BM_SupplierSummaryAfterEdit)->Unit(benchmark::kMillisecond);

} // namespace
