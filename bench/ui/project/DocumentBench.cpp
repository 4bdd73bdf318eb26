// Opening a project of 20,000 lines in 200 folders into its document window (the explorer
// built and the window painted offscreen), beside loading the same file into a project without
// any window. Both count the lines they hold afterwards, and the window refuses to report when
// its count differs from the baseline's. The window's figure carries its ratio to the baseline
// of the same run (run the whole program, not one benchmark).
#include "ui/project/document/DocumentForm.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectValidator.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/ProjectFilers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int Folders = 200;
constexpr int LinesPerFolder = 100;

struct TFixture
{
    QTemporaryDir Home;
    QString FileName;

    TFixture()
    {
        // The window keeps its recent files and settings in this run's own folders.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home.filePath(u"config"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Home.filePath(u"data"_s)));
        RegisterModelClasses();
        RegisterProjectFilers();
        // The background reading of the saved file ends, and the application state goes, while
        // the application object is still there.
        qAddPostRoutine([] {
            TProjectValidator::WaitForAll();
            ReleaseGlobalObjects();
        });
        TInstantPtr<TProject> Project = InstantCreate<TProject>();
        Project->SetText(u"Stort byggeri"_s);
        for (int F = 0; F < Folders; ++F) {
            TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
            Folder->SetText(u"Etage %1"_s.arg(F));
            for (int L = 0; L < LinesPerFolder; ++L) {
                TInstantPtr<TLine> Line = InstantCreate<TLine>();
                Line->SetQuantity(L + 1);
                Folder->Add(Line.get());
            }
            Project->Add(Folder.get());
        }
        FileName = Home.filePath(u"Stort.prj"_s);
        Project->SaveToFile(FileName, DefaultProjectFiler());
    }
};

TFixture& Fixture()
{
    static TFixture Instance;
    return Instance;
}

int LineCount(TAbacusNode& Node)
{
    int Count = 0;
    for (int Index = 0; Index < Node.GetNodeCount(); ++Index) {
        TAbacusNode* Child = Node.GetNodes(Index);
        Count += Child->CanHoldNodes() ? LineCount(*Child) : 1;
    }
    return Count;
}

template <class TBody>
double Seconds(TBody&& Body)
{
    const auto Start = std::chrono::steady_clock::now();
    Body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

struct TResult
{
    double Seconds = 0;
    int Lines = 0;
};
TResult Baseline;

void BM_LoadProject(benchmark::State& State)
{
    const QString& FileName = Fixture().FileName;
    double Total = 0;
    int Iterations = 0;
    for (auto _ : State) {
        TInstantPtr<TProject> Project;
        Total += Seconds([&] {
            Project = InstantCreate<TProject>();
            Project->LoadFromFile(true, FileName);
        });
        Baseline.Lines = LineCount(*Project);
        ++Iterations;
    }
    Baseline.Seconds = Total / Iterations;
    State.counters["lines"] = Baseline.Lines;
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenProjectInWindow(benchmark::State& State)
{
    const QString& FileName = Fixture().FileName;
    QImage Canvas(1024, 768, QImage::Format_RGB32);
    TResult Mine;
    int Iterations = 0;
    for (auto _ : State) {
        TDocumentForm* Window = CreateDocumentForm();
        Window->resize(Canvas.size());
        Window->setAttribute(Qt::WA_DontShowOnScreen);
        Window->show();
        Mine.Seconds += Seconds([&] {
            Window->OpenProject(FileName);
            QApplication::processEvents();
            Window->render(&Canvas);
        });
        Mine.Lines = Window->Project() ? LineCount(*Window->Project()) : 0;
        ++Iterations;
        delete Window;
    }
    if (Baseline.Seconds <= 0)
        return;
    if (Mine.Lines != Baseline.Lines) {
        State.SkipWithError("the window holds other lines than the baseline");
        return;
    }
    State.counters["ratio_to_baseline"] = Mine.Seconds / Iterations / Baseline.Seconds;
}
BENCHMARK(BM_OpenProjectInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
