// Object streams and storage on a tree of 100,000 objects with ten attributes each, each shown
// beside its baseline: QDataStream writing and reading the same values, and a raw sqlite3
// prepared-insert loop of the same rows.
#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantStream.h"
#include "support/BenchMemory.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

class TBenchNode : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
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
const bool Registered = [] {
    InstantRegisterClass<TBenchNode>(TInstantStorageKind::Stored);
    return true;
}();

// The values of one node as plain data, for the baseline.
struct TRow
{
    QString Name, Number, Unit, Text;
    double Quantity, Price, Factor;
    int Kind;
    bool Locked;
    QDateTime ChangedAt;
};

void Fill(TBenchNode* Node, int Index)
{
    Node->SetId(QString::number(Index));
    Node->FName.SetValue(Node, u"Installationskabel PVL 3G1,5 nr. %1"_s.arg(Index));
    Node->FNumber.SetValue(Node, u"5700"_s + QString::number(Index).rightJustified(9, u'0'));
    Node->FUnit.SetValue(Node, u"m"_s);
    Node->FQuantity.SetValue(Node, Index % 97 + 0.5);
    Node->FPrice.SetValue(Node, Index * 0.37);
    Node->FFactor.SetValue(Node, 1.25);
    Node->FKind.SetValue(Node, Index % 5);
    Node->FLocked.SetValue(Node, Index % 2 == 0);
    Node->FText.SetValue(Node, u"Trækkes i rør"_s);
    Node->FChanged.SetValue(Node, QDateTime(QDate(2026, 12, 15), QTime(8, Index % 60)));
}

// 10 folders of 100 subfolders of 99 lines: 100,011 objects, parts three levels deep.
TInstantPtr<TBenchNode> Tree()
{
    static TInstantPtr<TBenchNode> Root = [] {
        int Index = 0;
        TInstantPtr<TBenchNode> Result = InstantCreate<TBenchNode>();
        Fill(Result.get(), Index++);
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

QByteArray WriteTree(TInstantStreamFormat Format)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    InstantWriteObject(&Buffer, Tree().get(), Format);
    return Buffer.data();
}

void WriteStream(benchmark::State& State, TInstantStreamFormat Format)
{
    Tree();
    qint64 Size = 0;
    for (auto _ : State)
        Size = WriteTree(Format).size();
    State.counters["bytes"] = double(Size);
}

void ReadStream(benchmark::State& State, TInstantStreamFormat Format)
{
    const QByteArray Data = WriteTree(Format);
    for (auto _ : State) {
        QBuffer Buffer;
        Buffer.setData(Data);
        Buffer.open(QIODevice::ReadOnly);
        TInstantPtr<TInstantObject> Root = InstantReadObject(&Buffer, Format);
        benchmark::DoNotOptimize(Root.get());
        State.PauseTiming();
        Root.reset();
        State.ResumeTiming();
    }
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

void ReadNode(QDataStream& Stream, std::vector<TRow>& Rows)
{
    TRow Row;
    QString Id;
    qint32 Kind;
    quint32 Children;
    Stream >> Id >> Row.Name >> Row.Number >> Row.Unit >> Row.Quantity >> Row.Price >> Row.Factor >> Kind >>
        Row.Locked >> Row.Text >> Row.ChangedAt >> Children;
    Row.Kind = Kind;
    Rows.push_back(std::move(Row));
    for (quint32 I = 0; I < Children; ++I)
        ReadNode(Stream, Rows);
}

void BM_QDataStreamWrite(benchmark::State& State)
{
    Tree();
    qint64 Size = 0;
    for (auto _ : State)
        Size = WriteBaseline().size();
    State.counters["bytes"] = double(Size);
}

void BM_QDataStreamRead(benchmark::State& State)
{
    const QByteArray Data = WriteBaseline();
    for (auto _ : State) {
        std::vector<TRow> Rows;
        QDataStream Stream(Data);
        ReadNode(Stream, Rows);
        benchmark::DoNotOptimize(Rows.data());
        State.PauseTiming();
        Rows.clear();
        State.ResumeTiming();
    }
}

// 100,000 stored objects of the same ten attributes, stored in one transaction.
std::vector<TInstantPtr<TBenchNode>> FlatObjects(TInstantConnector* Connector)
{
    std::vector<TInstantPtr<TBenchNode>> Objects;
    Objects.reserve(100000);
    for (int I = 0; I < 100000; ++I) {
        Objects.push_back(InstantCreate<TBenchNode>(Connector));
        Fill(Objects.back().get(), I);
    }
    return Objects;
}

void BM_StoreOneTransaction(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        QTemporaryDir Folder;
        auto Connector = std::make_unique<TInstantSQLiteConnector>(Folder.filePath(u"bench.qdb"_s));
        Connector->BuildDatabase();
        Connector->Connect();
        std::vector<TInstantPtr<TBenchNode>> Objects = FlatObjects(Connector.get());
        State.ResumeTiming();
        Connector->StartTransaction();
        for (auto& Object : Objects)
            Object->Store();
        Connector->CommitTransaction();
        State.PauseTiming();
        Objects.clear();
        Connector.reset();
        State.ResumeTiming();
    }
}

void Check(int Result, sqlite3* Database)
{
    if (Result != SQLITE_OK && Result != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(Database));
}

void BindText(sqlite3_stmt* Statement, int Index, const QString& Text)
{
    const QByteArray Utf8 = Text.toUtf8();
    sqlite3_bind_text(Statement, Index, Utf8.constData(), int(Utf8.size()), SQLITE_TRANSIENT);
}

void BM_RawSqliteInsert(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        QTemporaryDir Folder;
        sqlite3* Database = nullptr;
        Check(sqlite3_open(Folder.filePath(u"raw.db"_s).toUtf8().constData(), &Database), Database);
        Check(sqlite3_exec(
                  Database,
                  "PRAGMA journal_mode=DELETE; CREATE TABLE BenchNode (Class VARCHAR(64), Id VARCHAR(255) "
                  "NOT NULL PRIMARY KEY COLLATE NOCASE, Name VARCHAR(60), Number VARCHAR(13), Unit "
                  "VARCHAR(10), Quantity DOUBLE PRECISION, Price DOUBLE PRECISION, Factor DOUBLE "
                  "PRECISION, Kind INTEGER, Locked BOOLEAN, Text TEXT, ChangedAt TIMESTAMP, Children BLOB)",
                  nullptr, nullptr, nullptr),
              Database);
        std::vector<TInstantPtr<TBenchNode>> Objects = FlatObjects(nullptr);
        State.ResumeTiming();
        sqlite3_stmt* Insert = nullptr;
        Check(sqlite3_prepare_v2(Database, "INSERT INTO BenchNode VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                                 &Insert, nullptr),
              Database);
        Check(sqlite3_exec(Database, "BEGIN", nullptr, nullptr, nullptr), Database);
        for (const auto& Node : Objects) {
            BindText(Insert, 1, u"TBenchNode"_s);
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
            BindText(Insert, 12, Node->FChanged.Value().toString(Qt::ISODateWithMs));
            sqlite3_bind_null(Insert, 13);
            Check(sqlite3_step(Insert), Database);
            sqlite3_reset(Insert);
        }
        Check(sqlite3_exec(Database, "COMMIT", nullptr, nullptr, nullptr), Database);
        sqlite3_finalize(Insert);
        State.PauseTiming();
        sqlite3_close(Database);
        Objects.clear();
        State.ResumeTiming();
    }
}

// What making the objects alone costs, as a share of reading them.
void BM_CreateObjectsOnly(benchmark::State& State)
{
    for (auto _ : State) {
        std::vector<TInstantPtr<TInstantObject>> Objects;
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
        const BenchMemory::TGrowth PlainGrowth;
        std::vector<TRow> Rows(Count);
        for (int I = 0; I < Count; ++I) {
            TRow& Row = Rows[I];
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
        const BenchMemory::TGrowth ObjectGrowth;
        std::vector<TInstantPtr<TBenchNode>> Objects;
        Objects.reserve(Count);
        for (int I = 0; I < Count; ++I) {
            Objects.push_back(InstantCreate<TBenchNode>());
            Fill(Objects.back().get(), I);
        }
        const double ObjectHeap = ObjectGrowth.Heap();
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
    for (auto _ : State)
        benchmark::DoNotOptimize(sizeof(TBenchNode));
    State.counters["sizeof_object"] = double(sizeof(TInstantObject));
    State.counters["sizeof_node_10_attributes"] = double(sizeof(TBenchNode));
}
} // namespace

BENCHMARK(BM_BinaryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDataStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateObjectsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectFootprint);
BENCHMARK(BM_ObjectMemory)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#include "PersistenceBench.moc"
