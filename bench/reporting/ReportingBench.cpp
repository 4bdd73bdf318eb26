// Laying out the project report of a project of 500 folders with 40 lines each (20,000 lines),
// every section and six price columns switched on, beside the least such a report needs: the
// section data of each printed folder built, each line's six values formatted, and every text
// the report prints measured once. Then painting those pages into a PDF beside a loop that
// draws the same texts at the same places. A run whose report differs from its baseline (other
// widths measured, other values, another page count) refuses to report. Figures are times with
// their ratio to the baseline of the same run (run the whole program, not one benchmark).
#include "ui/reports/print/ProjectReportForm.h"
#include "ui/reports/print/ProjectReportLayout.h"

#include "support/BenchClock.h"
#include "support/BenchDemoCatalogue.h"

#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/FactorTotalItems.h"
#include "Common/Summaries/FolderDiscountGroups.h"
#include "Common/Summaries/PieceworkSheet.h"
#include "Common/Summaries/SummaryClasses.h"
#include "platform/binding/InstantPropertyAccess.h"
#include "platform/reporting/ReportDrawList.h"
#include "platform/reporting/ReportFormat.h"
#include "platform/reporting/ReportPrinting.h"
#include "platform/reporting/ReportTextMeasure.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Times two pairs of benchmarks over one project that is built once and shared: laying out the
// report, and painting it into a PDF. In each pair the baseline runs first and leaves its average
// time in the global Baseline, from which its partner computes a ratio; without it the partner
// returns early. The texts for both baselines come from one reference report, generated outside
// the clock. The layout pair also passes on the summed text width and the formatted values, which
// the finished report must contain.
constexpr int Folders = 500;
constexpr int LinesPerFolder = 40;
// Unit and total prices of material and labour at net level, and the totals at gross level.
const QStringList ColumnPaths = {u"Price.Article.Net"_s, u"Total.Article.Net"_s,   u"Price.Labour.Net"_s,
                                 u"Total.Labour.Net"_s,  u"Total.Article.Gross"_s, u"Total.Labour.Gross"_s};

// Home is declared first and so destroyed last, after the project that was built on the catalogue
// in it. Printed holds bare pointers and relies on Project keeping the added folders alive.
struct TFixture
{
    QTemporaryDir Home;
    TInstantPtr<TProject> Project;
    std::vector<TFolder*> Printed;

    TFixture()
    {
        // The catalogue, the summary classes and the calculation agent are set up before the first
        // project object is created; keep new set-up steps above that point.
        ConnectDemoCatalogue(Home);
        RegisterSummaryClasses();
        TFactorCalculationAgent::Install();
        Project = InstantCreate<TProject>();
        Project->SetText(u"Kontorhus"_s);
        const QString Labours[] = {u"101100000003"_s, u"101100000006"_s, u"101200000018"_s};
        for (int Number = 0; Number < Folders; ++Number) {
            auto Folder = InstantCreate<TFolder>();
            Folder->SetText(u"Rum %1"_s.arg(Number + 1));
            Folder->SetDescription(u"Installation i rum %1"_s.arg(Number + 1));
            Project->Add(Folder.get());
            Printed.push_back(Folder.get());
            for (int Index = 0; Index < LinesPerFolder; ++Index) {
                auto Line = InstantCreate<TLine>();
                Folder->Add(Line.get());
                // Even lines take a labour number and odd ones a free text with a price, 20 of
                // each per folder. Index 0, 2, 4 picks Labours 0, 2, 1, so all three are used.
                if (Index % 2 == 0)
                    Line->SetNumber(Labours[Index % 3]);
                else {
                    Line->SetText(u"Særlig montage %1"_s.arg(Index));
                    // Prices run from 10 to 106 and shift by one from folder to folder: Number 3
                    // and Index 5 give 18.
                    Line->SetArticlePrice(10 + (Number + Index) % 97);
                }
                Line->SetQuantity(1 + Index % 7);
            }
        }
        (void)Project->Price();
    }
};

// First reached through the TReport that ReferenceDocument makes, before any timing, so the call
// inside the timed loop merely returns the finished instance.
TFixture& Fixture()
{
    static TFixture Instance;
    return Instance;
}

// The report form with a layout that prints every section of a local folder and six columns.
struct TReport
{
    // Must stay above Form, whose initialiser takes its file path from this folder.
    QTemporaryDir Folder;
    TProjectReportForm Form{Folder.filePath(u"Bench.rep"_s)};

    TReport()
    {
        TProjectReportLayout& Layout = Form.Layouts().Add();
        Layout.Name = u"Alt"_s;
        // These three sections are the counterpart of the totals, piecework sheet and discount
        // groups that the baseline builds for each folder.
        for (int Section : {rsTotal, rsPiecework, rsSummary})
            Layout.SetKindSection(pkLocalFolder, Section, true);
        Layout.SetOption(roIncludeDescriptions, true);
        // The six entries pair up with ColumnPaths in order: {0, 1, 0} goes with Price.Article.Net
        // and {1, 3, 1} with Total.Labour.Gross. Change both lists together, or the baseline
        // formats values that the report does not print.
        for (const auto& [Scope, Level, PriceKind] :
             {std::tuple{0, 1, 0}, std::tuple{0, 1, 1}, std::tuple{1, 1, 0}, std::tuple{1, 1, 1},
              std::tuple{0, 3, 1}, std::tuple{1, 3, 1}})
            Layout.SetSwitch(pkLocalFolder, Scope, Level, PriceKind, true);
        Form.SetActiveLayout(&Layout);
        Form.SetNode(Fixture().Project.get());
    }
};

// Carries results from the baselines to their partners. A time of 0 means that the baseline has
// not run.
struct TBaseline
{
    double LayoutSeconds = 0;
    double PaintSeconds = 0;
    // A whole number, so the sums of both sides can be compared for exact equality.
    qint64 MeasuredWidth = 0;
    QStringList Values;
};
TBaseline Baseline;
// The texts the report prints, with their fonts, taken once from a report made outside the clock.
std::shared_ptr<TReportDocument> Reference;

// Generates the report on the first call and returns the same document afterwards. The form is
// gone by then; the document is kept by Reference.
std::shared_ptr<TReportDocument> ReferenceDocument()
{
    if (!Reference) {
        TReport Report;
        Reference = Report.Form.Generate();
    }
    return Reference;
}

void BM_SectionDataAndTexts(benchmark::State& State)
{
    const std::shared_ptr<TReportDocument> Document = ReferenceDocument();
    // Paths are parsed ahead of the loop, so that only reading through them is timed.
    std::vector<TInstantPropertyPath> Paths;
    for (const QString& Path : ColumnPaths)
        Paths.emplace_back(Path);
    double Total = 0;
    int Runs = 0;
    for (auto _ : State) {
        QStringList Values;
        qint64 Width = 0;
        Total += BenchClock::Seconds([&] {
            // New for each run, so nothing it may keep carries over from the run before.
            TReportTextMeasure Measure;
            for (TFolder* Folder : Fixture().Printed) {
                const auto Summary = CreateSupplierDiscountGroupList(Folder);
                const TFactorTotalItems Totals(Folder);
                TPieceworkSheet Sheet(Folder);
                // Keeps the compiler from dropping section data that nothing else uses.
                benchmark::DoNotOptimize(Summary.get());
                benchmark::DoNotOptimize(Totals.Count() + Sheet.Count());
                for (int Index = 0; Index < Folder->GetNodeCount(); ++Index)
                    for (const TInstantPropertyPath& Path : Paths) {
                        // At most 500 x 40 x 6 = 120,000 reads per run.
                        const double Value = Path.Read(Folder->GetNodes(Index)).toDouble();
                        // Zero values are left out, so BM_LayOutReport does not look for them
                        // among the printed texts.
                        if (Value != 0)
                            Values << FormatReportValue(u",0.00"_s, Value);
                    }
            }
            // Covers every text item of the reference, headings and totals included, because
            // BM_LayOutReport adds up the widths of all its text items as well.
            for (const TReportPage& Page : Document->Pages)
                for (const TReportDrawItem& Item : Page.Items)
                    if (Item.Kind == TReportDrawItem::TextItem)
                        Width += Measure.Width(Item.Font, Item.Text);
        });
        ++Runs;
        // Each run overwrites these, so the figures of the last run remain.
        Baseline.MeasuredWidth = Width;
        Baseline.Values = std::move(Values);
    }
    Baseline.LayoutSeconds = Total / Runs;
    State.counters["pages"] = Document->PageCount();
    State.counters["ms_per_run"] = Baseline.LayoutSeconds * 1000;
}
BENCHMARK(BM_SectionDataAndTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LayOutReport(benchmark::State& State)
{
    TReport Report;
    double Total = 0;
    int Runs = 0;
    std::unique_ptr<TReportDocument> Document;
    for (auto _ : State) {
        // From the second run on, the assignment also frees the previous document while the clock
        // runs.
        Total += BenchClock::Seconds([&] { Document = Report.Form.Generate(); });
        ++Runs;
    }
    // Without a baseline there is no ratio to form and nothing to check the report against.
    if (Baseline.LayoutSeconds <= 0)
        return;
    qint64 Width = 0;
    QHash<QString, int> Printed;
    for (const TReportPage& Page : Document->Pages)
        for (const TReportDrawItem& Item : Page.Items)
            if (Item.Kind == TReportDrawItem::TextItem) {
                Width += Item.TextWidth;
                ++Printed[Item.Text];
            }
    bool Found = Document->PageCount() == ReferenceDocument()->PageCount();
    // Each expected value uses up one printed occurrence. If a value is expected three times but
    // printed twice, the count goes 2, 1, 0 and the third test fails; a value never printed starts
    // at 0. Texts left over are no error here, since the width comparison covers them.
    for (const QString& Value : Baseline.Values)
        Found = Found && Printed[Value]-- > 0;
    // The widths the layout stored with its items must add up to exactly what the baseline
    // measured.
    if (Width != Baseline.MeasuredWidth || !Found) {
        State.SkipWithError("the report prints other texts than the baseline measured");
        return;
    }
    State.counters["pages"] = Document->PageCount();
    State.counters["ms_per_report"] = Total / Runs * 1000;
    State.counters["ratio_to_baseline"] = Total / Runs / Baseline.LayoutSeconds;
}
BENCHMARK(BM_LayOutReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// A PDF writer into memory at the resolution a printer driver would use.
struct TPdf
{
    QBuffer Buffer;
    std::unique_ptr<QPdfWriter> Writer;

    TPdf()
    {
        Buffer.open(QIODevice::WriteOnly);
        Writer = std::make_unique<QPdfWriter>(&Buffer);
        Writer->setResolution(600);
    }
};

// Draws nothing but the text items, which makes it the lower bound for painting the same pages.
void BM_DrawTextsToPdf(benchmark::State& State)
{
    const std::shared_ptr<TReportDocument> Document = ReferenceDocument();
    double Total = 0;
    int Runs = 0;
    for (auto _ : State) {
        TPdf Pdf;
        Total += BenchClock::Seconds([&] {
            QPainter Painter(Pdf.Writer.get());
            // Item positions count 25,400 to the inch. At 600 dots per inch the factor is 600 /
            // 25400, so a position of 25400 lands on dot 600.
            const double Scale = Pdf.Writer->logicalDpiX() / 25400.0;
            for (int Index = 0; Index < Document->PageCount(); ++Index) {
                // The first page is there as soon as the painter starts, so a break is needed
                // between pages only.
                if (Index > 0)
                    Pdf.Writer->newPage();
                // Saved and restored for each page, or the scale factors would multiply from page
                // to page.
                Painter.save();
                Painter.scale(Scale, Scale);
                for (const TReportDrawItem& Item : Document->Pages[std::size_t(Index)].Items)
                    if (Item.Kind == TReportDrawItem::TextItem) {
                        Painter.setFont(TReportTextMeasure::QtFont(Item.Font));
                        // drawText takes the baseline of the text, not its top edge, hence the
                        // ascent added to the top of the box.
                        Painter.drawText(QPointF(Item.TextLeft(), Item.Box.top() + Item.Ascent), Item.Text);
                    }
                Painter.restore();
            }
            // Finishes the PDF while the clock still runs, so that completing the document counts
            // as painting.
            Painter.end();
        });
        ++Runs;
    }
    Baseline.PaintSeconds = Total / Runs;
    State.counters["ms_per_pdf"] = Baseline.PaintSeconds * 1000;
}
// Has to be registered before BM_PaintReportToPdf, which divides by the time stored here.
BENCHMARK(BM_DrawTextsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintReportToPdf(benchmark::State& State)
{
    const std::shared_ptr<TReportDocument> Document = ReferenceDocument();
    double Total = 0;
    int Runs = 0;
    qint64 Size = 0;
    for (auto _ : State) {
        // A fresh writer and buffer for each run, created outside the clock, so Size is that of
        // one PDF and not of several.
        TPdf Pdf;
        Total += BenchClock::Seconds([&] { PrintReportDocument(*Document, *Pdf.Writer); });
        ++Runs;
        Size = Pdf.Buffer.size();
    }
    if (Baseline.PaintSeconds <= 0)
        return;
    // Checks merely that something was written; the drawn content is not compared with the
    // baseline's.
    if (Size == 0) {
        State.SkipWithError("the report painted no PDF");
        return;
    }
    State.counters["ms_per_pdf"] = Total / Runs * 1000;
    State.counters["ratio_to_baseline"] = Total / Runs / Baseline.PaintSeconds;
}
BENCHMARK(BM_PaintReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
