// The materials views of the summary page over the same 20,000 lines, shown offscreen (not
// painted), each beside the least work that gives the same result in the same run:
// - the grouped view refreshed after one quantity edit, against building the same supplier
//   summary and its tree rows (two levels) after the same edit;
// - the plain view saved as xls, against the workbook report written straight from the entries
//   the view shows.
// A run whose rows, totals or file differ from the baseline's refuses to report; every figure is
// a ratio to the baseline of the same run.

#include "summaries/SummaryBenchWorld.h"
#include "support/BenchClock.h"

#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SummaryTreeNode.h"
#include "Common/Summaries/SupplierSummary.h"
#include "exchange/workbook/WorkBookReports.h"
#include "exchange/workbook/WorkBookXLSFilter.h"
#include "ui/project/summaries/ProductSummaryView.h"
#include "ui/project/summaries/SummaryTreeView.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace SummaryBenchWorld;

std::unique_ptr<TProductSummaryViewForm> MaterialsView(TWorld& World, bool Grouped)
{
    std::unique_ptr<TProductSummaryViewForm> View(CreateSummaryView<TProductSummaryViewForm>(Grouped));
    View->resize(1000, 700);
    View->show();
    View->SetNode(World.Project.get());
    View->Refresh();
    return View;
}

int RowsBelow(const QAbstractItemModel& Model, const QModelIndex& Parent)
{
    int Rows = 0;
    for (int Row = 0; Row < Model.rowCount(Parent); ++Row)
        Rows += 1 + RowsBelow(Model, Model.index(Row, 0, Parent));
    return Rows;
}

// What the rows of a tree add up to: how many, and the net price of the top ones.
struct TTreeFigures
{
    int Rows = 0;
    double TopNet = 0;
    bool operator==(const TTreeFigures&) const = default;
};

// The first row is a top one; the other top rows share its parent, the hidden root.
TTreeFigures FiguresOf(const std::vector<std::unique_ptr<TSummaryTreeNode>>& Nodes)
{
    TTreeFigures Figures{int(Nodes.size()), 0};
    for (const std::unique_ptr<TSummaryTreeNode>& Node : Nodes)
        if (Node->ParentId() == Nodes.front()->ParentId())
            Figures.TopNet += Node->NetPrice();
    return Figures;
}

// The least the grouped view needs: the supplier summary and its rows of two levels.
TTreeFigures BuildSupplierRows(TProject& Project)
{
    const TInstantPtr<TSupplierSummary> Summary = TAbacusSummary::Create<TSupplierSummary>(&Project);
    std::vector<std::unique_ptr<TSummaryTreeNode>> Nodes;
    FillTreeNodes(*Summary, Nodes, 2);
    return FiguresOf(Nodes);
}

// The rows the view's tree shows, and what the top rows of its summary add up to.
TTreeFigures FiguresOf(TProductSummaryViewForm& View)
{
    std::vector<std::unique_ptr<TSummaryTreeNode>> Nodes;
    FillTreeNodes(*View.GetSummary(), Nodes, View.GroupView()->Depth());
    TTreeFigures Figures = FiguresOf(Nodes);
    Figures.Rows = RowsBelow(View.GroupView()->Model(), {});
    return Figures;
}

void BM_RefreshGroupedMaterialsAfterEdit(benchmark::State& State)
{
    TWorld& Shared = World();
    const double Original = Shared.EditedLine->GetQuantity();
    const std::unique_ptr<TProductSummaryViewForm> View = MaterialsView(Shared, true);
    double ViewSeconds = 0, BaselineSeconds = 0;
    TTreeFigures Baseline;
    for (auto _ : State) {
        BaselineSeconds += BenchClock::Seconds([&] {
            ToggleEdit(Shared, Original);
            Baseline = BuildSupplierRows(*Shared.Project);
        });
        ViewSeconds += BenchClock::Seconds([&] {
            ToggleEdit(Shared, Original);
            View->Refresh();
        });
    }
    benchmark::DoNotOptimize(Baseline);
    // The view refreshed after the last edit: it shows what the baseline builds now.
    const bool Same = FiguresOf(*View) == BuildSupplierRows(*Shared.Project);
    Shared.EditedLine->SetQuantity(Original);
    if (!Same) {
        State.SkipWithError("the view's rows or totals differ from the supplier summary's");
        return;
    }
    State.counters["rows"] = Baseline.Rows;
    State.counters["baseline_ms"] = BaselineSeconds * 1000 / double(State.iterations());
    State.counters["ratio_to_baseline"] = ViewSeconds / BaselineSeconds;
}
BENCHMARK(BM_RefreshGroupedMaterialsAfterEdit)->Unit(benchmark::kMillisecond);

QByteArray ReadAll(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void BM_SavePlainMaterialsAsXls(benchmark::State& State)
{
    TWorld& Shared = World();
    const std::unique_ptr<TProductSummaryViewForm> View = MaterialsView(Shared, false);
    std::vector<TSummaryEntry*> Entries;
    View->CollectEntries(Entries);
    QTemporaryDir Folder;
    const QString Saved = Folder.filePath(u"view.xls"_s), Written = Folder.filePath(u"report.xls"_s);
    // "Excel 1997-2003" among the save dialog's filters (SummaryExportKinds).
    const int XlsFilter = 1;
    double ViewSeconds = 0, BaselineSeconds = 0;
    for (auto _ : State) {
        BaselineSeconds += BenchClock::Seconds([&] {
            TSubjectSummaryReport Report;
            Report.Name = View->Node()->GetText();
            Report.AssignEntries(Entries);
            Report.Generate();
            TWorkBookXLSFilter Filter(Written);
            Report.WriteTo(Filter);
            Filter.Finish();
        });
        ViewSeconds += BenchClock::Seconds([&] { View->SaveToFile(Saved, XlsFilter); });
    }
    const QByteArray File = ReadAll(Saved);
    if (File.isEmpty() || File != ReadAll(Written)) {
        State.SkipWithError("the saved file differs from the report written straight");
        return;
    }
    State.counters["entries"] = double(Entries.size());
    State.counters["bytes"] = double(File.size());
    State.counters["baseline_ms"] = BaselineSeconds * 1000 / double(State.iterations());
    State.counters["ratio_to_baseline"] = ViewSeconds / BaselineSeconds;
}
BENCHMARK(BM_SavePlainMaterialsAsXls)->Unit(benchmark::kMillisecond);

} // namespace
