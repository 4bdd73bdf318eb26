// "Find" over a project of 20,000 lines in 200 folders, of which 2,000 hold the text searched
// for (in other letter case), run in the shown find window until its answer grid holds the
// answers, beside the least such a find needs: a plain recursive walk of the same tree that
// compares every node's caption with the text and makes the four answer texts (number, text,
// folder, comment) of every hit. The find refuses to report when its answers differ from the
// walk's in nodes, order or any text. Figures are the thread's processor time with their ratio
// to the walk of the same run (run the whole program, not one benchmark).
#include "ui/project/dialogs/NodeSearchForm.h"
#include "ui/project/dialogs/SearchReplaceForm.h"
#include "ui/project/dialogs/TraverseAnswers.h"

#include "support/BenchClock.h"

#include "Common/AbacusSubjectNode.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Folders = 200;
constexpr int LinesPerFolder = 100;
constexpr int HitEvery = 10;
const QString SearchText = u"kabel"_s;

struct TFixture
{
    QTemporaryDir Home;
    TInstantPtr<TProject> Project;

    TFixture()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Home.filePath(u"data"_s)));
        RegisterModelClasses();
        qAddPostRoutine([] { ReleaseGlobalObjects(); });
        Project = InstantCreate<TProject>();
        Project->SetText(u"Stort byggeri"_s);
        for (int F = 0; F < Folders; ++F) {
            auto Folder = InstantCreate<TFolder>();
            Folder->SetText(u"Etage %1"_s.arg(F + 1));
            for (int L = 0; L < LinesPerFolder; ++L) {
                auto Line = InstantCreate<TLine>();
                Line->SetText(L % HitEvery == 0 ? u"KABEL PVT 3x1,5 nr. %1"_s.arg(L)
                                                : u"Stikkontakt 1-fag nr. %1"_s.arg(L));
                Line->SetQuantity(L + 1);
                Folder->Add(Line.get());
            }
            Project->Add(Folder.get());
        }
    }
};

TFixture& Fixture()
{
    static TFixture Instance;
    return Instance;
}

struct TAnswer
{
    TAbacusNode* Node;
    QString Number, Text, Location, Comment;

    bool operator==(const TAnswer&) const = default;
};

struct TBaseline
{
    double Seconds = 0;
    std::vector<TAnswer> Answers;
};
TBaseline Walk;

void WalkNode(TAbacusNode& Container, std::vector<TAnswer>& Answers)
{
    for (int Index = 0; Index < Container.GetNodeCount(); ++Index) {
        TAbacusNode* Node = Container.GetNodes(Index);
        const QString Caption = Node->Caption();
        if (Caption.contains(SearchText, Qt::CaseInsensitive))
            Answers.push_back({Node, Node->GetDisplayNumber(), Caption, Node->Location(), QString()});
        // The content of assemblies and modules is no part of the find.
        if (!dynamic_cast<TAbacusSubjectNode*>(Node))
            WalkNode(*Node, Answers);
    }
}

void BM_PlainWalk(benchmark::State& State)
{
    TProject& Project = *Fixture().Project;
    double Total = 0;
    int Runs = 0;
    for (auto _ : State) {
        std::vector<TAnswer> Answers;
        Total += BenchClock::Seconds([&] { WalkNode(Project, Answers); });
        ++Runs;
        Walk.Answers = std::move(Answers);
    }
    Walk.Seconds = Total / Runs;
    State.counters["hits"] = double(Walk.Answers.size());
    State.counters["ms_per_run"] = Walk.Seconds * 1000;
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FindIntoAnswerGrid(benchmark::State& State)
{
    TSearchReplaceScope Scope;
    TSearchReplaceForm& Form = *TSearchReplaceForm::Instance();
    Form.SetNode(Fixture().Project.get());
    Form.SearchPage->SearchTextEdit->setText(SearchText);
    Form.show();
    QCoreApplication::processEvents();
    double Total = 0;
    int Runs = 0;
    for (auto _ : State) {
        Form.SearchPage->AnswerModel->Clear();
        Total += BenchClock::Seconds([&] { Form.SearchPage->Run(); });
        ++Runs;
    }
    if (Walk.Seconds <= 0)
        return;
    std::vector<TAnswer> Answers;
    for (const TTraverseAnswerItem& Item : Form.SearchPage->AnswerModel->Answers())
        Answers.push_back({Item.Node.get(), Item.Number, Item.Text, Item.Location, Item.Comment});
    if (Answers != Walk.Answers || int(Answers.size()) != Folders * LinesPerFolder / HitEvery) {
        State.SkipWithError("the find's answers differ from the walk's");
        return;
    }
    State.counters["hits"] = double(Answers.size());
    State.counters["ms_per_run"] = Total / Runs * 1000;
    State.counters["ratio_to_baseline"] = Total / Runs / Walk.Seconds;
}
BENCHMARK(BM_FindIntoAnswerGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
