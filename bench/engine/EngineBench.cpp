// The engine on generated projects of 10,000, 100,000 and 1,000,000 lines (a root, three
// levels of 10 folders, the lines spread evenly over the 1,000 leaf folders, factors on the
// root, the top folders and the leaves), beside the plain struct tree of PlainTree.h doing
// the same sums. Each engine figure carries its ratio to the baseline of the same size in the
// same run (run the whole program, not one benchmark), and refuses to report when its result
// differs from the baseline's.

#include "engine/BenchModel.h"
#include "engine/PlainTree.h"
#include "support/BenchClock.h"
#include "support/BenchMemory.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Line.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int FolderFanOut = 10;
constexpr int LeafFolders = FolderFanOut * FolderFanOut * FolderFanOut;
constexpr int DefaultLines = 100000;
constexpr int SubjectCount = 97;

struct TSubjectData
{
    double ArticlePrice, ArticleTax, LabourPrice;
};

TSubjectData SubjectData(int Index)
{
    return {12.345 + Index * 1.37, Index % 3 == 0 ? 0.25 * Index : 0.0, 6.5 + Index % 11};
}

double LineQuantity(int Index)
{
    return 1 + Index % 7 * 0.5;
}

// Factor values per level (List, Net, Cost, Gross) and scope, for the three folder depths that
// carry factors; a zero leaves the level to the folders above.
struct TLevelFactors
{
    double Article[4];
    double Labour[4];
};
const TLevelFactors RootFactors = {{1.0, 0.72, 1.08, 1.25}, {1.0, 1.0, 1.12, 1.3}};
const TLevelFactors TopFactors = {{0, 0, 0, 1.35}, {0, 0, 0, 1.4}};
const TLevelFactors LeafFactors = {{1.05, 0, 0, 0}, {0, 0, 0, 0}};

void AddFactors(TBenchFolder& Folder, const TLevelFactors& Factors)
{
    const TAbacusLevel Levels[] = {lvList, lvNet, lvCost, lvGross};
    for (int L = 0; L < 4; ++L) {
        if (Factors.Article[L] != 0)
            Folder.EnsureFactor(scArticle, Levels[L])->SetValue(Factors.Article[L]);
        if (Factors.Labour[L] != 0)
            Folder.EnsureFactor(scLabour, Levels[L])->SetValue(Factors.Labour[L]);
    }
}

// The nearest folder's value per level, as the folder chain resolves it.
PlainTree::TFactors Resolve(std::initializer_list<const double*> Chain)
{
    PlainTree::TFactors Result;
    for (int L = 0; L < 4; ++L)
        for (const double* Values : Chain)
            if (Values[L] != 0) {
                Result.Value[L] = Values[L];
                break;
            }
    return Result;
}

std::vector<TInstantPtr<TBenchSubject>> NewSubjects()
{
    std::vector<TInstantPtr<TBenchSubject>> Subjects;
    for (int I = 0; I < SubjectCount; ++I) {
        TInstantPtr<TBenchSubject> Subject = InstantCreate<TBenchSubject>();
        const TSubjectData Data = SubjectData(I);
        Subject->SetId(QString::number(I));
        Subject->SetArticlePrice(Data.ArticlePrice);
        Subject->SetArticleTax(Data.ArticleTax);
        Subject->SetLabourPrice(Data.LabourPrice);
        Subjects.push_back(Subject);
    }
    return Subjects;
}

struct TEngineProject
{
    std::vector<TInstantPtr<TBenchSubject>> Subjects;
    TInstantPtr<TBenchFolder> Root;
    TAbacusSubjectNode* SomeLine = nullptr;
    // The lines of the first subject, as a list would hold them that knew them beforehand.
    std::vector<TAbacusSubjectNode*> FirstSubjectLines;
};

TInstantPtr<TBenchFolder> NewFolder(int Number)
{
    TInstantPtr<TBenchFolder> Folder = InstantCreate<TBenchFolder>();
    Folder->SetText(QString::number(Number));
    Folder->SetQuantity(1);
    return Folder;
}

std::unique_ptr<TEngineProject> BuildEngine(int Lines)
{
    auto Project = std::make_unique<TEngineProject>();
    Project->Subjects = NewSubjects();
    Project->Root = NewFolder(0);
    AddFactors(*Project->Root, RootFactors);
    int LineIndex = 0;
    for (int T = 0; T < FolderFanOut; ++T) {
        TInstantPtr<TBenchFolder> Top = NewFolder(T);
        AddFactors(*Top, TopFactors);
        for (int M = 0; M < FolderFanOut; ++M) {
            TInstantPtr<TBenchFolder> Middle = NewFolder(M);
            for (int L = 0; L < FolderFanOut; ++L) {
                TInstantPtr<TBenchFolder> Leaf = NewFolder(L);
                AddFactors(*Leaf, LeafFactors);
                for (int N = 0; N < Lines / LeafFolders; ++N, ++LineIndex) {
                    TInstantPtr<TAbacusSubjectNode> Line = InstantCreate<TAbacusSubjectNode>();
                    Line->SetSubject(Project->Subjects[LineIndex % SubjectCount].get());
                    Line->SetQuantity(LineQuantity(LineIndex));
                    Leaf->Add(Line.get());
                    Project->SomeLine = Line.get();
                    if (LineIndex % SubjectCount == 0)
                        Project->FirstSubjectLines.push_back(Line.get());
                }
                Middle->Add(Leaf.get());
            }
            Top->Add(Middle.get());
        }
        Project->Root->Add(Top.get());
    }
    return Project;
}

std::unique_ptr<PlainTree::TFolder> BuildPlain(int Lines)
{
    auto Root = std::make_unique<PlainTree::TFolder>();
    const PlainTree::TFactors Article =
        Resolve({LeafFactors.Article, TopFactors.Article, RootFactors.Article});
    const PlainTree::TFactors Labour = Resolve({LeafFactors.Labour, TopFactors.Labour, RootFactors.Labour});
    int LineIndex = 0;
    Root->Folders.resize(FolderFanOut);
    for (PlainTree::TFolder& Top : Root->Folders) {
        Top.Folders.resize(FolderFanOut);
        for (PlainTree::TFolder& Middle : Top.Folders) {
            Middle.Folders.resize(FolderFanOut);
            for (PlainTree::TFolder& Leaf : Middle.Folders) {
                Leaf.ArticleFactors = Article;
                Leaf.LabourFactors = Labour;
                Leaf.Lines.resize(Lines / LeafFolders);
                for (PlainTree::TLine& Line : Leaf.Lines) {
                    const TSubjectData Data = SubjectData(LineIndex % SubjectCount);
                    Line.ArticlePrice = Data.ArticlePrice;
                    Line.ArticleTax = Data.ArticleTax;
                    Line.LabourPrice = Data.LabourPrice;
                    Line.Quantity = LineQuantity(LineIndex++);
                }
            }
        }
    }
    return Root;
}

// One project of each size, built on first use and kept for the run.
TEngineProject& Engine(int Lines)
{
    static std::map<int, std::unique_ptr<TEngineProject>> Projects;
    std::unique_ptr<TEngineProject>& Project = Projects[Lines];
    if (!Project) {
        AbacusSettings().SetRounding(true);
        Project = BuildEngine(Lines);
    }
    return *Project;
}

PlainTree::TFolder& Plain(int Lines)
{
    static std::map<int, std::unique_ptr<PlainTree::TFolder>> Roots;
    std::unique_ptr<PlainTree::TFolder>& Root = Roots[Lines];
    if (!Root)
        Root = BuildPlain(Lines);
    return *Root;
}

// What a baseline measured at each size: seconds per iteration and its result.
struct TBaseline
{
    double Seconds = 0;
    double Result = 0;
};
std::map<int, TBaseline> PlainRecalculation, DirectDirtying;

using BenchClock::Seconds;

void Report(benchmark::State& State, double Seconds, double Result, const TBaseline& Baseline)
{
    if (Baseline.Seconds <= 0)
        return;
    if (std::fabs(Result - Baseline.Result) > 1e-6) {
        State.SkipWithError("the engine's result differs from the baseline's");
        return;
    }
    State.counters["ratio_to_baseline"] = Seconds / Baseline.Seconds;
}

double RootGross(TEngineProject& Project)
{
    return Project.Root->Price().Article().Gross() + Project.Root->Price().Labour().Gross();
}

void BM_PlainFullRecalculation(benchmark::State& State)
{
    const int Lines = int(State.range(0));
    PlainTree::TFolder& Root = Plain(Lines);
    AbacusSettings().SetRounding(true);
    double Total = 0;
    int Iterations = 0;
    for (auto _ : State) {
        Total += Seconds([&] { PlainTree::Calculate(Root); });
        benchmark::DoNotOptimize(Root.Price.Article.Level[4]);
        ++Iterations;
    }
    PlainRecalculation[Lines] = {Total / Iterations, Root.Price.Article.Get(4) + Root.Price.Labour.Get(4)};
    State.counters["lines"] = Lines;
}

void BM_EngineFullRecalculation(benchmark::State& State)
{
    const int Lines = int(State.range(0));
    TEngineProject& Project = Engine(Lines);
    // Calculated once before, as a project is: the first calculation also makes the prices.
    Project.Root->Price();
    double Total = 0;
    int Iterations = 0;
    for (auto _ : State) {
        Total += Seconds([&] {
            Project.Root->Invalidate(true);
            Project.Root->Price();
        });
        ++Iterations;
    }
    Report(State, Total / Iterations, RootGross(Project), PlainRecalculation[Lines]);
    State.counters["lines"] = Lines;
}

// Seconds per run of Body, each on the project calculated afresh.
template <class TBody>
double PerCalculatedRun(benchmark::State& State, TEngineProject& Project, TBody&& Body)
{
    double Total = 0;
    int Iterations = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Project.Root->Price();
        State.ResumeTiming();
        Total += Seconds(Body);
        ++Iterations;
    }
    return Iterations > 0 ? Total / Iterations : 0;
}

// The baseline of a subject's change: its lines set dirty from a list that knew them.
void BM_EngineDirtyLinesDirectly(benchmark::State& State)
{
    const int Lines = int(State.range(0));
    TEngineProject& Project = Engine(Lines);
    const double PerRun = PerCalculatedRun(State, Project, [&] {
        for (TAbacusSubjectNode* Line : Project.FirstSubjectLines)
            Line->SetIsDirty(true);
    });
    DirectDirtying[Lines] = {PerRun, RootGross(Project)};
    State.counters["subject_lines"] = double(Project.FirstSubjectLines.size());
}

// A change of one subject, notified: the lines of that subject, and no others, turn dirty.
void BM_EngineSubjectChange(benchmark::State& State)
{
    const int Lines = int(State.range(0));
    TEngineProject& Project = Engine(Lines);
    TAbacusSubject* Subject = Project.Subjects.front().get();
    const double PerRun = PerCalculatedRun(State, Project, [&] { NotifySubjectChange(Subject, 0); });
    for (TAbacusSubjectNode* Line : Project.FirstSubjectLines)
        if (!Line->GetIsDirty())
            State.SkipWithError("a line of the subject stayed clean");
    Report(State, PerRun, RootGross(Project), DirectDirtying[Lines]);
    State.counters["subject_lines"] = double(Project.FirstSubjectLines.size());
}

// Side by side per size: each baseline runs before the figures it is the baseline of.
void RegisterSizes()
{
    for (int Lines : {10000, 100000, 1000000}) {
        benchmark::RegisterBenchmark("BM_PlainFullRecalculation", BM_PlainFullRecalculation)
            ->Arg(Lines)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_EngineFullRecalculation", BM_EngineFullRecalculation)
            ->Arg(Lines)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_EngineDirtyLinesDirectly", BM_EngineDirtyLinesDirectly)
            ->Arg(Lines)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_EngineSubjectChange", BM_EngineSubjectChange)
            ->Arg(Lines)
            ->Unit(benchmark::kMicrosecond);
    }
}
const bool Registered = (RegisterSizes(), true);

void BM_EngineEditAndRootRead(benchmark::State& State)
{
    TEngineProject& Project = Engine(DefaultLines);
    Project.Root->Price();
    double Quantity = 2;
    for (auto _ : State) {
        Quantity = Quantity == 2 ? 3 : 2;
        Project.SomeLine->SetQuantity(Quantity);
        benchmark::DoNotOptimize(Project.Root->Price().Article().Gross());
    }
}
BENCHMARK(BM_EngineEditAndRootRead)->Unit(benchmark::kMicrosecond);

// The counters of a memory benchmark, once the engine agrees with the plain tree; false
// (and the run refused) when it does not.
bool ReportLineMemory(benchmark::State& State, const BenchMemory::TGrowth& EngineGrowth, double PlainHeap,
                      double Lines, TAbacusPrice& Engine, const PlainTree::TPrice& Plain)
{
    const double EngineHeap = EngineGrowth.Heap();
    const double EngineResident = EngineGrowth.Resident();
    if (std::fabs(Engine.Article().Gross() - Plain.Article.Get(4)) > 1e-6 * Lines) {
        State.SkipWithError("engine and plain tree disagree");
        return false;
    }
    State.counters["bytes_per_line"] = EngineHeap / Lines;
    State.counters["resident_bytes_per_line"] = EngineResident / Lines;
    State.counters["plain_bytes_per_line"] = PlainHeap / Lines;
    State.counters["ratio_to_plain"] = EngineHeap / PlainHeap;
    return true;
}

// Bytes held per line by a whole calculated project (folders, factors and subjects included),
// beside the plain struct tree holding the same values; both counted as the process grows.
void BM_EngineMemoryPerLine(benchmark::State& State)
{
    AbacusSettings().SetRounding(true);
    constexpr double Lines = DefaultLines;
    for (auto _ : State) {
        const BenchMemory::TGrowth PlainGrowth;
        std::unique_ptr<PlainTree::TFolder> PlainRoot = BuildPlain(DefaultLines);
        PlainTree::Calculate(*PlainRoot);
        const double PlainHeap = PlainGrowth.Heap();
        const BenchMemory::TGrowth EngineGrowth;
        std::unique_ptr<TEngineProject> Project = BuildEngine(DefaultLines);
        Project->Root->Price();
        if (!ReportLineMemory(State, EngineGrowth, PlainHeap, Lines, Project->Root->Price(),
                              PlainRoot->Price))
            break;
    }
}
BENCHMARK(BM_EngineMemoryPerLine)->Iterations(1)->Unit(benchmark::kMillisecond);

// What a project line stores of its own, as plain values beside the plain tree's prices.
struct TPlainLineValues
{
    double ArticleValue = 0;
    QString AssemblyCode;
    bool ExtrasDone = false, IgnoreArticlePrice = false, IgnoreQuantity = false, IsDisabled = false,
         IsLocal = false, IsLocked = false;
    double LabourValue = 0;
    int State = 0;
    QString Text;
    QString ExternalId;
    int Subject = 0;
};

// Every tenth line has a text of its own.
QString OwnText(int Index)
{
    return Index % 10 == 0 ? u"Ekstra føring %1"_s.arg(Index) : QString();
}

constexpr int LinesPerLeaf = 100;

// Bytes per line of a calculated project of business lines, with their seventeen attributes
// (leaf folders of 100 lines under a root with factors), beside plain structs holding the
// same values and prices, at 10,000, 100,000 and 1,000,000 lines.
void BM_LineMemory(benchmark::State& State)
{
    static const bool Registered = [] {
        RegisterModelClasses();
        return true;
    }();
    Q_UNUSED(Registered);
    AbacusSettings().SetRounding(true);
    const int Lines = int(State.range(0));
    const PlainTree::TFactors Article =
        Resolve({LeafFactors.Article, TopFactors.Article, RootFactors.Article});
    const PlainTree::TFactors Labour = Resolve({LeafFactors.Labour, TopFactors.Labour, RootFactors.Labour});
    for (auto _ : State) {
        const std::vector<TInstantPtr<TBenchSubject>> Subjects = NewSubjects();

        const BenchMemory::TGrowth PlainGrowth;
        auto PlainRoot = std::make_unique<PlainTree::TFolder>();
        std::vector<TPlainLineValues> PlainValues(Lines);
        PlainRoot->Folders.resize(Lines / LinesPerLeaf);
        for (int F = 0; F < Lines / LinesPerLeaf; ++F) {
            PlainTree::TFolder& Leaf = PlainRoot->Folders[F];
            Leaf.ArticleFactors = Article;
            Leaf.LabourFactors = Labour;
            Leaf.Lines.resize(LinesPerLeaf);
            for (int N = 0; N < LinesPerLeaf; ++N) {
                const int Index = F * LinesPerLeaf + N;
                const TSubjectData Data = SubjectData(Index % SubjectCount);
                PlainTree::TLine& Line = Leaf.Lines[N];
                Line.ArticlePrice = Data.ArticlePrice;
                Line.ArticleTax = Data.ArticleTax;
                Line.LabourPrice = Data.LabourPrice;
                Line.Quantity = LineQuantity(Index);
                PlainValues[Index].Text = OwnText(Index);
                PlainValues[Index].Subject = Index % SubjectCount;
            }
        }
        PlainTree::Calculate(*PlainRoot);
        const double PlainHeap = PlainGrowth.Heap();

        const BenchMemory::TGrowth EngineGrowth;
        TInstantPtr<TBenchFolder> Root = NewFolder(0);
        AddFactors(*Root, RootFactors);
        AddFactors(*Root, TopFactors);
        for (int F = 0; F < Lines / LinesPerLeaf; ++F) {
            TInstantPtr<TBenchFolder> Leaf = NewFolder(F);
            AddFactors(*Leaf, LeafFactors);
            for (int N = 0; N < LinesPerLeaf; ++N) {
                const int Index = F * LinesPerLeaf + N;
                TInstantPtr<TLine> Line = InstantCreate<TLine>();
                Line->SetSubject(Subjects[Index % SubjectCount].get());
                Line->SetQuantity(LineQuantity(Index));
                if (const QString Text = OwnText(Index); !Text.isEmpty())
                    Line->AttributeByName(u"Text"_s).SetAsVariant(Text);
                Leaf->Add(Line.get());
            }
            Root->Add(Leaf.get());
        }
        Root->Price();
        if (!ReportLineMemory(State, EngineGrowth, PlainHeap, Lines, Root->Price(), PlainRoot->Price))
            break;
        State.counters["sizeof_line"] = double(sizeof(TLine));
    }
}
BENCHMARK(BM_LineMemory)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
