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

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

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
        if (sqlite3_prepare_v2(Database, "SELECT Id FROM Product ORDER BY rowid", -1, &Statement, nullptr) ==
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

// A shop on a thread of its own that sends each request over the socket while the calling (GUI)
// thread serves the gateway's work; the thread lives for the whole run, so that starting one is
// not counted in a request.
class TShopThread
{
public:
    explicit TShopThread(const QString& Pipe)
        : FClient(Pipe)
        , FThread([this] { Run(); })
    {
    }
    ~TShopThread()
    {
        {
            const std::lock_guard Lock(FMutex);
            FEnding = true;
        }
        FWake.notify_one();
        FThread.join();
    }

    // Seconds until the answer to Request is in.
    double Ask(const QByteArray& Request, QByteArray& Answer)
    {
        QEventLoop Wait;
        const auto Start = std::chrono::steady_clock::now();
        {
            const std::lock_guard Lock(FMutex);
            FRequest = Request;
            FWaiting = &Wait;
        }
        FWake.notify_one();
        Wait.exec();
        const double Elapsed = Seconds(Start);
        const std::lock_guard Lock(FMutex);
        Answer = FAnswer;
        return Elapsed;
    }

private:
    void Run()
    {
        std::unique_lock Lock(FMutex);
        for (;;) {
            FWake.wait(Lock, [this] { return FEnding || FWaiting; });
            if (FEnding)
                return;
            const QByteArray Request = FRequest;
            Lock.unlock();
            QByteArray Answer;
            try {
                Answer = FClient.Request(Request);
            } catch (const std::exception& Error) {
                Answer = Error.what();
            }
            Lock.lock();
            FAnswer = Answer;
            QMetaObject::invokeMethod(FWaiting, &QEventLoop::quit, Qt::QueuedConnection);
            FWaiting = nullptr;
        }
    }

    const TPipeClient FClient;
    std::mutex FMutex;
    std::condition_variable FWake;
    QByteArray FRequest;
    QByteArray FAnswer;
    QEventLoop* FWaiting = nullptr;
    bool FEnding = false;
    std::thread FThread;
};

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
    TShopThread Shop(Name);
    qsizetype Next = 0;
    double DirectSeconds = 0;
    double SocketSeconds = 0;
    // The hop alone: a request that looks nothing up.
    double PingSeconds = 0;
    // Each side goes first every other time, so that neither gains from what the other left.
    bool SocketFirst = false;
    for (auto _ : State) {
        const QByteArray Direct = Request(Ids, Next);
        const QByteArray Piped = Request(Ids, Next);
        QByteArray DirectAnswer;
        QByteArray PipedAnswer;
        double Elapsed = 0;
        const auto RunDirect = [&] {
            const auto Start = std::chrono::steady_clock::now();
            DirectAnswer = Gateway.HandleRequest(QString::fromUtf8(Direct));
            DirectSeconds += Seconds(Start);
        };
        if (!SocketFirst)
            RunDirect();
        Elapsed = Shop.Ask(Piped, PipedAnswer);
        if (SocketFirst)
            RunDirect();
        SocketFirst = !SocketFirst;
        SocketSeconds += Elapsed;
        QByteArray Pong;
        PingSeconds += Shop.Ask("Ping(x)", Pong);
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
    State.counters["ping_ms"] = PingSeconds * 1000 / double(State.iterations());
    State.counters["ratio_to_direct"] = SocketSeconds / DirectSeconds;
    GlobalObjects().GetPublicDataContext().Disconnect();
}
BENCHMARK(BM_GetProductsOverTheSocket)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
