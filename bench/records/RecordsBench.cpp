// Reading every field of a 500,000-line fixed-width file, parsing a 200,000 x 10 CSV file and
// writing and reading 100,000 objects as JSON, each beside a plain loop (or QJsonDocument) over
// the same data, so that the ratio shows in one run. The JSON reader reports its ratio to
// QJsonDocument and refuses to when the objects it filled differ from the baseline's.
#include "foundation/Json.h"
#include "foundation/TextDataReaders.h"
#include "foundation/TextSchemes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Writes its test files once into a temporary folder and times readers and writers over them, each
// benchmark opening the file afresh in every pass. The fixed-width and CSV pairs take their paths
// from one shared TFixtures, and the JSON pairs start from the one list that BenchItems holds.
// Fixtures and items are built on first use, ahead of the timed loops. The two JSON reading
// benchmarks are tied together by the global QtRead: the baseline stores its time and fingerprint
// there and BM_Json_Read compares with them, so the baseline has to be registered first.
constexpr int FixedLines = 500000;
constexpr int CsvLines = 200000;
constexpr int JsonObjects = 100000;

// Position counts from 1, so the plain loop takes 1 off before cutting: {10, 30} becomes sliced(9,
// 30). Each column starts where the one before it ends, as 10 + 30 = 40 shows for the price.
struct TColumn
{
    int Position, Length;
};
// Record type, number, text, price, date, quantity, unit, discount: 70 columns.
constexpr TColumn FixedColumns[] = {{1, 1}, {2, 8}, {10, 30}, {40, 10}, {50, 8}, {58, 6}, {64, 3}, {67, 4}};

// Names the same positions and lengths as FixedColumns, in the same order. Change both together
// with the record built in TFixtures, or the reader and the plain loop no longer cut the same
// texts.
const char* const SchemeText = "[Schemes]\nPrices=Fixed\n[Prices.1]\nRecord type=String(1,1)\n"
                               "Number=Integer(2,8)\nText=String(10,30)\nPrice=Float(40,10,2)\n"
                               "Date=Date(50,8,\"yyyymmdd\")\nQuantity=Integer(58,6)\nUnit=String(64,3)\n"
                               "Discount=Float(67,4,2)\n";

class TFixtures
{
public:
    // The local static is built by the first benchmark that asks, before its timed loop begins, so
    // creating the files costs no measured time.
    static TFixtures& Get()
    {
        static TFixtures Fixtures;
        return Fixtures;
    }

    QString FixedFile, CsvFile, SchemeFile;
    TTextSchemeCollection Schemes;

private:
    // The body runs after all members exist, so FDir can supply the paths although it is declared
    // last.
    TFixtures()
    {
        FixedFile = FDir.filePath(u"prices.txt"_s);
        CsvFile = FDir.filePath(u"prices.csv"_s);
        SchemeFile = FDir.filePath(u"Quorva.sch"_s);
        // The scheme file has to be on disk before LoadTextSchemes is given its path.
        Write(SchemeFile, SchemeText);
        LoadTextSchemes(Schemes, SchemeFile);
        QByteArray Fixed;
        for (int I = 0; I < FixedLines; ++I) {
            // Every part must have exactly its column's width: 1 + 8 + 30 + 10 + 8 + 6 + 3 + 4 =
            // 70 bytes, then the line end. The text is exactly 30 characters long; left(30) can
            // cut a longer one but does not pad a shorter one, which would shift every later
            // column. For I = 3 the price is 21, written as 0000000021.
            Fixed += "1" + QByteArray::number(10000000 + I) +
                     QByteArray("Installationskabel PVIKJ 3G1,5").left(30) +
                     QByteArray::number(I * 7 % 1000000).rightJustified(10, '0') + "20240131" +
                     QByteArray::number(I % 1000).rightJustified(6, '0') + "STK" + "1250" + "\r\n";
        }
        Write(FixedFile, Fixed);
        QByteArray Csv = "Varenr;Tekst;Pris;Enhed;Rabat;Gruppe;EAN;Dato;Antal;Note\r\n";
        for (int I = 0; I < CsvLines; ++I) {
            Csv += QByteArray::number(10000000 + I) + ";\"Kabel; 3G1,5\";" + QByteArray::number(I % 5000) +
                   ",25" + ";STK;12,5;A" + QByteArray::number(I % 40) + ";5701234" +
                   QByteArray::number(100000 + I) + ";31.01.2024;" + QByteArray::number(I % 100) +
                   ";Bl\xE5 note\r\n";
        }
        Write(CsvFile, Csv);
    }
    // A failed open or a short write ends the program through qFatal, so no benchmark goes on to
    // time a missing or cut-off file.
    static void Write(const QString& Name, const QByteArray& Bytes)
    {
        QFile File(Name);
        if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size())
            qFatal("cannot write the benchmark fixture");
    }

    // Removes the folder and the files in it when the static fixture is destroyed at program exit.
    QTemporaryDir FDir;
};

void BM_FixedScheme_ReadEveryField(benchmark::State& State)
{
    TFixtures& Fixtures = TFixtures::Get();
    // Looked up once outside the loop, so that finding the scheme is not part of a pass.
    TTextScheme* Scheme = Fixtures.Schemes.FindScheme(u"Prices"_s);
    for (auto _ : State) {
        QFile File(Fixtures.FixedFile);
        File.open(QIODevice::ReadOnly);
        // The reader works on the local File, which is declared first and therefore outlives it.
        TTextDataReader Reader(&File, Scheme);
        qint64 Fields = 0;
        while (Reader.ReadNext()) {
            const int Count = Reader.GetFieldCount();
            // Each value is fetched by its field name, so the cost of going through the name is
            // part of what is measured.
            for (int I = 0; I < Count; ++I)
                benchmark::DoNotOptimize(Reader.GetValue(Reader.GetFieldName(I)));
            Fields += Count;
        }
        State.counters["fields"] = double(Fields);
    }
}

// Lines read with QFile and cut into the same field texts, nothing converted.
void BM_FixedPlain_SplitLines(benchmark::State& State)
{
    TFixtures& Fixtures = TFixtures::Get();
    for (auto _ : State) {
        QFile File(Fixtures.FixedFile);
        File.open(QIODevice::ReadOnly);
        qint64 Fields = 0;
        while (!File.atEnd()) {
            const QByteArray Line = File.readLine();
            for (const TColumn& Column : FixedColumns) {
                // The last column ends at byte 66 + 4 = 70, inside the 72 bytes that readLine
                // returns with the line end. sliced needs the whole range to exist, so shorter
                // lines must not get into the fixture.
                benchmark::DoNotOptimize(
                    QString::fromLatin1(QByteArrayView(Line).sliced(Column.Position - 1, Column.Length)));
                // Comes to 500,000 x 8 = 4,000,000 per pass, a figure to hold against the reader's
                // counter.
                ++Fields;
            }
        }
        State.counters["fields"] = double(Fields);
    }
}

void BM_CsvReader_ParseLines(benchmark::State& State)
{
    TFixtures& Fixtures = TFixtures::Get();
    for (auto _ : State) {
        QFile File(Fixtures.CsvFile);
        File.open(QIODevice::ReadOnly);
        // Quote and separator must be those the CSV fixture is written with.
        TTextCsvReader Reader(&File, QLatin1Char('"'), QLatin1Char(';'));
        qint64 Values = 0;
        while (Reader.ReadNext())
            Values += Reader.Values().Count();
        State.counters["values"] = double(Values);
    }
}

// Lines read with QFile and split at every ";", without quote handling.
void BM_CsvPlain_SplitLines(benchmark::State& State)
{
    TFixtures& Fixtures = TFixtures::Get();
    for (auto _ : State) {
        QFile File(Fixtures.CsvFile);
        File.open(QIODevice::ReadOnly);
        // Steps over the heading line, so that it does not enter the count.
        File.readLine();
        qint64 Values = 0;
        // The semicolon inside the quoted text splits too, giving 11 pieces a line and 2,200,000 a
        // pass.
        while (!File.atEnd())
            Values += QString::fromLatin1(File.readLine()).split(QLatin1Char(';')).size();
        State.counters["values"] = double(Values);
    }
}

// Q_OBJECT in a source file is why RecordsBench.moc is included at the end. The property names are
// also the keys that QtDocument writes and the baseline reads, so a rename has to be made in all
// three places.
class TBenchItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Number MEMBER Number)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(double Price MEMBER Price)
    Q_PROPERTY(int Quantity MEMBER Quantity)
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(double Discount MEMBER Discount)
public:
    QString Number, Text;
    // The starting values give a property that a reader leaves out a fixed content, so the
    // fingerprint does not depend on uninitialised memory.
    double Price = 0;
    int Quantity = 0;
    bool Active = false;
    double Discount = 0;
};

// Built once by the lambda and then shared. QObjects cannot be copied, hence the owning pointers;
// callers get a const reference to the list.
const std::vector<std::unique_ptr<TBenchItem>>& BenchItems()
{
    static const std::vector<std::unique_ptr<TBenchItem>> Items = [] {
        std::vector<std::unique_ptr<TBenchItem>> List;
        for (int I = 0; I < JsonObjects; ++I) {
            auto Item = std::make_unique<TBenchItem>();
            Item->Number = QString::number(10000000 + I);
            // The quotation marks inside the text make the writers escape and the readers
            // unescape.
            Item->Text = u"Kabel \"PVIKJ\" 3G1,5 nr. %1"_s.arg(I);
            // Adding 0.1 gives prices that binary doubles mostly cannot hold exactly, so a reader
            // must restore the full precision to reach the same fingerprint.
            Item->Price = I * 0.25 + 0.1;
            Item->Quantity = I % 100;
            Item->Active = I % 2 == 0;
            Item->Discount = 12.5;
            List.push_back(std::move(Item));
        }
        return List;
    }();
    return Items;
}

// Builds the whole tree anew at each call. The write baseline calls it inside its loop, so both
// writers are timed from the same objects to the finished text.
QJsonDocument QtDocument()
{
    QJsonArray Array;
    for (const auto& Item : BenchItems()) {
        Array.append(QJsonObject{{u"Active"_s, Item->Active},
                                 {u"Discount"_s, Item->Discount},
                                 {u"Number"_s, Item->Number},
                                 {u"Price"_s, Item->Price},
                                 {u"Quantity"_s, Item->Quantity},
                                 {u"Text"_s, Item->Text}});
    }
    return QJsonDocument(Array);
}

void BM_Json_Write(benchmark::State& State)
{
    const auto& Items = BenchItems();
    for (auto _ : State)
        benchmark::DoNotOptimize(ObjectListToJson(Items));
}

void BM_QJsonDocument_Write(benchmark::State& State)
{
    // Called for its effect alone: the items exist before the clock starts.
    BenchItems();
    for (auto _ : State)
        benchmark::DoNotOptimize(QtDocument().toJson(QJsonDocument::Compact));
}

// What a reading benchmark measured: its fastest pass in thread CPU time (other processes
// on the machine do not count) and a fingerprint of the objects it filled.
struct TReadResult
{
    // Zero means that nothing has been measured yet; BM_Json_Read tests for it.
    double Seconds = 0;
    size_t Fingerprint = 0;
};
TReadResult QtRead;

// Counts the calling thread alone, so work handed to other threads would not show.
double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return double(Now.tv_sec) + double(Now.tv_nsec) * 1e-9;
}

// Starts from the number of items and feeds each result in as the next seed, so a missing, changed
// or reordered item alters the outcome.
size_t Fingerprint(const std::vector<std::unique_ptr<TBenchItem>>& Items)
{
    size_t Hash = Items.size();
    for (const auto& Item : Items)
        Hash = qHashMulti(Hash, Item->Number, Item->Text, Item->Price, Item->Quantity, Item->Active,
                          Item->Discount);
    return Hash;
}

// Runs Read once per iteration and keeps the fastest pass.
template <class TRead>
TReadResult MeasureReads(benchmark::State& State, TRead&& Read)
{
    // The largest double lets the first pass replace it.
    TReadResult Result{std::numeric_limits<double>::max(), 0};
    for (auto _ : State) {
        const double Start = ThreadSeconds();
        // Items outlives the second clock reading, so freeing the objects is not in Seconds. It
        // does fall into the time the benchmark library reports, as they are freed after
        // ResumeTiming.
        const std::vector<std::unique_ptr<TBenchItem>> Items = Read();
        Result.Seconds = std::min(Result.Seconds, ThreadSeconds() - Start);
        State.PauseTiming();
        Result.Fingerprint = Fingerprint(Items);
        State.ResumeTiming();
    }
    return Result;
}

// The same objects filled from QJsonDocument's parse of the same content: the baseline, run
// first.
void BM_QJsonDocument_Read(benchmark::State& State)
{
    const QByteArray Text = QtDocument().toJson(QJsonDocument::Compact);
    QtRead = MeasureReads(State, [&Text] {
        std::vector<std::unique_ptr<TBenchItem>> Items;
        const QJsonArray Array = QJsonDocument::fromJson(Text).array();
        for (const QJsonValue& Value : Array) {
            const QJsonObject Object = Value.toObject();
            auto Item = std::make_unique<TBenchItem>();
            Item->Active = Object.value(u"Active"_s).toBool();
            Item->Discount = Object.value(u"Discount"_s).toDouble();
            Item->Number = Object.value(u"Number"_s).toString();
            Item->Price = Object.value(u"Price"_s).toDouble();
            Item->Quantity = Object.value(u"Quantity"_s).toInt();
            Item->Text = Object.value(u"Text"_s).toString();
            Items.push_back(std::move(Item));
        }
        return Items;
    });
    // Checks the baseline against the items themselves, so that BM_Json_Read has a proven
    // fingerprint to compare with.
    if (QtRead.Fingerprint != Fingerprint(BenchItems()))
        State.SkipWithError("QJsonDocument filled other objects than were written");
}

void BM_Json_Read(benchmark::State& State)
{
    const QString Text = ObjectListToJson(BenchItems());
    const TReadResult Mine = MeasureReads(State, [&Text] { return ReadJsonObjectList<TBenchItem>(Text); });
    // Without the baseline, for instance when a filter selects this benchmark alone, there is
    // nothing to divide by; the pass times are still reported.
    if (QtRead.Seconds <= 0)
        return;
    if (Mine.Fingerprint != QtRead.Fingerprint) {
        State.SkipWithError("the JSON reader filled other objects than QJsonDocument");
        return;
    }
    // Below 1 means faster than QJsonDocument: 0.2 s against 0.4 s gives 0.5.
    State.counters["ratio_to_baseline"] = Mine.Seconds / QtRead.Seconds;
}

BENCHMARK(BM_FixedScheme_ReadEveryField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedPlain_SplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReader_ParseLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvPlain_SplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocument_Write)->Unit(benchmark::kMillisecond);
// Google Benchmark runs in order of registration, so this line must stay above BM_Json_Read. Equal
// iteration counts let both pick their fastest pass from five.
BENCHMARK(BM_QJsonDocument_Read)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Json_Read)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

#include "RecordsBench.moc"
