// Opening a project of 20,000 lines in 200 folders into its shown document window (the
// explorer built, the content page showing the project's folders with their prices, and the
// window laid out and painted offscreen by the event loop), beside loading the same file into
// a project without any window, and beside loading and calculating it (showing prices needs
// the calculation). All count the lines and top folders they hold afterwards; the window also
// counts the folders in its explorer and the rows of its content page, and refuses to report
// when any of them differs from the baseline's or when the explorer or the content page was
// not painted. The window's figure carries its ratios to the other two of the same run (run
// the whole program, not one benchmark).
#include "ui/project/document/DocumentForm.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectValidator.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "exchange/projects/ProjectFilers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>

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

// The project's folders as the window shows them: the explorer's entries under its root and
// the content page's rows; -1 when the two differ.
int ShownFolders(TDocumentForm& Window)
{
    TProjectViewForm* View = Window.ProjectView();
    auto* Page = View ? View->findChild<TNodeContentViewForm*>() : nullptr;
    if (!Page || View->Explorer()->topLevelItemCount() != 1)
        return -1;
    const int Explored = View->Explorer()->topLevelItem(0)->childCount();
    const int Rows = Page->ContentGrid()->model()->rowCount();
    return Explored == Rows ? Rows : -1;
}

// The processor time of the calling thread: every side does its work on this one thread, and
// the figure does not grow when other programs on a busy machine take the processor away.
double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
}

// Notes which widgets were painted while it lives.
class TPaintWatch : public QObject
{
public:
    TPaintWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~TPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    TPaintWatch(const TPaintWatch&) = delete;
    TPaintWatch& operator=(const TPaintWatch&) = delete;

    bool Painted(const QObject* Widget) const { return FPainted.contains(Widget); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            FPainted.insert(Watched);
        return false;
    }

private:
    QSet<const QObject*> FPainted;
};

// Whether the explorer's and the content page's rows were painted.
bool ShownPainted(TDocumentForm& Window, const TPaintWatch& Watch)
{
    TProjectViewForm* View = Window.ProjectView();
    auto* Page = View ? View->findChild<TNodeContentViewForm*>() : nullptr;
    return Page && Watch.Painted(View->Explorer()->viewport()) &&
           Watch.Painted(Page->ContentGrid()->viewport());
}

template <class TBody>
double Seconds(TBody&& Body)
{
    const double Start = ThreadSeconds();
    Body();
    return ThreadSeconds() - Start;
}

struct TResult
{
    double Seconds = 0;
    int Lines = 0;
    int Folders = 0;
};
TResult Baseline;
TResult Priced;

// Loads the file without any window; with Price the project is also calculated, as showing its
// prices needs.
TResult LoadProject(benchmark::State& State, bool Price)
{
    const QString& FileName = Fixture().FileName;
    TResult Result;
    int Iterations = 0;
    for (auto _ : State) {
        TInstantPtr<TProject> Project;
        Result.Seconds += Seconds([&] {
            Project = InstantCreate<TProject>();
            Project->LoadFromFile(true, FileName);
            if (Price)
                Project->Price();
        });
        Result.Lines = LineCount(*Project);
        Result.Folders = Project->GetNodeCount();
        ++Iterations;
    }
    Result.Seconds /= Iterations;
    State.counters["lines"] = Result.Lines;
    State.counters["folders"] = Result.Folders;
    return Result;
}

void BM_LoadProject(benchmark::State& State)
{
    Baseline = LoadProject(State, false);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadAndPriceProject(benchmark::State& State)
{
    Priced = LoadProject(State, true);
    if (Baseline.Seconds > 0)
        State.counters["ratio_to_baseline"] = Priced.Seconds / Baseline.Seconds;
}
BENCHMARK(BM_LoadAndPriceProject)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenProjectInWindow(benchmark::State& State)
{
    const QString& FileName = Fixture().FileName;
    TResult Mine;
    bool Painted = true;
    int Iterations = 0;
    for (auto _ : State) {
        TDocumentForm* Window = CreateDocumentForm();
        Window->resize(1024, 768);
        Window->setAttribute(Qt::WA_DontShowOnScreen);
        Window->show();
        // The program shows its window, empty, before a project is opened into it.
        QApplication::processEvents();
        TPaintWatch Watch;
        Mine.Seconds += Seconds([&] {
            Window->OpenProject(FileName);
            // Lays the window out and paints it into its backing store, as on the screen.
            QApplication::processEvents();
        });
        Mine.Lines = Window->Project() ? LineCount(*Window->Project()) : 0;
        Mine.Folders = ShownFolders(*Window);
        Painted = Painted && ShownPainted(*Window, Watch);
        ++Iterations;
        delete Window;
    }
    if (Baseline.Seconds <= 0)
        return;
    if (Mine.Lines != Baseline.Lines) {
        State.SkipWithError("the window holds other lines than the baseline");
        return;
    }
    if (Mine.Folders != Baseline.Folders) {
        State.SkipWithError("the explorer or the content page shows other folders than the baseline holds");
        return;
    }
    if (!Painted) {
        State.SkipWithError("the explorer or the content page was not painted");
        return;
    }
    State.counters["ratio_to_baseline"] = Mine.Seconds / Iterations / Baseline.Seconds;
    if (Priced.Seconds > 0)
        State.counters["ratio_to_priced_load"] = Mine.Seconds / Iterations / Priced.Seconds;
}
BENCHMARK(BM_OpenProjectInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
