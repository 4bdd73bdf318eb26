// Scrolling a folder of 10,000 lines on the content page offscreen, a screen at a time, beside a
// plain grid (a tree view over a QStandardItemModel) that holds the same texts. The folder is
// calculated before the clock starts, and the page refuses to report when any screen was painted
// while the folder could calculate, or when it is dirty afterwards: painting reads prices, it
// never calculates them. Both grids report the texts of their last screen, and the page
// refuses to report when its texts differ from the baseline's. Its figure is the time per screen
// with its ratio to the baseline of the same run (run the whole program, not one benchmark).
#include "ui/project/views/ContentView.h"

#include "support/BenchDemoCatalogue.h"
#include "support/BenchPaintWatch.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "ui/project/views/ContentGrid.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int Lines = 10000;
const QSize WindowSize(1024, 768);

struct TFixture
{
    QTemporaryDir Home;
    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Folder;

    TFixture()
    {
        ConnectDemoCatalogue(Home);
        Project = InstantCreate<TProject>();
        Folder = InstantCreate<TFolder>();
        Folder->SetText(u"Etage 1"_s);
        Project->Add(Folder.get());
        // Labour lines of the demo catalogue and free lines with their own prices.
        const QString Labours[] = {u"101100000003"_s, u"101100000006"_s, u"101200000018"_s};
        for (int Index = 0; Index < Lines; ++Index) {
            auto Line = InstantCreate<TLine>();
            Folder->Add(Line.get());
            if (Index % 2 == 0) {
                Line->SetNumber(Labours[Index % 3]);
            } else {
                Line->SetText(u"Særlig montage %1"_s.arg(Index));
                Line->SetArticleValue(10 + Index % 97);
            }
            Line->SetQuantity(1 + Index % 7);
        }
        // Calculated before any screen is painted.
        (void)Project->Price();
    }
};

TFixture& Fixture()
{
    static TFixture Instance;
    return Instance;
}

template <class TBody>
double Seconds(TBody&& Body)
{
    const auto Start = std::chrono::steady_clock::now();
    Body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Pages through the view from top to bottom, painting each screen; the number of screens.
int ScrollThrough(QTreeView& View, QWidget& Window)
{
    QImage Canvas(WindowSize, QImage::Format_RGB32);
    QScrollBar* Bar = View.verticalScrollBar();
    Bar->setValue(0);
    int Screens = 0;
    for (;;) {
        Window.render(&Canvas);
        ++Screens;
        if (Bar->value() >= Bar->maximum())
            return Screens;
        Bar->setValue(Bar->value() + Bar->pageStep());
    }
}

// The texts of the rows the view shows at its bottom, column by column.
QStringList LastScreen(const QTreeView& View, const std::function<QString(const QModelIndex&)>& Text)
{
    QStringList Texts;
    const int Rows = View.model()->rowCount();
    for (int Row = Rows - 5; Row < Rows; ++Row)
        for (int Column = 0; Column < View.header()->count(); ++Column) {
            const int Section = View.header()->logicalIndex(Column);
            if (!View.header()->isSectionHidden(Section))
                Texts << Text(View.model()->index(Row, Section));
        }
    return Texts;
}

struct TResult
{
    double SecondsPerScreen = 0;
    QStringList Texts;
};
TResult Baseline;

// The content page's shown columns, in their order, with the texts the page shows.
std::unique_ptr<TNodeContentViewForm> ShownPage()
{
    auto Page = CreateForm<TNodeContentViewForm>();
    Page->resize(WindowSize);
    Page->setAttribute(Qt::WA_DontShowOnScreen);
    Page->show();
    Page->SetNode(Fixture().Folder.get());
    Page->Refresh();
    QApplication::processEvents();
    return Page;
}

void BM_ScrollPlainGrid(benchmark::State& State)
{
    // The same texts, taken from the page once, in a model that only stores them.
    std::unique_ptr<TNodeContentViewForm> Page = ShownPage();
    TContentGrid* Grid = Page->ContentGrid();
    QStandardItemModel Model(Lines, 0);
    QStringList Captions;
    for (TTrenqoGridColumn* Column : Grid->Columns()) {
        const int Section = Grid->SectionOf(Column);
        if (Section < 0 || Grid->header()->isSectionHidden(Section))
            continue;
        QList<QStandardItem*> Items;
        for (int Row = 0; Row < Lines; ++Row) {
            const QModelIndex Index = Grid->NodeOfRecord(Row, Section);
            Items << new QStandardItem(Page->CellText(Index, Index.data().toString()));
        }
        Model.appendColumn(Items);
        Captions << Column->Caption();
    }
    Model.setHorizontalHeaderLabels(Captions);
    Page.reset();
    QTreeView View;
    View.setRootIsDecorated(false);
    View.setUniformRowHeights(true);
    View.setModel(&Model);
    View.resize(WindowSize);
    View.setAttribute(Qt::WA_DontShowOnScreen);
    View.show();
    QApplication::processEvents();
    // Watched as the page is, so that both sides pay the same for it.
    const TBenchPaintWatch Watch([] { return nullptr; });
    double Total = 0;
    int Screens = 0;
    for (auto _ : State)
        Total += Seconds([&] { Screens += ScrollThrough(View, View); });
    Baseline.SecondsPerScreen = Total / Screens;
    Baseline.Texts = LastScreen(View, [](const QModelIndex& Index) { return Index.data().toString(); });
    State.counters["ms_per_screen"] = Baseline.SecondsPerScreen * 1000;
}
BENCHMARK(BM_ScrollPlainGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollContentPage(benchmark::State& State)
{
    std::unique_ptr<TNodeContentViewForm> Page = ShownPage();
    TContentGrid* Grid = Page->ContentGrid();
    const TBenchPaintWatch Watch([]() -> TAbacusNode* { return Fixture().Folder.get(); });
    double Total = 0;
    int Screens = 0;
    for (auto _ : State)
        Total += Seconds([&] { Screens += ScrollThrough(*Grid, *Page); });
    if (Baseline.SecondsPerScreen <= 0)
        return;
    if (Watch.PaintedUncalculated() || Fixture().Folder->GetIsDirty()) {
        State.SkipWithError("painting recalculated the folder");
        return;
    }
    const QStringList Texts = LastScreen(
        *Grid, [&](const QModelIndex& Index) { return Page->CellText(Index, Index.data().toString()); });
    if (Texts != Baseline.Texts) {
        State.SkipWithError("the page shows other texts than the baseline");
        return;
    }
    State.counters["ms_per_screen"] = Total / Screens * 1000;
    State.counters["ratio_to_baseline"] = Total / Screens / Baseline.SecondsPerScreen;
}
BENCHMARK(BM_ScrollContentPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
