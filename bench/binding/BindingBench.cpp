// Filling and scrolling a bound grid of 100,000 persistent objects, each beside a plain QTreeView
// that shows the same texts. The fill's baseline is a table model over the same objects that
// makes a row's texts from its object when the row is shown, as the bound grid does (a model
// that first makes every row's items would do work the bound grid never does); the scroll's is a
// QStandardItemModel that holds the texts. Both views are painted offscreen at the same size;
// the texts of every row visited are hashed, and the bound grid refuses to report when its texts
// differ from the baseline's. Each bound figure carries its ratio to the baseline of the same
// run (run the whole program, not one benchmark).
#include "binding/BenchLines.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantObjectList.h"
#include "platform/rtl/Format.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;
constexpr int ScrollSteps = 200;
constexpr int RowsChecked = 30;
const QStringList Fields{u"Number"_s, u"Text"_s, u"Quantity"_s, u"Price.Article.Net"_s};

struct TFixture
{
    TInstantObjectList Lines;
    std::vector<std::array<QString, 4>> Texts;

    TFixture()
    {
        RegisterBenchLines();
        Texts.reserve(Rows);
        for (int I = 0; I < Rows; ++I) {
            TInstantPtr<TBenchLine> Line = InstantCreate<TBenchLine>();
            Line->SetNumber(QString::number(10000000 + I));
            Line->SetText(u"Installationskabel PVIKJ 3G1,5 nr. %1"_s.arg(I));
            Line->SetQuantity(I % 100 + 0.5);
            Line->SetArticleNet(I * 0.25);
            Lines.Add(Line.get());
            Texts.push_back(
                {Line->Number(), Line->Text(), FloatToStr(Line->Quantity()), FloatToStr(I * 0.25)});
        }
    }
};

TFixture& Fixture()
{
    static TFixture Instance;
    return Instance;
}

// What each side measured, for the ratios and the comparison of texts.
struct TResult
{
    double Seconds = 0;
    size_t TextHash = 0;
};
TResult BaselineFill, BaselineScroll;

void Prepare(QAbstractItemView& View)
{
    View.resize(800, 600);
    View.setAttribute(Qt::WA_DontShowOnScreen);
    View.show();
}

void Paint(QAbstractItemView& View)
{
    static QImage Canvas(800, 600, QImage::Format_RGB32);
    View.viewport()->render(&Canvas);
}

// Scrolls from the top to the bottom in even steps, painting each step; hashes the texts of
// the rows at the top of each step.
template <class TTextOf>
size_t ScrollAndPaint(QAbstractItemView& View, TTextOf TextOf)
{
    size_t Hash = 0;
    QScrollBar* Bar = View.verticalScrollBar();
    for (int Step = 0; Step <= ScrollSteps; ++Step) {
        const int Top = int(qint64(Bar->maximum()) * Step / ScrollSteps);
        Bar->setValue(Top);
        Paint(View);
        for (int Row = Top; Row < std::min(Rows, Top + RowsChecked); ++Row) {
            for (int Column = 0; Column < 4; ++Column)
                Hash = qHash(TextOf(Row, Column), Hash);
        }
    }
    return Hash;
}

std::unique_ptr<QStandardItemModel> FillStandardModel()
{
    const TFixture& Data = Fixture();
    auto Model = std::make_unique<QStandardItemModel>(Rows, 4);
    for (int Row = 0; Row < Rows; ++Row) {
        for (int Column = 0; Column < 4; ++Column)
            Model->setItem(Row, Column,
                           new QStandardItem(Data.Texts[std::size_t(Row)][std::size_t(Column)]));
    }
    return Model;
}

// The fixture's lines, one a row, with the four texts the bound grid shows.
class TPlainLineModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& Parent = {}) const override
    {
        return Parent.isValid() ? 0 : Fixture().Lines.Count();
    }
    int columnCount(const QModelIndex& Parent = {}) const override { return Parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override
    {
        if (Role != Qt::DisplayRole || !Index.isValid())
            return {};
        return TextOf(Index.row(), Index.column());
    }
    static QString TextOf(int Row, int Column)
    {
        const auto* Line = static_cast<const TBenchLine*>(Fixture().Lines.Items(Row));
        switch (Column) {
        case 0:
            return Line->Number();
        case 1:
            return Line->Text();
        case 2:
            return FloatToStr(Line->Quantity());
        default:
            return FloatToStr(Line->Price().Article().Net());
        }
    }
};

struct TBoundGrid
{
    TInstantExposer Exposer;
    TTrenqoDBGrid Grid;

    TBoundGrid()
    {
        for (const QString& Field : Fields)
            Grid.AddColumn(Field, Field);
        Exposer.SetObjectClass(&TBenchLine::staticMetaObject);
        Exposer.OnIncludeField = [this](const QString& Name) {
            return GridUsesField(Grid, Name);
        };
        Exposer.SetObjects(&Fixture().Lines);
        Grid.SetDataSet(&Exposer);
        Exposer.Open();
    }
    QString TextOf(int Row, int Column)
    {
        return Grid.CellText(Grid.NodeOfRecord(Row, Grid.SectionOf(Grid.Columns()[std::size_t(Column)])));
    }
};

template <class TBody>
double Seconds(TBody&& Body)
{
    const auto Start = std::chrono::steady_clock::now();
    Body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void Report(benchmark::State& State, const TResult& Mine, const TResult& Baseline, int Iterations)
{
    if (Baseline.Seconds <= 0)
        return;
    if (Mine.TextHash != Baseline.TextHash) {
        State.SkipWithError("the bound grid shows other texts than the baseline");
        return;
    }
    State.counters["ratio_to_baseline"] = Mine.Seconds / Iterations / Baseline.Seconds;
}

void BM_PlainModelFill(benchmark::State& State)
{
    Fixture();
    int Iterations = 0;
    double Total = 0;
    size_t Hash = 0;
    for (auto _ : State) {
        QTreeView View;
        View.setUniformRowHeights(true);
        View.setRootIsDecorated(false);
        std::unique_ptr<TPlainLineModel> Model;
        Total += Seconds([&] {
            Model = std::make_unique<TPlainLineModel>();
            View.setModel(Model.get());
            Prepare(View);
            Paint(View);
        });
        Hash = qHash(Model->index(Rows - 1, 1).data().toString());
        ++Iterations;
        View.setModel(nullptr);
    }
    BaselineFill = {Total / Iterations, Hash};
}
BENCHMARK(BM_PlainModelFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BoundGridFill(benchmark::State& State)
{
    Fixture();
    int Iterations = 0;
    TResult Mine;
    for (auto _ : State) {
        std::unique_ptr<TBoundGrid> Bound;
        Mine.Seconds += Seconds([&] {
            Bound = std::make_unique<TBoundGrid>();
            Prepare(Bound->Grid);
            Paint(Bound->Grid);
        });
        Mine.TextHash = qHash(Bound->TextOf(Rows - 1, 1));
        ++Iterations;
    }
    Report(State, Mine, BaselineFill, Iterations);
}
BENCHMARK(BM_BoundGridFill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StandardModelScroll(benchmark::State& State)
{
    std::unique_ptr<QStandardItemModel> Model = FillStandardModel();
    QTreeView View;
    View.setUniformRowHeights(true);
    View.setRootIsDecorated(false);
    View.setModel(Model.get());
    Prepare(View);
    int Iterations = 0;
    double Total = 0;
    size_t Hash = 0;
    for (auto _ : State) {
        Total += Seconds([&] {
            Hash = ScrollAndPaint(
                View, [&](int Row, int Column) { return Model->index(Row, Column).data().toString(); });
        });
        ++Iterations;
    }
    BaselineScroll = {Total / Iterations, Hash};
}
BENCHMARK(BM_StandardModelScroll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BoundGridScroll(benchmark::State& State)
{
    TBoundGrid Bound;
    Prepare(Bound.Grid);
    int Iterations = 0;
    TResult Mine;
    for (auto _ : State) {
        Mine.Seconds += Seconds([&] {
            Mine.TextHash =
                ScrollAndPaint(Bound.Grid, [&](int Row, int Column) { return Bound.TextOf(Row, Column); });
        });
        ++Iterations;
    }
    Report(State, Mine, BaselineScroll, Iterations);
}
BENCHMARK(BM_BoundGridScroll)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
