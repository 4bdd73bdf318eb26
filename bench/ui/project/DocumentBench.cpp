// Opening a project of 1,000 to 100,000 lines in folders of 100 lines into its shown document
// window and turning to its content page, to see the project's folders with their prices, before
// the window is painted (the explorer built, the overview the window opens on and the content
// page filled, and the window laid out and painted once offscreen by the event loop). Beside it: loading the
// same file into a project without any window, loading and calculating it (showing prices needs the
// calculation), and a bare window of a QTreeView and a QTableView that shows the same rows: the
// explorer's entries and the content page's texts. The window's figure carries its ratio to the
// calculated load plus the bare window of the same run (run the whole program, not one
// benchmark). It refuses to report when its lines or shown folders differ from the loads', when
// the explorer or the content page was not painted, or when anything was painted while the
// project could still calculate: painting reads prices, it never calculates them.
#include "ui/project/document/DocumentForm.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "support/BenchPaintWatch.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectValidator.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "exchange/projects/ProjectFilers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <ctime>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int LinesPerFolder = 100;
const QSize WindowSize(1024, 768);

struct TFixture
{
    QTemporaryDir Home;
    std::map<int, QString> Files;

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
    }

    // The file of a project of Lines lines in folders of 100, saved on first use.
    const QString& FileOf(int Lines)
    {
        QString& FileName = Files[Lines];
        if (!FileName.isEmpty())
            return FileName;
        TInstantPtr<TProject> Project = InstantCreate<TProject>();
        Project->SetText(u"Stort byggeri"_s);
        for (int F = 0; F < Lines / LinesPerFolder; ++F) {
            TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
            Folder->SetText(u"Etage %1"_s.arg(F));
            for (int L = 0; L < LinesPerFolder; ++L) {
                TInstantPtr<TLine> Line = InstantCreate<TLine>();
                Line->SetQuantity(L + 1);
                Folder->Add(Line.get());
            }
            Project->Add(Folder.get());
        }
        FileName = Home.filePath(u"Stort%1.prj"_s.arg(Lines));
        Project->SaveToFile(FileName, DefaultProjectFiler());
        return FileName;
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

TNodeContentViewForm* ContentPage(TDocumentForm& Window)
{
    TProjectViewForm* View = Window.ProjectView();
    return View ? View->findChild<TNodeContentViewForm*>() : nullptr;
}

// The project's folders as the window shows them: the explorer's entries under its root and
// the content page's rows; -1 when the two differ.
int ShownFolders(TDocumentForm& Window)
{
    TNodeContentViewForm* Page = ContentPage(Window);
    if (!Page || Window.ProjectView()->Explorer()->topLevelItemCount() != 1)
        return -1;
    const int Explored = Window.ProjectView()->Explorer()->topLevelItem(0)->childCount();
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

template <class TBody>
double Seconds(TBody&& Body)
{
    const double Start = ThreadSeconds();
    Body();
    return ThreadSeconds() - Start;
}

// A document window shown empty, as the program shows it before a project is opened into it.
TDocumentForm* ShownEmptyWindow()
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->resize(WindowSize);
    Window->setAttribute(Qt::WA_DontShowOnScreen);
    Window->show();
    QApplication::processEvents();
    return Window;
}

// Opens the file into the window and turns to the content page before the window is laid out
// and painted: the overview it opens on is filled, the content page shown.
void OpenAndShowContent(TDocumentForm& Window, const QString& FileName)
{
    Window.OpenProject(FileName);
    TProjectViewForm* View = Window.ProjectView();
    if (TNodeContentViewForm* Page = ContentPage(Window))
        View->DetailPages()->setCurrentIndex(View->PageOf(Page));
    QApplication::processEvents();
}

// What the window shows: the explorer's texts (its root first) and the content page's shown
// columns with the texts of its rows.
struct TShownTexts
{
    QStringList Explored;
    QStringList Captions;
    std::vector<QStringList> Rows;
};

TShownTexts ShownTexts(int Lines)
{
    TDocumentForm* Window = ShownEmptyWindow();
    OpenAndShowContent(*Window, Fixture().FileOf(Lines));
    TShownTexts Texts;
    if (TNodeContentViewForm* Page = ContentPage(*Window)) {
        const QTreeWidgetItem* Root = Window->ProjectView()->Explorer()->topLevelItem(0);
        Texts.Explored << Root->text(0);
        for (int Child = 0; Child < Root->childCount(); ++Child)
            Texts.Explored << Root->child(Child)->text(0);
        TContentGrid* Grid = Page->ContentGrid();
        Texts.Rows.resize(size_t(Grid->model()->rowCount()));
        for (TTrenqoGridColumn* Column : Grid->Columns()) {
            const int Section = Grid->SectionOf(Column);
            if (Section < 0 || Grid->header()->isSectionHidden(Section))
                continue;
            Texts.Captions << Column->Caption();
            for (size_t Row = 0; Row < Texts.Rows.size(); ++Row) {
                const QModelIndex Index = Grid->NodeOfRecord(int(Row), Section);
                Texts.Rows[Row] << Page->CellText(Index, Index.data().toString());
            }
        }
    }
    delete Window;
    return Texts;
}

struct TResult
{
    double Seconds = 0;
    int Lines = 0;
    int Folders = 0;
};
// Each side's figure by the number of lines.
std::map<int, TResult> Loaded, Priced, Bare;

void Register(benchmark::internal::Benchmark* Benchmark)
{
    Benchmark->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(1000)->Arg(20000)->Arg(100000);
}

// Loads the file without any window; with Price the project is also calculated, as showing its
// prices needs.
TResult LoadProject(benchmark::State& State, bool Price)
{
    const QString& FileName = Fixture().FileOf(int(State.range(0)));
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
    Loaded[int(State.range(0))] = LoadProject(State, false);
}
BENCHMARK(BM_LoadProject)->Apply(Register);

void BM_LoadAndPriceProject(benchmark::State& State)
{
    const int Lines = int(State.range(0));
    Priced[Lines] = LoadProject(State, true);
    if (Loaded[Lines].Seconds > 0)
        State.counters["ratio_to_load"] = Priced[Lines].Seconds / Loaded[Lines].Seconds;
}
BENCHMARK(BM_LoadAndPriceProject)->Apply(Register);

// The bare window: a tree of the explorer's texts beside a table of the content page's, both
// made, shown, laid out and painted by the event loop.
void BM_BareWindow(benchmark::State& State)
{
    const int Lines = int(State.range(0));
    const TShownTexts Texts = ShownTexts(Lines);
    TResult Result;
    bool Painted = true;
    int Iterations = 0;
    for (auto _ : State) {
        auto Window = std::make_unique<QWidget>();
        QTreeView* Tree = nullptr;
        QTableView* Table = nullptr;
        QStandardItemModel Folders, Rows;
        TBenchPaintWatch Watch([] { return nullptr; });
        Result.Seconds += Seconds([&] {
            auto* Root = new QStandardItem(Texts.Explored.value(0));
            for (qsizetype Entry = 1; Entry < Texts.Explored.size(); ++Entry)
                Root->appendRow(new QStandardItem(Texts.Explored[Entry]));
            Folders.appendRow(Root);
            Rows.setHorizontalHeaderLabels(Texts.Captions);
            for (const QStringList& Row : Texts.Rows) {
                QList<QStandardItem*> Items;
                for (const QString& Text : Row)
                    Items << new QStandardItem(Text);
                Rows.appendRow(Items);
            }
            auto* Layout = new QHBoxLayout(Window.get());
            Tree = new QTreeView;
            Tree->setHeaderHidden(true);
            Tree->setUniformRowHeights(true);
            Tree->setModel(&Folders);
            Tree->expand(Folders.index(0, 0));
            Table = new QTableView;
            Table->verticalHeader()->hide();
            Table->setModel(&Rows);
            Layout->addWidget(Tree, 1);
            Layout->addWidget(Table, 4);
            Window->resize(WindowSize);
            Window->setAttribute(Qt::WA_DontShowOnScreen);
            Window->show();
            QApplication::processEvents();
        });
        Result.Lines = Lines;
        Result.Folders = Rows.rowCount() == Folders.item(0)->rowCount() ? Rows.rowCount() : -1;
        Painted = Painted && Watch.Painted(Tree->viewport()) && Watch.Painted(Table->viewport());
        ++Iterations;
        Window.reset();
    }
    Result.Seconds /= Iterations;
    if (!Painted) {
        State.SkipWithError("the bare window's tree or table was not painted");
        return;
    }
    if (Result.Folders != Priced[Lines].Folders) {
        State.SkipWithError("the bare window shows other folders than the baseline holds");
        return;
    }
    Bare[Lines] = Result;
    State.counters["folders"] = Result.Folders;
}
BENCHMARK(BM_BareWindow)->Apply(Register);

void BM_OpenProjectInWindow(benchmark::State& State)
{
    const int Lines = int(State.range(0));
    const QString& FileName = Fixture().FileOf(Lines);
    TResult Mine;
    bool Painted = true;
    bool PaintedUncalculated = false;
    int Iterations = 0;
    for (auto _ : State) {
        TDocumentForm* Window = ShownEmptyWindow();
        TBenchPaintWatch Watch([Window]() -> TAbacusNode* { return Window->Project(); });
        Mine.Seconds += Seconds([&] { OpenAndShowContent(*Window, FileName); });
        Mine.Lines = Window->Project() ? LineCount(*Window->Project()) : 0;
        Mine.Folders = ShownFolders(*Window);
        TNodeContentViewForm* Page = ContentPage(*Window);
        Painted = Painted && Page && Watch.Painted(Window->ProjectView()->Explorer()->viewport()) &&
                  Watch.Painted(Page->ContentGrid()->viewport());
        PaintedUncalculated = PaintedUncalculated || Watch.PaintedUncalculated();
        ++Iterations;
        delete Window;
    }
    const TResult& Floor = Priced[Lines];
    if (Floor.Seconds <= 0 || Bare[Lines].Seconds <= 0)
        return;
    if (Mine.Lines != Floor.Lines) {
        State.SkipWithError("the window holds other lines than the baseline");
        return;
    }
    if (Mine.Folders != Floor.Folders) {
        State.SkipWithError("the explorer or the content page shows other folders than the baseline holds");
        return;
    }
    if (!Painted) {
        State.SkipWithError("the explorer or the content page was not painted");
        return;
    }
    if (PaintedUncalculated) {
        State.SkipWithError("the window painted while its project could still calculate");
        return;
    }
    const double Seconds = Mine.Seconds / Iterations;
    State.counters["ratio_to_baseline"] = Seconds / (Floor.Seconds + Bare[Lines].Seconds);
    State.counters["ratio_to_priced_load"] = Seconds / Floor.Seconds;
    if (Loaded[Lines].Seconds > 0)
        State.counters["ratio_to_load"] = Seconds / Loaded[Lines].Seconds;
}
BENCHMARK(BM_OpenProjectInWindow)->Apply(Register);

} // namespace
