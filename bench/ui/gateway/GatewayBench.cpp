// GetProducts for 200 ids of a catalogue of 100,000 products: over the gateway's socket from a
// client thread while the GUI thread serves the work, beside the same request handled directly
// on the GUI thread. Each request names ids not asked for before, drawn in a shuffled order so
// that neither side reads pages the other just read and no cache hides a lookup. Each answer
// must hold its 200 products, and the socket's answer must equal, byte for byte, the direct
// answer to the same request (asked again outside the timing), or the run refuses to report.
// The figure is the socket's time as a ratio to the direct one: the hop and the framing should
// be small next to the lookups.
#include "support/BenchCatalogue.h"
#include "ui/project/document/InstrumentationGateway.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/Pipes.h"
#include "foundation/Preferences.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int Products = 100000;
constexpr int IdsPerRequest = 200;

QStringList ProductIds(const QString& File)
{
    QStringList Ids;
    sqlite3* Database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(File).constData(), &Database, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* Statement = nullptr;
        if (sqlite3_prepare_v2(Database, "SELECT Id FROM Product ORDER BY Id", -1, &Statement, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(Statement) == SQLITE_ROW)
                Ids << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, 0)));
        sqlite3_finalize(Statement);
    }
    sqlite3_close(Database);
    std::shuffle(Ids.begin(), Ids.end(), std::mt19937(20261217));
    return Ids;
}

QByteArray Request(const QStringList& Ids, qsizetype& Next)
{
    QStringList Named;
    for (int I = 0; I < IdsPerRequest; ++I)
        Named << Ids[(Next++) % Ids.size()];
    return "GetProducts(\"" + Named.join(u',').toUtf8() + "\")";
}

bool HoldsAll(const QByteArray& Answer)
{
    return Answer.startsWith("0;[") && Answer.count("\"EanNumber\"") == IdsPerRequest;
}

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_GetProductsOverTheSocket(benchmark::State& State)
{
    static QTemporaryDir Settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Settings.path()));
    RegisterModelClasses();
    const QString File = BenchCatalogue::File(QStringLiteral(DEMO_DATA_DIR), Products);
    GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath = File;
    GlobalObjects().GetPublicDataContext().Connect();
    const QStringList Ids = ProductIds(File);
    if (Ids.size() < IdsPerRequest) {
        State.SkipWithError("the catalogue has too few products");
        return;
    }
    const QString Name = u"Quorva.Bench.Gateway.%1"_s.arg(getpid());
    TInstrumentationGateway Gateway(Name);
    Gateway.SetReady(true);
    Gateway.Start();
    const TPipeClient Client(Name);
    qsizetype Next = 0;
    double DirectSeconds = 0;
    double SocketSeconds = 0;
    for (auto _ : State) {
        const QByteArray Direct = Request(Ids, Next);
        auto Start = std::chrono::steady_clock::now();
        const QByteArray DirectAnswer = Gateway.HandleRequest(QString::fromUtf8(Direct));
        DirectSeconds += Seconds(Start);

        const QByteArray Piped = Request(Ids, Next);
        QByteArray PipedAnswer;
        QEventLoop Wait;
        const std::unique_ptr<QThread> Sender(QThread::create([&Client, &Piped, &PipedAnswer] {
            try {
                PipedAnswer = Client.Request(Piped);
            } catch (const std::exception& Error) {
                PipedAnswer = Error.what();
            }
        }));
        QObject::connect(Sender.get(), &QThread::finished, &Wait, &QEventLoop::quit);
        Start = std::chrono::steady_clock::now();
        Sender->start();
        Wait.exec();
        const double Elapsed = Seconds(Start);
        Sender->wait();
        SocketSeconds += Elapsed;
        State.SetIterationTime(Elapsed);
        if (!HoldsAll(DirectAnswer) || !HoldsAll(PipedAnswer)) {
            State.SkipWithError("an answer lacks products of its request");
            break;
        }
        // Outside the manual timing.
        if (Gateway.HandleRequest(QString::fromUtf8(Piped)) != PipedAnswer) {
            State.SkipWithError("the socket's answer differs from the direct answer to the same request");
            break;
        }
    }
    Gateway.Stop();
    State.counters["direct_ms"] = DirectSeconds * 1000 / double(State.iterations());
    State.counters["ratio_to_direct"] = SocketSeconds / DirectSeconds;
    GlobalObjects().GetPublicDataContext().Disconnect();
}
BENCHMARK(BM_GetProductsOverTheSocket)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
