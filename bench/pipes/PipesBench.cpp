// Round trips over the pipe socket: a small remote call and a message near the frame limit.
#include "foundation/PipeServer.h"
#include "foundation/Remoting.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A server that answers a remote call with a title and echoes anything else.
class TBenchServer
{
public:
    TBenchServer()
        : FServer(u"Quorva.Bench.%1"_s.arg(getpid()))
    {
        FServer.SetOnRequest([](TPipeListener&, const QByteArray& Request, QByteArray& Response) {
            Response = Request.startsWith("GetExtensionTitle(") ? "0;Infrastruktur"_ba : Request;
        });
        FServer.Start();
    }
    const QString& Name() const { return FServer.Name(); }

private:
    TPipeServer FServer;
};

void SmallCall(benchmark::State& State)
{
    TBenchServer Server;
    const TPipeClient Client(Server.Name());
    for (auto _ : State) {
        TRemoteCall Call;
        BuildRemoteCall(Call, u"GetExtensionTitle"_s, {u"Quorva.Infrastructure"_s});
        const TRemoteResult Result = ParseRemoteResponse(Client.Request(FormatRemoteRequest(Call)));
        benchmark::DoNotOptimize(Result.Value);
    }
}
BENCHMARK(SmallCall)->Unit(benchmark::kMicrosecond);

void LargeMessage(benchmark::State& State)
{
    TBenchServer Server;
    const TPipeClient Client(Server.Name());
    const QByteArray Message(60 * 1024, 'x');
    for (auto _ : State) {
        const QByteArray Response = Client.Request(Message);
        if (Response.size() != Message.size())
            State.SkipWithError("short response");
    }
    State.SetBytesProcessed(State.iterations() * Message.size() * 2);
}
BENCHMARK(LargeMessage)->Unit(benchmark::kMicrosecond);

} // namespace
