// A generated project of 20 folders of 500 mixed lines (catalogue products with their discount
// groups, labour, additions after the line they add to) on a catalogue of 100,000 products,
// beside a plain struct tree that applies the same factors to the same line values with the
// same rounding. The project's figures carry their ratio to the plain tree's in the same run
// (run the whole program), and a run whose root differs from the plain tree's refuses to report.
// The plain tree takes each line's base values and resolved factors from the calculated
// project: it repeats the arithmetic, not the catalogue's lookups.

#include "engine/PlainTree.h"
#include "support/BenchCatalogue.h"
#include "support/BenchClock.h"
#include "support/BenchMemory.h"

#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/DataCommander.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "foundation/DBProfile.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantSQLite.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Products = 100000;
constexpr int Folders = 20;
constexpr int LinesPerFolder = 500;
constexpr int Lines = Folders * LinesPerFolder;

struct TCatalogueSubjects
{
    std::vector<TInstantPtr<TSubject>> Products, Labour, Additions;
};

// Every Step-th subject of the table that the lookup finds, Count at most.
std::vector<TInstantPtr<TSubject>> Subjects(const QString& Table, int Step, int Count)
{
    TDataCommander Commander(GlobalObjects().GetPublicDataContext().Connector());
    const std::vector<QVariantList> Rows =
        Commander.SelectRows(u"SELECT Id FROM %1 ORDER BY Id"_s.arg(Table));
    std::vector<TInstantPtr<TSubject>> Found;
    for (std::size_t Row = 0; Row < Rows.size() && int(Found.size()) < Count; Row += std::size_t(Step)) {
        TInstantPtr<TElement> Element;
        if (TInstantPtr<TSubject> Subject = FindSubject(Rows[Row][0].toString(), nullptr, Element))
            Found.push_back(Subject);
    }
    return Found;
}

// The catalogue connected and its subjects loaded, once per run.
const TCatalogueSubjects& Catalogue()
{
    static const TCatalogueSubjects Loaded = [] {
        static QTemporaryDir Settings;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Settings.path()));
        RegisterModelClasses();
        TFactorCalculationAgent::Install();
        AbacusSettings().SetRounding(true);
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath =
            BenchCatalogue::File(QStringLiteral(DEMO_DATA_DIR), Products);
        GlobalObjects().GetPublicDataContext().Connect();
        GlobalObjects().Defaults().SetLabourHourPrice(480);
        TCatalogueSubjects Result;
        Result.Products = Subjects(u"Product"_s, Products / 500, 500);
        Result.Labour = Subjects(u"Labour"_s, 1, 50);
        Result.Additions = Subjects(u"Addition"_s, 1, 10);
        return Result;
    }();
    return Loaded;
}

void AddFactor(TFolder& Folder, TAbacusScope Scope, TAbacusLevel Level, double Value)
{
    TInstantPtr<TFolderFactor> Factor = InstantCreate<TFolderFactor>();
    Factor->SetScope(Scope);
    Factor->SetLevel(Level);
    Factor->SetValue(Value);
    Folder.AddFactor(Factor);
}

// Of ten lines, two are labour and the tenth an addition to the line before it; the rest are
// products.
TSubject* LineSubject(const TCatalogueSubjects& Subjects, int Index)
{
    const auto Pick = [Index](const std::vector<TInstantPtr<TSubject>>& List) {
        return List.empty() ? nullptr : List[std::size_t(Index) % List.size()].get();
    };
    switch (Index % 10) {
    case 3:
    case 7:
        return Pick(Subjects.Labour);
    case 9:
        return Pick(Subjects.Additions);
    default:
        return Pick(Subjects.Products);
    }
}

struct TBenchProject
{
    TInstantPtr<TProject> Project;
    // A product line in the last folder.
    TLine* SomeLine = nullptr;
};

// Factors at the root for both scopes, and a Cost factor on every other folder.
TBenchProject BuildProject(const TCatalogueSubjects& Subjects)
{
    TBenchProject Result;
    Result.Project = InstantCreate<TProject>();
    AddFactor(*Result.Project, scArticle, lvGross, 1.25);
    AddFactor(*Result.Project, scLabour, lvGross, 1.3);
    int Index = 0;
    for (int F = 0; F < Folders; ++F) {
        TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
        Folder->SetText(u"Rum %1"_s.arg(F + 1));
        Folder->SetQuantity(1);
        if (F % 2 == 0)
            AddFactor(*Folder, scArticle, lvCost, 1.08);
        Result.Project->Add(Folder.get());
        for (int N = 0; N < LinesPerFolder; ++N, ++Index) {
            TInstantPtr<TLine> Line = InstantCreate<TLine>();
            if (TSubject* Subject = LineSubject(Subjects, Index))
                Line->SetSubject(Subject);
            Line->SetQuantity(1 + Index % 7 * 0.5);
            Folder->Add(Line.get());
            if (Index % 10 == 0)
                Result.SomeLine = Line.get();
        }
    }
    Result.Project->Recalculate();
    return Result;
}

// A line of the plain tree with the factors the project resolved for it.
struct TPlainLine
{
    PlainTree::TLine Line;
    PlainTree::TFactors Article, Labour;
};

struct TPlainFolder
{
    std::vector<TPlainLine> Lines;
    double Quantity = 1;
    PlainTree::TPrice Price;
};

struct TPlainProject
{
    std::vector<TPlainFolder> Folders;
    // The step the folders' sums are rounded to.
    double Precision = 0.01;
    PlainTree::TPrice Price;
};

PlainTree::TFactors Resolved(const TAbacusFactors& Factors)
{
    PlainTree::TFactors Result;
    const TAbacusLevel Levels[] = {lvList, lvNet, lvCost, lvGross};
    for (int L = 0; L < 4; ++L)
        if (TAbacusFactor* Factor = Factors.GetFactor(Levels[L]))
            Result.Value[L] = Factor->Value();
    return Result;
}

TPlainProject PlainCopy(TProject& Project)
{
    TPlainProject Plain;
    Plain.Precision = Project.GetPrecision();
    for (int F = 0; F < Project.GetNodeCount(); ++F) {
        auto* Folder = static_cast<TFolder*>(Project.GetNodes(F));
        TPlainFolder& Copy = Plain.Folders.emplace_back();
        Copy.Quantity = Folder->GetQuantity();
        for (int N = 0; N < Folder->GetNodeCount(); ++N) {
            auto* Line = static_cast<TLine*>(Folder->GetNodes(N));
            TAbacusPrice& Price = Line->Price();
            TPlainLine& Plain = Copy.Lines.emplace_back();
            Plain.Line.ArticlePrice = Price.Article().Base();
            Plain.Line.ArticleTax = Price.Article().Increase();
            Plain.Line.LabourPrice = Price.Labour().Base();
            Plain.Line.Quantity = Line->GetQuantity();
            Plain.Article = Resolved(Line->ArticleFactors());
            Plain.Labour = Resolved(Line->LabourFactors());
        }
    }
    return Plain;
}

void Calculate(TPlainProject& Project)
{
    Project.Price.Clear();
    for (TPlainFolder& Folder : Project.Folders) {
        Folder.Price.Clear();
        for (TPlainLine& Line : Folder.Lines) {
            PlainTree::CalculateLine(Line.Line, Line.Article, Line.Labour);
            PlainTree::AddTotal(Folder.Price, Line.Line.Price, Line.Line.Quantity);
        }
        Folder.Price.RoundToPrecision(Project.Precision);
        PlainTree::AddTotal(Project.Price, Folder.Price, Folder.Quantity);
    }
}

double RootGross(TProject& Project)
{
    return Project.Price().Article().Gross() + Project.Price().Labour().Gross();
}

double RootGross(const TPlainProject& Project)
{
    return Project.Price.Article.Get(4) + Project.Price.Labour.Get(4);
}

// The project, its plain copy and the seconds of one full recalculation of the project.
struct TRun
{
    TBenchProject Project;
    TPlainProject Plain;
    double RecalculationSeconds = 0;
};

TRun& Run()
{
    static TRun Shared = [] {
        TRun Result;
        Result.Project = BuildProject(Catalogue());
        Result.Plain = PlainCopy(*Result.Project.Project);
        return Result;
    }();
    return Shared;
}

bool Differs(benchmark::State& State, double Result, double Baseline)
{
    if (std::fabs(Result - Baseline) <= 1e-6)
        return false;
    State.SkipWithError("the project's root differs from the plain tree's");
    return true;
}

// Both trees in the same iteration, each on its own clock.
void BM_ProjectFullRecalculation(benchmark::State& State)
{
    TRun& Shared = Run();
    TProject& Project = *Shared.Project.Project;
    double ProjectSeconds = 0, PlainSeconds = 0;
    for (auto _ : State) {
        PlainSeconds += BenchClock::Seconds([&] { Calculate(Shared.Plain); });
        ProjectSeconds += BenchClock::Seconds([&] {
            Project.Recalculate();
            benchmark::DoNotOptimize(RootGross(Project));
        });
    }
    if (Differs(State, RootGross(Project), RootGross(Shared.Plain)))
        return;
    Shared.RecalculationSeconds = ProjectSeconds / double(State.iterations());
    State.counters["lines"] = Lines;
    State.counters["plain_ms"] = PlainSeconds * 1000 / double(State.iterations());
    State.counters["ratio_to_plain"] = ProjectSeconds / PlainSeconds;
}
BENCHMARK(BM_ProjectFullRecalculation)->Unit(benchmark::kMillisecond);

// One quantity edited and the root read, against the full recalculation measured before.
void BM_ProjectEditAndRootRead(benchmark::State& State)
{
    TRun& Shared = Run();
    TProject& Project = *Shared.Project.Project;
    TLine& Line = *Shared.Project.SomeLine;
    const double Original = Line.GetQuantity();
    double EditSeconds = 0;
    for (auto _ : State) {
        const double Quantity = Line.GetQuantity() == Original ? Original + 1 : Original;
        EditSeconds += BenchClock::Seconds([&] {
            Line.SetQuantity(Quantity);
            benchmark::DoNotOptimize(RootGross(Project));
        });
    }
    Line.SetQuantity(Original);
    Project.Price();
    if (Shared.RecalculationSeconds <= 0 || Differs(State, RootGross(Project), RootGross(Shared.Plain)))
        return;
    State.counters["ratio_to_full_recalculation"] =
        EditSeconds / double(State.iterations()) / Shared.RecalculationSeconds;
}
BENCHMARK(BM_ProjectEditAndRootRead)->Unit(benchmark::kMicrosecond);

// Bytes per line of a calculated project with everything it holds (folders, factors, prices),
// beside its plain copy; both counted as the process grows. The catalogue's subjects are
// loaded before and shared by the lines.
void BM_ProjectMemoryPerLine(benchmark::State& State)
{
    const TCatalogueSubjects& Subjects = Catalogue();
    for (auto _ : State) {
        const BenchMemory::TGrowth ProjectGrowth;
        TBenchProject Project = BuildProject(Subjects);
        const double ProjectHeap = ProjectGrowth.Heap();
        const double ProjectResident = ProjectGrowth.Resident();
        const BenchMemory::TGrowth PlainGrowth;
        TPlainProject Plain = PlainCopy(*Project.Project);
        Calculate(Plain);
        const double PlainHeap = PlainGrowth.Heap();
        if (Differs(State, RootGross(*Project.Project), RootGross(Plain)))
            return;
        State.counters["bytes_per_line"] = ProjectHeap / Lines;
        State.counters["resident_bytes_per_line"] = ProjectResident / Lines;
        State.counters["plain_bytes_per_line"] = PlainHeap / Lines;
        State.counters["ratio_to_plain"] = ProjectHeap / PlainHeap;
    }
}
BENCHMARK(BM_ProjectMemoryPerLine)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
