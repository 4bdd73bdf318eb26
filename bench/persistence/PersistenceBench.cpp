// Object streams on a tree of 100,000 objects with ten attributes each beside QDataStream
// writing and reading the same values, and storage of 10,000 to a million objects beside a raw
// sqlite3 prepared-insert loop of the same rows.
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantStream.h"
#include "platform/persistence/InstantTextCompare.h"
#include "support/BenchClock.h"
#include "support/BenchMemory.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

using namespace Qt::StringLiterals;

// Measures object streams and object storage against plain baselines that handle the same values.
// Fill derives every value from an index, so the tree, the flat objects and the plain rows can be
// compared without stored test data. The QDataStream benchmarks leave their time and fingerprint
// in two globals, from which Report makes the ratio of the binary streams, so they must run first.
// The storage benchmark instead times both sides within one iteration and compares the two files
// by hash. TBenchNode serves both uses: its children make the tree, and without them it is one
// table row.
class TBenchNode : public TInstantObject
{
    // With this macro in a .cpp file, the moc output has to be included at the end of that file.
    Q_GADGET
    INSTANT_OBJECT

public:
    // RawInsert binds its values by position to the table made from this class, so adding,
    // removing or moving an attribute means changing its placeholders and bindings too.
    TInstantString FName{this, "Name", 60};
    TInstantString FNumber{this, "Number", 13};
    TInstantString FUnit{this, "Unit", 10};
    TInstantFloat FQuantity{this, "Quantity"};
    TInstantFloat FPrice{this, "Price"};
    TInstantFloat FFactor{this, "Factor", 1};
    TInstantInteger FKind{this, "Kind"};
    TInstantBoolean FLocked{this, "Locked"};
    TInstantMemo FText{this, "Text"};
    TInstantDateTime FChanged{this, "ChangedAt"};
    TInstantPartsOf<TBenchNode> FChildren{this, "Children"};
};

namespace {
// Runs during static initialisation, before a benchmark can start, so that the class can be found
// by its name.
const bool Registered = [] {
    InstantRegisterClass<TBenchNode>(TInstantStorageKind::Stored);
    return true;
}();

// The values of one node as plain data, for the baseline.
struct TRow
{
    // Id and children have no place here: ReadNode reads the first only to drop it, and uses the
    // child count only to recurse.
    QString Name, Number, Unit, Text;
    double Quantity, Price, Factor;
    int Kind;
    bool Locked;
    QDateTime ChangedAt;
};

// Depends on Index alone. Index 100 gives id 100, number 5700000000100 (13 characters, the
// attribute's size), quantity 3.5, price 37, kind 0, locked, and the time 08:40.
void Fill(TBenchNode* Node, int Index)
{
    Node->SetId(QString::number(Index));
    Node->FName.SetValue(Node, u"Installationskabel PVL 3G1,5 nr. %1"_s.arg(Index));
    Node->FNumber.SetValue(Node, u"5700"_s + QString::number(Index).rightJustified(9, u'0'));
    Node->FUnit.SetValue(Node, u"m"_s);
    // Multiples of a half are exact in binary, so sums of quantities can be compared with ==
    // whichever way they were added up.
    Node->FQuantity.SetValue(Node, Index % 97 + 0.5);
    Node->FPrice.SetValue(Node, Index * 0.37);
    Node->FFactor.SetValue(Node, 1.25);
    Node->FKind.SetValue(Node, Index % 5);
    Node->FLocked.SetValue(Node, Index % 2 == 0);
    // The letters æ and ø take the text beyond ASCII, so encoding has some work to do.
    Node->FText.SetValue(Node, u"Trækkes i rør"_s);
    Node->FChanged.SetValue(Node, QDateTime(QDate(2026, 12, 15), QTime(8, Index % 60)));
}

// 10 folders of 100 subfolders of 99 lines: 100,011 objects, parts three levels deep.
TInstantPtr<TBenchNode> Tree()
{
    // Built at the first call and kept for the rest of the run, so benchmarks call Tree before
    // their loops to keep the making out of the time.
    static TInstantPtr<TBenchNode> Root = [] {
        int Index = 0;
        TInstantPtr<TBenchNode> Result = InstantCreate<TBenchNode>();
        Fill(Result.get(), Index++);
        // The total is 1 root, 10 folders, 1,000 subfolders and 99,000 lines.
        for (int F = 0; F < 10; ++F) {
            TInstantPtr<TBenchNode> Folder = InstantCreate<TBenchNode>();
            Fill(Folder.get(), Index++);
            for (int S = 0; S < 100; ++S) {
                TInstantPtr<TBenchNode> Sub = InstantCreate<TBenchNode>();
                Fill(Sub.get(), Index++);
                for (int L = 0; L < 99; ++L) {
                    TInstantPtr<TBenchNode> Line = InstantCreate<TBenchNode>();
                    Fill(Line.get(), Index++);
                    Sub->FChildren.Add(Line);
                }
                Folder->FChildren.Add(Sub);
            }
            Result->FChildren.Add(Folder);
        }
        return Result;
    }();
    return Root;
}

// Each call starts with an empty buffer, so its growth is part of the measured write, as it is for
// the byte array in WriteBaseline.
QByteArray WriteTree(TInstantStreamFormat Format)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    InstantWriteObject(&Buffer, Tree().get(), Format);
    return Buffer.data();
}

TInstantPtr<TInstantObject> ReadTree(const QByteArray& Data, TInstantStreamFormat Format)
{
    QBuffer Buffer;
    // QBuffer accepts new data only while it is closed, so this comes before open.
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    return InstantReadObject(&Buffer, Format);
}

// What a write or read must reproduce of the tree: its nodes and the sum of their quantities.
struct TFingerprint
{
    // Two totals are cheap to gather and change when nodes are lost or repeated. They do not cover
    // the other attributes.
    int Nodes = 0;
    double Quantities = 0;
    // Compares the sums exactly, which works because the quantities are multiples of a half.
    bool operator==(const TFingerprint&) const = default;
};

void AddFingerprint(TFingerprint& Print, const TBenchNode* Node)
{
    ++Print.Nodes;
    Print.Quantities += Node->FQuantity.Value();
    // Goes down through the parts until a node has no children, so the lines end the recursion.
    for (int I = 0; I < Node->FChildren.Count(); ++I)
        AddFingerprint(Print, Node->FChildren.Items(I));
}

TFingerprint FingerprintOf(const TInstantObject* Root)
{
    TFingerprint Print;
    // A null root or an object of another class leaves the fingerprint at zero nodes, which Report
    // then refuses as different from the baseline's.
    if (const auto* Node = dynamic_cast<const TBenchNode*>(Root))
        AddFingerprint(Print, Node);
    return Print;
}

// What the QDataStream baselines measured: processor seconds per iteration and what they
// wrote or read.
struct TBaseline
{
    // Zero means that the baseline has not run.
    double Seconds = 0;
    TFingerprint Print;
};
// Set by the two QDataStream benchmarks and read by WriteStream and ReadStream, which ties them to
// the order of registration at the end.
TBaseline BaselineWrite, BaselineRead;

using BenchClock::Seconds;

void Report(benchmark::State& State, double Seconds, const TFingerprint& Print, const TBaseline& Baseline)
{
    // When a filter leaves the baseline out, the benchmark still gives its time, only without a
    // ratio.
    if (Baseline.Seconds <= 0)
        return;
    if (!(Print == Baseline.Print)) {
        State.SkipWithError("the stream holds other values than the baseline's");
        return;
    }
    // A stream taking 0.12 s against a baseline of 0.10 s gives 1.2.
    State.counters["ratio_to_baseline"] = Seconds / Baseline.Seconds;
}

// Binary and XML writes; the binary one carries its ratio to the QDataStream write.
void WriteStream(benchmark::State& State, TInstantStreamFormat Format)
{
    Tree();
    QByteArray Data;
    double Total = 0;
    // Total is measured beside the library's own time, with the same clock function as the
    // baseline, so the ratio compares like with like.
    for (auto _ : State)
        Total += Seconds([&] { Data = WriteTree(Format); });
    State.counters["bytes"] = double(Data.size());
    // XML has no baseline. The binary data is read back after the loop, so the fingerprint tells
    // what the bytes hold and not what the tree held.
    if (Format == TInstantStreamFormat::Binary)
        Report(State, Total / double(State.iterations()), FingerprintOf(ReadTree(Data, Format).get()),
               BaselineWrite);
}

void ReadStream(benchmark::State& State, TInstantStreamFormat Format)
{
    // Written once before the loop, so only reading is timed.
    const QByteArray Data = WriteTree(Format);
    TFingerprint Print;
    double Total = 0;
    for (auto _ : State) {
        // Declared outside the timed call, so that the objects outlive it and are not destroyed on
        // its clock.
        TInstantPtr<TInstantObject> Root;
        Total += Seconds([&] { Root = ReadTree(Data, Format); });
        State.PauseTiming();
        Print = FingerprintOf(Root.get());
        // The whole tree is freed while the timer is paused; letting it go at the end of the scope
        // would add that cost to the library's time.
        Root.reset();
        State.ResumeTiming();
    }
    if (Format == TInstantStreamFormat::Binary)
        Report(State, Total / double(State.iterations()), Print, BaselineRead);
}

void BM_BinaryWrite(benchmark::State& State)
{
    WriteStream(State, TInstantStreamFormat::Binary);
}
void BM_BinaryRead(benchmark::State& State)
{
    ReadStream(State, TInstantStreamFormat::Binary);
}
void BM_XmlWrite(benchmark::State& State)
{
    WriteStream(State, TInstantStreamFormat::Xml);
}
void BM_XmlRead(benchmark::State& State)
{
    ReadStream(State, TInstantStreamFormat::Xml);
}

// Writes a node and then its children, depth first. The stream carries no names, so ReadNode must
// read the same types in the same order, including the fixed widths of kind and child count.
void WriteNode(QDataStream& Stream, TBenchNode* Node)
{
    Stream << Node->Id() << Node->FName.Value() << Node->FNumber.Value() << Node->FUnit.Value()
           << Node->FQuantity.Value() << Node->FPrice.Value() << Node->FFactor.Value()
           << qint32(Node->FKind.Value()) << Node->FLocked.Value() << Node->FText.Value()
           << Node->FChanged.Value() << quint32(Node->FChildren.Count());
    for (int I = 0; I < Node->FChildren.Count(); ++I)
        WriteNode(Stream, Node->FChildren.Items(I));
}

QByteArray WriteBaseline()
{
    QByteArray Data;
    QDataStream Stream(&Data, QIODevice::WriteOnly);
    WriteNode(Stream, Tree().get());
    return Data;
}

// Flattens the tree: each node becomes one row, followed by the rows of its children.
void ReadNode(QDataStream& Stream, std::vector<TRow>& Rows)
{
    TRow Row;
    // Read only to move the stream past it.
    QString Id;
    qint32 Kind;
    quint32 Children;
    Stream >> Id >> Row.Name >> Row.Number >> Row.Unit >> Row.Quantity >> Row.Price >> Row.Factor >> Kind >>
        Row.Locked >> Row.Text >> Row.ChangedAt >> Children;
    Row.Kind = Kind;
    // Pushed before the recursion, so a parent stands ahead of its children. The moved-from Row is
    // not used again.
    Rows.push_back(std::move(Row));
    // A line has a child count of 0, which ends the recursion.
    for (quint32 I = 0; I < Children; ++I)
        ReadNode(Stream, Rows);
}

// The counterpart for flat rows: it must count and add up the same things as the walk over the
// tree.
TFingerprint FingerprintOf(const std::vector<TRow>& Rows)
{
    TFingerprint Print;
    for (const TRow& Row : Rows) {
        ++Print.Nodes;
        Print.Quantities += Row.Quantity;
    }
    return Print;
}

std::vector<TRow> ReadBaseline(const QByteArray& Data)
{
    // No space is reserved, as the number of rows is not known before they are read; the vector's
    // growth belongs to the baseline's time.
    std::vector<TRow> Rows;
    QDataStream Stream(Data);
    ReadNode(Stream, Rows);
    return Rows;
}

void BM_QDataStreamWrite(benchmark::State& State)
{
    Tree();
    QByteArray Data;
    double Total = 0;
    for (auto _ : State)
        Total += Seconds([&] { Data = WriteBaseline(); });
    State.counters["bytes"] = double(Data.size());
    // The library may call the function several times while it looks for a number of iterations;
    // the last call's figures stay. Reading back for the fingerprint happens outside the measured
    // time.
    BaselineWrite = {Total / double(State.iterations()), FingerprintOf(ReadBaseline(Data))};
}

void BM_QDataStreamRead(benchmark::State& State)
{
    const QByteArray Data = WriteBaseline();
    TFingerprint Print;
    double Total = 0;
    for (auto _ : State) {
        std::vector<TRow> Rows;
        Total += Seconds([&] { Rows = ReadBaseline(Data); });
        State.PauseTiming();
        Print = FingerprintOf(Rows);
        // Frees the rows' strings off the clock, as ReadStream does with its objects.
        Rows.clear();
        State.ResumeTiming();
    }
    BaselineRead = {Total / double(State.iterations()), Print};
}

// Storing N objects of the same ten attributes in one transaction, beside a raw sqlite3
// prepared-insert loop of the same rows into the same table (same schema and collation), both
// timed in the same iteration. The figure refuses to report when the two files' rows differ.
std::vector<TInstantPtr<TBenchNode>> FlatObjects(TInstantConnector* Connector, int Count)
{
    std::vector<TInstantPtr<TBenchNode>> Objects;
    Objects.reserve(size_t(Count));
    for (int I = 0; I < Count; ++I) {
        // Made for the given connector, so that Store writes them to its database. They get no
        // children, and their ids run from 0.
        Objects.push_back(InstantCreate<TBenchNode>(Connector));
        Fill(Objects.back().get(), I);
    }
    return Objects;
}

// Lets through the codes for success, a row and the end of the rows, so it can wrap a step as well
// as an open, prepare or exec. Anything else throws with the connection's message.
void Check(int Result, sqlite3* Database)
{
    if (Result != SQLITE_OK && Result != SQLITE_DONE && Result != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(Database));
}

void BindText(sqlite3_stmt* Statement, int Index, const QString& Text)
{
    const QByteArray Utf8 = Text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because Utf8 is gone
    // when the function returns.
    sqlite3_bind_text(Statement, Index, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT);
}

// SQLite passes lengths in bytes and text without a closing zero, so both lengths go on to the
// program's own comparison.
int Collate(void*, int Length1, const void* Text1, int Length2, const void* Text2)
{
    return InstantCompareUtf8(static_cast<const char*>(Text1), Length1, static_cast<const char*>(Text2),
                              Length2);
}

// An overload beside the imported Seconds, which runs a callable: this one gives the wall-clock
// time since Start. RawInsert and Store both use it.
double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double RawInsert(const QString& File, const std::vector<TInstantPtr<TBenchNode>>& Objects)
{
    sqlite3* Database = nullptr;
    // Opened as the storage opens its own: for one thread, without SQLite's locking.
    Check(sqlite3_open_v2(QFile::encodeName(File).constData(), &Database,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
          Database);
    const TInstantSqlDialect Dialect;
    // The collation belongs to the connection, so it has to be registered here before the table
    // that uses it is made and filled.
    Check(sqlite3_create_collation(Database, Dialect.Collation.toUtf8().constData(), SQLITE_UTF8, nullptr,
                                   &Collate),
          Database);
    // Commits go through a rollback journal that is deleted at the end, a cost that falls within
    // the timed COMMIT.
    Check(sqlite3_exec(Database, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), Database);
    // Taken from the registered class and not written out by hand, so the raw table has the
    // columns the storage expects.
    const TInstantTableSchema Table =
        TInstantSchema::TableOf(TInstantModel::Instance().ClassByName(u"TBenchNode"_s));
    for (const QString& Statement : Dialect.CreateTable(Table))
        Check(sqlite3_exec(Database, Statement.toUtf8().constData(), nullptr, nullptr, nullptr), Database);

    // Opening the file and making the table stay outside the time, just as BuildDatabase and
    // Connect do on the other side.
    const auto Start = std::chrono::steady_clock::now();
    sqlite3_stmt* Insert = nullptr;
    // Thirteen values: class name, id, the ten attributes and the children. No columns are named,
    // so a table with another number of columns makes the prepare fail and Check throw.
    Check(sqlite3_prepare_v2(Database, "INSERT INTO BenchNode VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                             &Insert, nullptr),
          Database);
    // One transaction spans all rows; without it, each insert would be committed on its own and
    // the loop would measure mostly that.
    Check(sqlite3_exec(Database, "BEGIN", nullptr, nullptr, nullptr), Database);
    for (const auto& Node : Objects) {
        BindText(Insert, 1, Node->ClassName());
        BindText(Insert, 2, Node->Id());
        BindText(Insert, 3, Node->FName.Value());
        BindText(Insert, 4, Node->FNumber.Value());
        BindText(Insert, 5, Node->FUnit.Value());
        sqlite3_bind_double(Insert, 6, Node->FQuantity.Value());
        sqlite3_bind_double(Insert, 7, Node->FPrice.Value());
        sqlite3_bind_double(Insert, 8, Node->FFactor.Value());
        sqlite3_bind_int(Insert, 9, Node->FKind.Value());
        sqlite3_bind_int(Insert, 10, Node->FLocked.Value());
        BindText(Insert, 11, Node->FText.Value());
        // Uses the storage's own text form for times, so that the two files can hold equal values.
        BindText(Insert, 12, TInstantSqlDialect::DateTimeText(Node->FChanged.Value()));
        // The children's column, which stays null because the flat objects have none.
        sqlite3_bind_null(Insert, 13);
        Check(sqlite3_step(Insert), Database);
        // The statement must be reset before it can be bound and stepped again. All thirteen
        // values are bound anew for each row.
        sqlite3_reset(Insert);
    }
    Check(sqlite3_exec(Database, "COMMIT", nullptr, nullptr, nullptr), Database);
    // Finalized before the close, since SQLite will not close a connection that still has a
    // statement open.
    sqlite3_finalize(Insert);
    const double Elapsed = Seconds(Start);
    sqlite3_close(Database);
    return Elapsed;
}

// Covers the same span as the raw loop, from the start of the transaction to its commit, and takes
// the objects in the same order.
double Store(TInstantSQLiteConnector& Connector, const std::vector<TInstantPtr<TBenchNode>>& Objects)
{
    const auto Start = std::chrono::steady_clock::now();
    Connector.StartTransaction();
    for (const auto& Object : Objects)
        Object->Store();
    Connector.CommitTransaction();
    return Seconds(Start);
}

// Every column of every row in the order they were inserted.
quint64 HashRows(const QString& File)
{
    sqlite3* Database = nullptr;
    Check(sqlite3_open_v2(QFile::encodeName(File).constData(), &Database, SQLITE_OPEN_READONLY, nullptr),
          Database);
    sqlite3_stmt* Select = nullptr;
    // Both sides insert in the order of the vector, so sorting by rowid puts matching rows in the
    // same place.
    Check(sqlite3_prepare_v2(Database, "SELECT * FROM BenchNode ORDER BY rowid", -1, &Select, nullptr),
          Database);
    quint64 Hash = 14695981039346656037ull;
    while (sqlite3_step(Select) == SQLITE_ROW) {
        for (int Column = 0; Column < sqlite3_column_count(Select); ++Column) {
            // Null for a NULL column, which skips the loop over its bytes. Asking for the text
            // first makes the byte count below that of the UTF-8 text.
            const auto* Text = sqlite3_column_text(Select, Column);
            for (int I = 0; Text && I < sqlite3_column_bytes(Select, Column); ++I)
                Hash = (Hash ^ Text[I]) * 1099511628211ull;
            Hash = (Hash ^ quint64(sqlite3_column_type(Select, Column))) * 1099511628211ull;
        }
    }
    sqlite3_finalize(Select);
    sqlite3_close(Database);
    return Hash;
}

void BM_StoreBesideRawInsert(benchmark::State& State)
{
    const int Count = int(State.range(0));
    double Mine = 0, Raw = 0;
    int Iteration = 0;
    for (auto _ : State) {
        // A new folder for each iteration, so both databases start out empty and are removed
        // afterwards.
        QTemporaryDir Folder;
        TInstantSQLiteConnector Connector(Folder.filePath(u"store.qdb"_s));
        Connector.BuildDatabase();
        Connector.Connect();
        // Made before either side is timed. Both sides read these same objects, so the raw loop
        // pays for reading the attributes too.
        std::vector<TInstantPtr<TBenchNode>> Objects = FlatObjects(&Connector, Count);
        // Every other iteration the raw loop goes second, so that neither side pays for the other.
        const bool RawFirst = Iteration++ % 2 == 0;
        // The 0 is only a placeholder for rounds in which the raw loop goes second and sets the
        // value below.
        double RawSeconds = RawFirst ? RawInsert(Folder.filePath(u"raw.qdb"_s), Objects) : 0;
        const double StoreSeconds = Store(Connector, Objects);
        if (!RawFirst)
            RawSeconds = RawInsert(Folder.filePath(u"raw.qdb"_s), Objects);
        State.SetIterationTime(StoreSeconds);
        Mine += StoreSeconds;
        Raw += RawSeconds;
        // Compared after both times are taken, so the hashing of the files counts for neither
        // side.
        if (HashRows(Folder.filePath(u"store.qdb"_s)) != HashRows(Folder.filePath(u"raw.qdb"_s))) {
            State.SkipWithError("the stored rows differ from the raw loop's");
            return;
        }
        Objects.clear();
    }
    State.counters["raw_ms"] = Raw * 1000 / Iteration;
    State.counters["ratio_to_raw"] = Mine / Raw;
}

// What making the objects alone costs, as a share of reading them.
void BM_CreateObjectsOnly(benchmark::State& State)
{
    for (auto _ : State) {
        std::vector<TInstantPtr<TInstantObject>> Objects;
        // As many objects as the tree has nodes, so the time can be set against BM_BinaryRead. The
        // class is looked up by name for every object, and that is part of the cost.
        Objects.reserve(100011);
        for (int I = 0; I < 100011; ++I)
            Objects.emplace_back(TInstantModel::Instance().ClassByName(u"TBenchNode"_s).CreateObject());
        State.PauseTiming();
        Objects.clear();
        State.ResumeTiming();
    }
}

// Bytes per object of Count objects of ten attributes, beside plain rows holding the same
// values, both counted as the process grows.
void BM_ObjectMemory(benchmark::State& State)
{
    const int Count = int(State.range(0));
    for (auto _ : State) {
        // Marks the starting point: PlainGrowth counts what the heap gains until Heap is read, so
        // nothing unrelated may be allocated in between.
        const BenchMemory::TGrowth PlainGrowth;
        std::vector<TRow> Rows(Count);
        for (int I = 0; I < Count; ++I) {
            TRow& Row = Rows[I];
            // These values repeat those of Fill and must be changed together with them, or the two
            // sides would hold texts of different length.
            Row.Name = u"Installationskabel PVL 3G1,5 nr. %1"_s.arg(I);
            Row.Number = u"5700"_s + QString::number(I).rightJustified(9, u'0');
            Row.Unit = u"m"_s;
            Row.Text = u"Trækkes i rør"_s;
            Row.Quantity = I % 97 + 0.5;
            Row.Price = I * 0.37;
            Row.Factor = 1.25;
            Row.Kind = I % 5;
            Row.Locked = I % 2 == 0;
            Row.ChangedAt = QDateTime(QDate(2026, 12, 15), QTime(8, I % 60));
        }
        const double PlainHeap = PlainGrowth.Heap();
        // The rows stay alive while the objects are made, so the objects cannot reuse their memory
        // and seem smaller than they are.
        const BenchMemory::TGrowth ObjectGrowth;
        std::vector<TInstantPtr<TBenchNode>> Objects;
        Objects.reserve(Count);
        for (int I = 0; I < Count; ++I) {
            Objects.push_back(InstantCreate<TBenchNode>());
            Fill(Objects.back().get(), I);
        }
        const double ObjectHeap = ObjectGrowth.Heap();
        // Only the last name is compared, a light check that both sides were filled alike. It
        // needs a Count of at least 1.
        if (Objects.back()->FName.Value() != Rows.back().Name) {
            State.SkipWithError("objects and rows disagree");
            break;
        }
        State.counters["bytes_per_object"] = ObjectHeap / Count;
        State.counters["plain_bytes_per_row"] = PlainHeap / Count;
        State.counters["ratio_to_plain"] = ObjectHeap / PlainHeap;
    }
}

void BM_ObjectFootprint(benchmark::State& State)
{
    // The sizes are known when compiling, so the loop only gives the library something to run; the
    // counters are the result. They leave out what the attributes keep on the heap, which
    // BM_ObjectMemory counts.
    for (auto _ : State)
        benchmark::DoNotOptimize(sizeof(TBenchNode));
    State.counters["sizeof_object"] = double(sizeof(TInstantObject));
    State.counters["sizeof_node_10_attributes"] = double(sizeof(TBenchNode));
}
} // namespace

// Each baseline runs before the figure that is measured against it.
BENCHMARK(BM_QDataStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead)->Unit(benchmark::kMillisecond);
// An even number of iterations has the raw loop go first as often as second, here three times
// each.
BENCHMARK(BM_StoreBesideRawInsert)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);
BENCHMARK(BM_StoreBesideRawInsert)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
// Two is the smallest number that gives each order its turn, which keeps the million objects
// affordable.
BENCHMARK(BM_StoreBesideRawInsert)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_CreateObjectsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectFootprint);
// One pass is enough, as the figures are bytes and each pass would overwrite the counters of the
// one before.
BENCHMARK(BM_ObjectMemory)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#include "PersistenceBench.moc"
