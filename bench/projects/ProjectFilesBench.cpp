// A project of 20,000 lines (20 folders of 1,000, naming 10,000 products of a catalogue of
// 100,000) opened with each line's subject and prices read as it arrives, beside a plain read
// of the same file's object stream without lookups; and saved over its own file (backups,
// temporary file, fsync and all), beside writing the same object stream to a file with fsync. Each
// figure carries its ratio to its baseline in the same run (run the whole program, not one
// benchmark), and refuses to report when its result differs from the baseline's. Beside them the
// rows that the open fetches are read with bare sqlite3 calls, making nothing: the least an open
// with the preload spends beyond the plain read. The open followed by the project's first
// calculation stands beside that floor plus a recalculation of the opened project, so that a
// first calculation which fetched subjects one by one would show.
#include "support/BenchLargeProject.h"

#include "Common/Model/files/ProjectValidator.h"
#include "platform/persistence/InstantSchema.h"
#include "platform/persistence/InstantStream.h"
#include "platform/persistence/InstantTextCompare.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Folders = TBenchLargeProject::Folders;
constexpr int LinesPerFolder = TBenchLargeProject::LinesPerFolder;

// The catalogue, connected as the default storage, and the project's file, made once.
struct TSetup
{
    QTemporaryDir Folder;
    std::unique_ptr<TBenchLargeProject> Large;
    QString Database;
    QString FileName;
    // The products the lines name, each once, in the order of the lines.
    QStringList ProductIds;
};

TSetup& Setup()
{
    static std::unique_ptr<TSetup> Made = [] {
        auto Result = std::make_unique<TSetup>();
        Result->Large = std::make_unique<TBenchLargeProject>(Result->Folder, QStringLiteral(DEMO_DATA_DIR));
        Result->Database = Result->Large->Database;
        Result->ProductIds = Result->Large->ProductIds;
        Result->FileName = Result->Folder.filePath(u"stor.prj"_s);
        Result->Large->Project->SaveToFile(Result->FileName);
        Result->Large->Project = nullptr;
        TProjectValidator::WaitForAll();
        return Result;
    }();
    return *Made;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What a baseline measured: seconds per iteration and its result.
struct TBaseline
{
    double Seconds = 0;
    double Result = 0;
};
TBaseline PlainRead, PlainWrite, BareReads;

double Seconds(const auto& Body)
{
    const double Start = Now();
    Body();
    return Now() - Start;
}

void Report(benchmark::State& State, double Seconds, double Result, const TBaseline& Baseline)
{
    if (Baseline.Seconds <= 0)
        return;
    if (Result != Baseline.Result) {
        State.SkipWithError("the result differs from the baseline's");
        return;
    }
    State.counters["ratio_to_baseline"] = Seconds / Baseline.Seconds;
}

// The sum of the quantities of the project's lines, which every read must reproduce.
double Quantities(TProject& Project)
{
    double Sum = 0;
    for (int F = 0; F < Project.GetNodeCount(); ++F)
        for (int L = 0; L < Project.GetNodes(F)->GetNodeCount(); ++L)
            Sum += Project.GetNodes(F)->GetNodes(L)->GetQuantity();
    return Sum;
}

// Seconds per open.
template <class TOpen>
double Open(benchmark::State& State, TBaseline* Measured, const TBaseline* Baseline, TOpen&& Body)
{
    Setup();
    double Total = 0, Result = 0;
    int Iterations = 0;
    for (auto _ : State) {
        auto Project = InstantCreate<TProject>();
        const double Start = Now();
        Body(*Project);
        Total += Now() - Start;
        State.SetIterationTime(Now() - Start);
        Result = Quantities(*Project);
        ++Iterations;
    }
    if (Measured)
        *Measured = {Total / Iterations, Result};
    if (Baseline)
        Report(State, Total / Iterations, Result, *Baseline);
    State.counters["lines"] = Folders * LinesPerFolder;
    return Total / Iterations;
}

void BM_PlainStreamRead(benchmark::State& State)
{
    Open(State, &PlainRead, nullptr, [](TProject& Project) {
        QFile File(Setup().FileName);
        File.open(QIODevice::ReadOnly);
        InstantReadObject(&File, &Project, TInstantStreamFormat::Binary);
    });
}

// Beside the plain read, and beside the floor of an open that makes its objects for free: the
// plain read plus the bare reads of the rows the lines name.
void BM_OpenWithPreload(benchmark::State& State)
{
    const double Seconds = Open(State, nullptr, &PlainRead,
                                [](TProject& Project) { Project.LoadFromFile(true, Setup().FileName); });
    if (PlainRead.Seconds > 0 && BareReads.Seconds > 0 && State.counters.count("ratio_to_baseline"))
        State.counters["ratio_to_floor"] = Seconds / (PlainRead.Seconds + BareReads.Seconds);
}

double RootGross(TProject& Project)
{
    return Project.Price().Article().Gross() + Project.Price().Labour().Gross();
}

// The open and the first calculation on one clock; a recalculation of the opened project, its
// subjects and prices read, on another. The floor: plain read, bare row reads and that
// recalculation.
void BM_OpenAndFirstCalculation(benchmark::State& State)
{
    Setup();
    double OpenAndFirst = 0, Recalculation = 0, First = 0, Again = 0;
    for (auto _ : State) {
        auto Project = InstantCreate<TProject>();
        const double Opened = Seconds([&] {
            Project->LoadFromFile(true, Setup().FileName);
            First = RootGross(*Project);
        });
        State.SetIterationTime(Opened);
        OpenAndFirst += Opened;
        Recalculation += Seconds([&] {
            Project->Recalculate();
            Again = RootGross(*Project);
        });
    }
    const double Iterations = double(State.iterations());
    if (First != Again) {
        State.SkipWithError("the first calculation differs from the recalculation");
        return;
    }
    State.counters["recalculation_ms"] = Recalculation / Iterations * 1000;
    if (PlainRead.Seconds > 0 && BareReads.Seconds > 0)
        State.counters["ratio_to_floor"] =
            OpenAndFirst / Iterations / (PlainRead.Seconds + BareReads.Seconds + Recalculation / Iterations);
}

int Collate(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareUtf8(static_cast<const char*>(Text1), Length1, static_cast<const char*>(Text2),
                              Length2);
}

// Steps Query to its end reading every column of every row as its stored type; the rows read.
int ReadRows(sqlite3_stmt* Query)
{
    int Rows = 0;
    qint64 Bytes = 0;
    while (sqlite3_step(Query) == SQLITE_ROW) {
        ++Rows;
        for (int C = 0, N = sqlite3_column_count(Query); C < N; ++C) {
            switch (sqlite3_column_type(Query, C)) {
            case SQLITE_TEXT:
                Bytes += sqlite3_column_text(Query, C) ? sqlite3_column_bytes(Query, C) : 0;
                break;
            case SQLITE_BLOB:
                Bytes += sqlite3_column_blob(Query, C) ? sqlite3_column_bytes(Query, C) : 0;
                break;
            case SQLITE_INTEGER:
                Bytes += sqlite3_column_int64(Query, C) != 0;
                break;
            case SQLITE_FLOAT:
                Bytes += sqlite3_column_double(Query, C) != 0;
                break;
            }
        }
    }
    benchmark::DoNotOptimize(Bytes);
    sqlite3_reset(Query);
    return Rows;
}

// The open's fetch of the products without the storage: a connection of its own with the same
// collation and settings, the same batches of ids, every column of every row read, nothing made.
// Its counter is the ratio that an open doing only the plain read and these reads would have.
void BM_BareRowReads(benchmark::State& State)
{
    constexpr int Batch = 512;
    const QStringList& Ids = Setup().ProductIds;
    sqlite3* Handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(Setup().Database).constData(), &Handle,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_create_collation(Handle, TInstantSqlDialect().Collation.toUtf8().constData(), SQLITE_UTF8,
                             nullptr, &Collate);
    sqlite3_exec(Handle, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    QStringList Marks(Batch, u"?"_s);
    const QByteArray Sql =
        u"SELECT * FROM \"Product\" WHERE \"Id\" IN (%1)"_s.arg(Marks.join(u", "_s)).toUtf8();
    sqlite3_stmt* Query = nullptr;
    sqlite3_prepare_v2(Handle, Sql.constData(), -1, &Query, nullptr);
    std::vector<QByteArray> Utf8;
    for (const QString& Id : Ids)
        Utf8.push_back(Id.toUtf8());
    double Total = 0;
    int Iterations = 0, Rows = 0;
    for (auto _ : State) {
        const double Start = Now();
        Rows = 0;
        for (size_t First = 0; First < Utf8.size(); First += Batch) {
            const size_t Portion = std::min(Utf8.size() - First, size_t(Batch));
            for (size_t I = 0; I < size_t(Batch); ++I) {
                const QByteArray& Id = Utf8[First + std::min(I, Portion - 1)];
                sqlite3_bind_text(Query, int(I) + 1, Id.constData(), int(Id.size()), SQLITE_STATIC);
            }
            Rows += ReadRows(Query);
        }
        const double Seconds = Now() - Start;
        State.SetIterationTime(Seconds);
        Total += Seconds;
        ++Iterations;
    }
    sqlite3_finalize(Query);
    sqlite3_close(Handle);
    if (Rows != Ids.size())
        State.SkipWithError("the bare reads found other rows than the lines name");
    else
        BareReads = {Total / Iterations, double(Rows)};
    if (PlainRead.Seconds > 0)
        State.counters["floor_ratio"] = (PlainRead.Seconds + Total / Iterations) / PlainRead.Seconds;
    State.counters["rows"] = Rows;
}

// The loaded project's object stream written to a file and synced, as a save without backups,
// temporary file, lock or validation would.
void BM_PlainStreamWrite(benchmark::State& State)
{
    auto Project = InstantCreate<TProject>();
    Project->LoadFromFile(false, Setup().FileName);
    Project->ReleaseLock();
    const QString FileName = Setup().Folder.filePath(u"plain.prj"_s);
    double Total = 0;
    int Iterations = 0;
    for (auto _ : State) {
        const double Start = Now();
        {
            QFile File(FileName);
            File.open(QIODevice::WriteOnly);
            InstantWriteObject(&File, Project.get(), TInstantStreamFormat::Binary);
            File.flush();
            ::fsync(File.handle());
        }
        const double Seconds = Now() - Start;
        State.SetIterationTime(Seconds);
        Total += Seconds;
        ++Iterations;
    }
    PlainWrite = {Total / Iterations, double(QFile(FileName).size())};
}

void BM_SaveOverItsFile(benchmark::State& State)
{
    auto Project = InstantCreate<TProject>();
    Project->LoadFromFile(false, Setup().FileName);
    double Total = 0;
    int Iterations = 0;
    for (auto _ : State) {
        const double Start = Now();
        Project->SaveToFile(QString());
        const double Seconds = Now() - Start;
        State.SetIterationTime(Seconds);
        Total += Seconds;
        ++Iterations;
        TProjectValidator::WaitForAll();
    }
    Report(State, Total / Iterations, double(QFile(Setup().FileName).size()), PlainWrite);
}

} // namespace

BENCHMARK(BM_PlainStreamRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRowReads)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithPreload)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndFirstCalculation)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStreamWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOverItsFile)->UseManualTime()->Unit(benchmark::kMillisecond);
