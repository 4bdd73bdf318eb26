// (a) A sheet of 27 columns built in random row order and visited, beside a std::map of
// std::map of QVariant doing the same, at 20,000 and 40,000 rows (an index keeps the ratio of
// the two sizes near 2, a quadratic search would give 4); (b) one 16,000-line folder-shaped
// report (an Excel 5.0/95 sheet holds 16,384 rows) written through the xls filter beside the
// CSV filter, the report built outside the timing; (c) a 12 MB stream put into a compound file
// beside the same bytes in a plain file.
// Each reports its ratio to its baseline and refuses when the two did not do the same work.
#include "exchange/workbook/WorkBook.h"
#include "exchange/workbook/WorkBookCSVFilter.h"
#include "exchange/workbook/WorkBookXLSFilter.h"
#include "platform/storage/CompoundFile.h"
#include "support/BenchClock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int Columns = 27;

std::vector<int> ShuffledRows(int Rows)
{
    std::vector<int> Order(size_t(Rows), 0);
    std::iota(Order.begin(), Order.end(), 1);
    std::shuffle(Order.begin(), Order.end(), std::mt19937(42));
    return Order;
}

// Sums what the walk visits, in ascending row and column order.
class TSumFilter : public TWorkBookCustomFilter
{
public:
    double Sum = 0;
    qint64 Cells = 0;
    void Visit(TWorkBookCollectionItem& Item) override
    {
        if (auto* Cell = dynamic_cast<TWorkBookCell*>(&Item))
            Sum += Cell->Value.toDouble() * double(++Cells);
    }
};

std::pair<double, double> SheetAgainstMaps(const std::vector<int>& Order)
{
    double SheetSum = 0;
    double MapSum = 0;
    const double SheetTime = BenchClock::Seconds([&] {
        TWorkBookSheet Sheet;
        for (int Row : Order)
            for (int Column = 1; Column <= Columns; ++Column)
                Sheet.SetNumberCell(Column, Row)->Value = double(Row * Columns + Column);
        TSumFilter Filter;
        Sheet.WriteTo(Filter);
        SheetSum = Filter.Sum;
    });
    const double MapTime = BenchClock::Seconds([&] {
        std::map<int, std::map<int, QVariant>> Sheet;
        for (int Row : Order)
            for (int Column = 1; Column <= Columns; ++Column)
                Sheet[Row][Column] = double(Row * Columns + Column);
        qint64 Cells = 0;
        for (const auto& [Row, RowCells] : Sheet)
            for (const auto& [Column, Value] : RowCells)
                MapSum += Value.toDouble() * double(++Cells);
    });
    if (SheetSum != MapSum)
        return {-1, -1};
    return {SheetTime, MapTime};
}

void BM_Sheet_BuildAndVisitAgainstNestedMaps(benchmark::State& State)
{
    for (auto _ : State) {
        const auto [Sheet20, Map20] = SheetAgainstMaps(ShuffledRows(20000));
        const auto [Sheet40, Map40] = SheetAgainstMaps(ShuffledRows(40000));
        if (Sheet20 < 0 || Sheet40 < 0) {
            State.SkipWithError("the sheet visited other values than the maps");
            return;
        }
        State.counters["ratio_to_maps_20000"] = Sheet20 / Map20;
        State.counters["ratio_to_maps_40000"] = Sheet40 / Map40;
        State.counters["ratio_40000_to_20000"] = Sheet40 / Sheet20;
        // The maps' own growth: what the machine's caches and page faults add beyond 2.
        State.counters["maps_40000_to_20000"] = Map40 / Map20;
    }
}

constexpr int ReportRows = 16000;

TWorkBookReport& FolderShapedReport()
{
    static TWorkBookReport Report;
    if (Report.SheetCount() == 0) {
        TWorkBookSheet& Sheet = *Report.GetSheet(u"Hal"_s);
        for (int Column = 1; Column <= Columns; ++Column) {
            Sheet.SetColumnWidth(Column, 12);
            Sheet.SetColumnCaption(Column, u"Kolonne %1"_s.arg(Column));
        }
        for (int Row = 1; Row <= ReportRows; ++Row) {
            Sheet.SetCell(1, Row, QString())->Value = u"5700000%1"_s.arg(Row, 6, 10, QChar(u'0'));
            Sheet.SetCell(2, Row, QString())->Value = u"Stikkontakt 1-fas hvid %1"_s.arg(Row % 97);
            for (int Column = 3; Column <= Columns; ++Column)
                Sheet.SetNumberCell(Column, Row)->Value = Row * 1.25 + Column / 3.0;
        }
    }
    return Report;
}

void BM_FolderReport_XlsAgainstCsv(benchmark::State& State)
{
    TWorkBookReport& Report = FolderShapedReport();
    QTemporaryDir Folder;
    for (auto _ : State) {
        const double Xls = BenchClock::Seconds([&] {
            TWorkBookXLSFilter Filter(Folder.filePath(u"report.xls"_s));
            Report.WriteTo(Filter);
            Filter.Finish();
        });
        const double Csv = BenchClock::Seconds([&] {
            TWorkBookCSVFilter Filter(Folder.filePath(u"report.csv"_s));
            Report.WriteTo(Filter);
            Filter.Finish();
        });
        if (QFileInfo(Folder.filePath(u"report.xls"_s)).size() < ReportRows * 25 * 14) {
            State.SkipWithError("the xls file lacks cells");
            return;
        }
        State.counters["ratio_xls_to_csv"] = Xls / Csv;
    }
}

// A plain write of 12 MB costs a few milliseconds of processor time, near the clock's noise
// on a busy machine: each side writes its file several times per measurement.
constexpr int CompoundRepeats = 10;

void BM_CompoundFile_AgainstPlainFile(benchmark::State& State)
{
    QByteArray Bytes(12 * 1024 * 1024, '\0');
    std::mt19937 Random(7);
    for (char& Byte : Bytes)
        Byte = char(Random());
    QTemporaryDir Folder;
    for (auto _ : State) {
        const double Compound = BenchClock::Seconds([&] {
            for (int Repeat = 0; Repeat < CompoundRepeats; ++Repeat) {
                TCompoundFile File;
                File.CreateStream(u"Book"_s).Write(Bytes);
                QFile Out(Folder.filePath(u"book.xls"_s));
                Out.open(QIODevice::WriteOnly);
                File.SaveTo(Out);
            }
        });
        const double Plain = BenchClock::Seconds([&] {
            for (int Repeat = 0; Repeat < CompoundRepeats; ++Repeat) {
                QFile Out(Folder.filePath(u"plain.bin"_s));
                Out.open(QIODevice::WriteOnly);
                Out.write(Bytes);
            }
        });
        if (QFileInfo(Folder.filePath(u"book.xls"_s)).size() < Bytes.size()) {
            State.SkipWithError("the compound file lacks the stream");
            return;
        }
        State.counters["plain_ms"] = Plain * 1000 / CompoundRepeats;
        State.counters["ratio_to_plain"] = Compound / Plain;
    }
}

} // namespace

BENCHMARK(BM_Sheet_BuildAndVisitAgainstNestedMaps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FolderReport_XlsAgainstCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompoundFile_AgainstPlainFile)->Unit(benchmark::kMillisecond)->Iterations(5);
