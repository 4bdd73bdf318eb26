// A project of 20,000 lines (20 folders of 1,000, naming 10,000 products of a catalogue of
// 100,000) in the exchange formats beside the formats that do the same work:
// - saved as pxf beside saved as prx: both turn an object stream into XML text (the exchange
//   mirror is the smaller one);
// - opened from pxf beside opened from prx with the preload: both resolve every line's subject;
// - opened from wdx (the older product's records, each catalogue id fetched once, in batches)
//   beside the standard open with the preload.
// Every figure is the thread's processor time with its ratio to its baseline in the same run (run
// the whole program, not one benchmark). An open refuses to report when the project it read has
// other quantities or other lines with subjects than its baseline's; a save when the file it
// wrote does not read back to the project it saved.
#include "support/BenchClock.h"
#include "support/BenchLargeProject.h"

#include "Common/Model/files/ProjectValidator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Lines = TBenchLargeProject::Folders * TBenchLargeProject::LinesPerFolder;

// The catalogue, connected as the default storage, and the project saved once in every format
// measured, as stor.<extension> in Folder.
struct TSetup
{
    QTemporaryDir Folder;
    std::unique_ptr<TBenchLargeProject> Large;

    QString File(const QString& Extension) const { return Folder.filePath(u"stor."_s + Extension); }
};

TSetup& Setup()
{
    static std::unique_ptr<TSetup> Made = [] {
        auto Result = std::make_unique<TSetup>();
        Result->Large = std::make_unique<TBenchLargeProject>(Result->Folder, QStringLiteral(DEMO_DATA_DIR));
        // The exchange formats look subject numbers up in the application state's catalogue.
        GlobalObjects().GetPublicDataContext().Connect();
        for (const QString& Extension : {u"prj"_s, u"prx"_s, u"pxf"_s, u"wdx"_s})
            Result->Large->Project->SaveToFile(Result->File(Extension));
        Result->Large->Project->ReleaseLock();
        Result->Large->Project = nullptr;
        TProjectValidator::WaitForAll();
        return Result;
    }();
    return *Made;
}

// What every reading of the project must reproduce: the sum of its lines' quantities and the
// number of lines that have a subject.
struct TContent
{
    double Quantities = 0;
    int LinesWithSubject = 0;

    bool operator==(const TContent&) const = default;
};

TContent ContentOf(TProject& Project)
{
    TContent Content;
    for (int F = 0; F < Project.GetNodeCount(); ++F)
        for (int L = 0; L < Project.GetNodes(F)->GetNodeCount(); ++L) {
            auto* Line = static_cast<TLine*>(Project.GetNodes(F)->GetNodes(L));
            Content.Quantities += Line->GetQuantity();
            Content.LinesWithSubject += Line->IsFree() ? 0 : 1;
        }
    return Content;
}

// What a baseline measured: seconds per iteration and what it read or wrote.
struct TBaseline
{
    double Seconds = 0;
    TContent Content;
};
TBaseline PrxSave, PrxOpen, StandardOpen;

void Report(benchmark::State& State, double Seconds, const TContent& Content, const TBaseline& Baseline)
{
    State.counters["ms_per_run"] = Seconds * 1000;
    if (Baseline.Seconds <= 0)
        return;
    if (!(Content == Baseline.Content) || Content.LinesWithSubject != Lines) {
        const QString Error = u"the project read differs from the baseline's: quantities %1 against %2, "
                              u"lines with a subject %3 against %4"_s.arg(Content.Quantities)
                                  .arg(Baseline.Content.Quantities)
                                  .arg(Content.LinesWithSubject)
                                  .arg(Baseline.Content.LinesWithSubject);
        const std::string Message = Error.toStdString();
        State.SkipWithError(Message.c_str());
        return;
    }
    State.counters["ratio_to_baseline"] = Seconds / Baseline.Seconds;
}

TContent ContentOfFile(const QString& FileName)
{
    auto Project = InstantCreate<TProject>();
    Project->LoadFromFile(true, FileName);
    Project->ReleaseLock();
    return ContentOf(*Project);
}

// Opens the project's file of Extension with the preload; Measured receives the figure when set,
// else it is compared with Baseline.
void Open(benchmark::State& State, const QString& Extension, TBaseline* Measured, const TBaseline* Baseline)
{
    const QString FileName = Setup().File(Extension);
    double Total = 0;
    int Iterations = 0;
    TContent Content;
    for (auto _ : State) {
        auto Project = InstantCreate<TProject>();
        Total += BenchClock::Seconds([&] { Project->LoadFromFile(true, FileName); });
        Project->ReleaseLock();
        Content = ContentOf(*Project);
        ++Iterations;
    }
    if (Measured)
        *Measured = {Total / Iterations, Content};
    else
        Report(State, Total / Iterations, Content, *Baseline);
}

// Saves the project, opened from the standard file with its subjects, as save.<Extension> over
// and over (the backups rotating as for a user's save); the file written is read back once.
void Save(benchmark::State& State, const QString& Extension, TBaseline* Measured, const TBaseline* Baseline)
{
    const QString Standard = Setup().File(u"prj"_s);
    auto Project = InstantCreate<TProject>();
    Project->LoadFromFile(true, Standard);
    const TContent Saved = ContentOf(*Project);
    const QString FileName = Setup().Folder.filePath(u"save."_s + Extension);
    double Total = 0;
    int Iterations = 0;
    for (auto _ : State) {
        Total += BenchClock::Seconds([&] { Project->SaveToFile(FileName); });
        ++Iterations;
    }
    Project->ReleaseLock();
    const TContent Read = ContentOfFile(FileName);
    if (Measured) {
        *Measured = {Total / Iterations, Saved};
        if (!(Read == Saved))
            State.SkipWithError("the saved file reads back to another project");
    } else {
        Report(State, Total / Iterations, Read, *Baseline);
    }
}

void BM_PrxSave(benchmark::State& State)
{
    Save(State, u"prx"_s, &PrxSave, nullptr);
}

void BM_PxfSave(benchmark::State& State)
{
    Save(State, u"pxf"_s, nullptr, &PrxSave);
}

void BM_PrxOpenWithPreload(benchmark::State& State)
{
    Open(State, u"prx"_s, &PrxOpen, nullptr);
}

void BM_PxfOpen(benchmark::State& State)
{
    Open(State, u"pxf"_s, nullptr, &PrxOpen);
}

void BM_StandardOpenWithPreload(benchmark::State& State)
{
    Open(State, u"prj"_s, &StandardOpen, nullptr);
}

void BM_WdxOpen(benchmark::State& State)
{
    Open(State, u"wdx"_s, nullptr, &StandardOpen);
}

} // namespace

BENCHMARK(BM_PrxSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PxfSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrxOpenWithPreload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PxfOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StandardOpenWithPreload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WdxOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
