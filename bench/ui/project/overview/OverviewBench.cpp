// Refreshing the overview page of a project of 20,000 lines, a fifth of them lines of local
// modules of 10 content lines each (some 60,000 nodes walked), one node in ten with a note,
// beside the least the page needs: the message agent's walk that collects the same nodes and
// reads each note's caption and severity. The project is calculated before the clock starts.
// The page refuses to report when its notes differ from the baseline's. Its figure is the time
// per refresh with its ratio to the baseline of the same run (run the whole program).
#include "ui/project/views/NoteListModel.h"
#include "ui/project/views/OverviewView.h"

#include "support/BenchClock.h"

#include "Common/AbacusAgent.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"

#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Lines = 20000;
constexpr int ModuleCount = 40;

struct TFixture
{
    TInstantPtr<TProject> Project;

    TFixture()
    {
        RegisterModelClasses();
        qAddPostRoutine([] { ReleaseGlobalObjects(); });
        Project = InstantCreate<TProject>();
        std::vector<TInstantPtr<TModule>> Modules;
        for (int Index = 0; Index < ModuleCount; ++Index) {
            auto Module = InstantCreate<TModule>();
            Module->SetNumber(u"M%1"_s.arg(Index));
            for (int Line = 0; Line < 10; ++Line) {
                auto Part = InstantCreate<TLine>();
                Part->SetText(u"Del %1"_s.arg(Line));
                Part->SetArticlePrice(5 + Line);
                if (Line == 3)
                    Part->Note()->SetText(u"Modul %1 note"_s.arg(Index));
                Module->GetContent()->Add(Part.get());
            }
            Project->AddSubject(Module.get());
            Modules.push_back(Module);
        }
        auto Folder = InstantCreate<TFolder>();
        Project->Add(Folder.get());
        for (int Index = 0; Index < Lines; ++Index) {
            auto Line = InstantCreate<TLine>();
            Folder->Add(Line.get());
            if (Index % 5 == 0)
                Line->SetSubject(Modules[std::size_t(Index / 5 % ModuleCount)].get());
            else {
                Line->SetText(u"Linje %1"_s.arg(Index));
                Line->SetArticlePrice(10 + Index % 97);
            }
            if (Index % 10 == 1)
                Line->Note()->SetText(u"Husk %1\rmere"_s.arg(Index));
            Line->SetQuantity(1 + Index % 7);
        }
        (void)Project->Price();
    }
};

TFixture& Fixture()
{
    static TFixture Instance;
    return Instance;
}

struct TResult
{
    double Seconds = 0;
    QStringList Captions;
};
TResult Baseline;

void BM_MessageAgentWalk(benchmark::State& State)
{
    double Total = 0;
    int Runs = 0;
    QStringList Captions;
    for (auto _ : State) {
        Total += BenchClock::Seconds([&] {
            TAbacusMessageAgent Agent(Fixture().Project.get(), seInternal);
            Agent.SetDescendIntoSubjectNodes(true);
            Agent.Execute();
            Captions.clear();
            int Severities = 0;
            for (int Index = 0; Index < Agent.ResultCount(); ++Index) {
                Captions << Agent.Result(Index)->GetNoteCaption();
                Severities += Agent.Result(Index)->GetNoteSeverity();
            }
            benchmark::DoNotOptimize(Severities);
        });
        ++Runs;
    }
    Baseline = {Total / Runs, Captions};
    State.counters["notes"] = double(Captions.size());
    State.counters["ms_per_walk"] = Baseline.Seconds * 1000;
}
BENCHMARK(BM_MessageAgentWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RefreshOverview(benchmark::State& State)
{
    TNodeOverviewViewForm Page;
    Page.resize(800, 600);
    Page.setAttribute(Qt::WA_DontShowOnScreen);
    Page.show();
    QApplication::processEvents();
    double Total = 0;
    int Runs = 0;
    for (auto _ : State) {
        Total += BenchClock::Seconds([&] {
            Page.SetNode(Fixture().Project.get());
            Page.Invalidate();
            Page.Refresh();
            // The list paints the notes in sight.
            Page.MessageView()->repaint();
        });
        ++Runs;
        Page.SetNode(nullptr);
    }
    if (Baseline.Seconds <= 0)
        return;
    Page.SetNode(Fixture().Project.get());
    Page.Invalidate();
    Page.Refresh();
    QStringList Captions;
    for (int Row = 0; Row < Page.Notes().rowCount(); ++Row)
        Captions << Page.Notes().index(Row).data().toString();
    if (Captions != Baseline.Captions) {
        State.SkipWithError("the page lists other notes than the baseline");
        return;
    }
    State.counters["ms_per_refresh"] = Total / Runs * 1000;
    State.counters["ratio_to_baseline"] = Total / Runs / Baseline.Seconds;
}
BENCHMARK(BM_RefreshOverview)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
