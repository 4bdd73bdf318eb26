/*
 * Serves requests over a Unix domain socket from a single listener thread. The server creates the
 * socket file, hands the socket to the listener and removes the file once the thread has ended.
 * The listener polls its socket, a wake-up pipe and the connected clients together, collects each
 * request as its bytes arrive, and then calls the handler and writes the response one client at a
 * time. Requests are handled on the listener thread, while errors are queued to the thread the
 * server was created on. Handlers must be set before Start, since the listener thread reads them
 * without a lock.
 */
#include "foundation/PipeServer.h"

#include <cerrno>
#include <cstring>

#include <algorithm>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void RaiseCreateError(const QString& Path, int Error, const QString& Reason)
{
    throw EPipeError(u"Cannot create pipe %1: Error %2, %3"_s.arg(Path).arg(Error).arg(Reason));
}

QString ErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

} // namespace

TPipeServer::TPipeServer(QString Name)
    : TPipeEnd(std::move(Name))
{
}

TPipeServer::~TPipeServer()
{
    // The listener's callbacks hold this server's address, so the thread must have ended before
    // the members are destroyed.
    Stop();
}

void TPipeServer::Start()
{
    if (FListener)
        return;
    // The socket is already listening when this returns, so clients that connect before the thread
    // runs wait in its queue.
    TPipeHandle Handle = CreatePipe();
    FListener = std::make_unique<TPipeListener>(
        std::move(Handle), GetPipePath(), FRequestTimeout, FMaxClients,
        [this](TPipeListener& Sender, const QByteArray& Request, QByteArray& Response) {
            HandleRequest(Sender, Request, Response);
        },
        [this](const QString& Error) { ReportError(Error); });
    FListener->start();
}

void TPipeServer::Stop()
{
    if (!FListener)
        return;
    // The order matters: the thread must have ended before its listener is destroyed, and the
    // socket file goes last, when nobody serves it any more.
    FListener->RequestStop();
    FListener->wait();
    FListener.reset();
    unlink(FSocketPath.constData());
}

TPipeHandle TPipeServer::CreatePipe()
{
    const QString Path = GetPipePath();
    FSocketPath = SocketPath();
    struct stat Info
    {
    };
    // lstat looks at the name itself, so a symbolic link is refused below like any other file that
    // is no socket, instead of being followed.
    if (lstat(FSocketPath.constData(), &Info) == 0) {
        // Windows lets several servers share a name; a socket file has one owner. A file left
        // by a server that ended without cleaning up is taken over, a live one is not.
        if (!S_ISSOCK(Info.st_mode))
            RaiseCreateError(Path, EEXIST, u"the name is taken by a file that is no pipe"_s);
        int Error = 0;
        if (ConnectPipeSocket(FSocketPath, Error).IsValid())
            RaiseCreateError(Path, EADDRINUSE, u"another server is listening"_s);
        unlink(FSocketPath.constData());
    }
    TPipeHandle Handle(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!Handle.IsValid())
        RaiseCreateError(Path, errno, u"Invalid pipe handle"_s);
    // Zeroed, and SocketPath raises from 108 bytes on, so a path of at most 107 bytes keeps a
    // terminating zero.
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::memcpy(Address.sun_path, FSocketPath.constData(), FSocketPath.size());
    if (bind(Handle.Fd(), reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0)
        RaiseCreateError(Path, errno, ErrorText(errno));
    if (listen(Handle.Fd(), 16) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int Error = errno;
        unlink(FSocketPath.constData());
        RaiseCreateError(Path, Error, ErrorText(Error));
    }
    return Handle;
}

void TPipeServer::HandleRequest(TPipeListener& Sender, const QByteArray& Request, QByteArray& Response)
{
    // Without a handler the client still gets a response, an empty one.
    Response.clear();
    if (FOnRequest)
        FOnRequest(Sender, Request, Response);
}

void TPipeServer::ReportError(const QString& Error)
{
    if (!FOnError)
        return;
    // Queued, not blocking: a listener waiting for the GUI thread while that thread waits in
    // Stop for the listener would hang both.
    QMetaObject::invokeMethod(
        &FErrorContext, [Handler = FOnError, Error] { Handler(Error); }, Qt::QueuedConnection);
}

TPipeListener::TPipeListener(TPipeHandle Handle, QString PipePath, int RequestTimeout, int MaxClients,
                             TServeEvent OnRequest, TFailEvent OnError)
    : FHandle(std::move(Handle))
    , FPipePath(std::move(PipePath))
    , FRequestTimeout(RequestTimeout)
    , FMaxClients(std::max(1, MaxClients))
    , FOnRequest(std::move(OnRequest))
    , FOnError(std::move(OnError))
{
    // poll cannot wait on a flag, so a stop is signalled through a pipe. It is non-blocking so
    // that RequestStop cannot hang on a full pipe.
    int Ends[2];
    if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw EPipeError(u"Cannot create the stop signal of pipe %1: %2"_s.arg(FPipePath, ErrorText(errno)));
    FWakeRead = TPipeHandle(Ends[0]);
    FWakeWrite = TPipeHandle(Ends[1]);
}

TPipeListener::~TPipeListener()
{
    // After TPipeServer::Stop this is a second signal to a thread that has ended, which does no
    // harm. Without a stop, wait would not return while the loop runs.
    RequestStop();
    wait();
}

void TPipeListener::RequestStop()
{
    // The byte is not read back, so the stop stays visible to every later poll. A failed write on
    // a full pipe loses nothing, as the pipe is readable already.
    const char Signal = 1;
    [[maybe_unused]] const ssize_t Ignored = write(FWakeWrite.Fd(), &Signal, 1);
}

void TPipeListener::run()
{
    // Clients whose requests are still arriving, in the order they connected. Each is read as
    // its bytes come, so a slow or silent client holds up only itself, until its own deadline.
    std::vector<TPendingClient> Pending;
    // The most clients pending at once since the list was last empty.
    size_t Peak = 0;
    for (;;) {
        std::vector<pollfd> Polls{{FHandle.Fd(), POLLIN, 0}, {FWakeRead.Fd(), POLLIN, 0}};
        QDeadlineTimer Next = QDeadlineTimer::Forever;
        for (const TPendingClient& Client : Pending) {
            Polls.push_back({Client.Handle.Fd(), POLLIN, 0});
            Next = std::min(Next, Client.Deadline);
        }
        // Sleeps until the earliest deadline: with clients that have 3000 and 7000 ms left it
        // waits 3000. A deadline already past gives 0, and without clients -1 waits without limit.
        const int Timeout = Next.isForever() ? -1 : int(std::max<qint64>(0, Next.remainingTime()));
        if (poll(Polls.data(), nfds_t(Polls.size()), Timeout) < 0) {
            if (errno == EINTR)
                continue;
            FOnError(u"Error %1 waiting for clients of pipe %2"_s.arg(errno).arg(FPipePath));
            return;
        }
        // Looked at once a round, so a stop requested while the clients in Done are served takes
        // effect after that batch. Clients still pending are dropped without a response.
        if (Polls[1].revents != 0)
            return;
        // Requests are served in the order they arrived complete, one at a time.
        std::vector<TPendingClient> Waiting, Done;
        for (size_t I = 0; I < Pending.size(); ++I) {
            TPendingClient& Client = Pending[I];
            if (Polls[I + 2].revents != 0)
                Receive(Client);
            // Judged after Receive, so a request whose last bytes were waiting when its deadline
            // passed is still served, not reported as timed out.
            const bool Over = Client.Finished || !Client.Handle.IsValid() || Client.Deadline.hasExpired();
            (Over ? Done : Waiting).push_back(std::move(Client));
        }
        Pending = std::move(Waiting);
        for (TPendingClient& Client : Done)
            Finish(Client);
        // New clients are added only now, because the entries of Polls match Pending as it was
        // when poll was called.
        if (Polls[0].revents != 0)
            Accept(Pending);
        Peak = std::max(Peak, Pending.size());
        // After a crowd, what its frames held goes back to the system, not only to the heap.
        if (Pending.empty() && Peak > 16) {
            malloc_trim(0);
            Peak = 0;
        }
    }
}

void TPipeListener::Accept(std::vector<TPendingClient>& Pending)
{
    TPipeHandle Client(accept4(FHandle.Fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!Client.IsValid()) {
        // These errors concern one connection attempt or an interruption; the loop simply polls
        // again.
        if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN) {
            // Out of descriptors or the like: report, and give the system a moment.
            FOnError(u"Error %1 accepting a client of pipe %2"_s.arg(errno).arg(FPipePath));
            // The waiting client keeps the socket readable, so without the pause poll would return
            // at once and the loop would spin and flood the error handler.
            msleep(100);
        }
        return;
    }
    try {
        // Checked before room is made, so a refused client costs no other its place.
        const uid_t Peer = PipePeerUid(Client.Fd());
        if (Peer != getuid())
            throw EPipeError(u"Refused a client of user %1 on pipe %2"_s.arg(Peer).arg(FPipePath));
        // With a limit of 256, the client that arrives while 256 are pending closes one of them
        // and becomes the 256th.
        if (Pending.size() >= size_t(FMaxClients))
            DropIdlest(Pending);
        // The deadline is set once and not extended by later bytes, so a client that trickles its
        // request still runs out of time.
        Pending.push_back({std::move(Client), QDeadlineTimer(FRequestTimeout), {}, false, ++FActivity});
    } catch (const Exception& Error) {
        FOnError(Error.Message());
    }
}

void TPipeListener::DropIdlest(std::vector<TPendingClient>& Pending)
{
    // Pending is not empty here: the constructor raises the limit to at least 1, and Accept calls
    // this only when that limit is reached. The smallest Activity is the oldest, as FActivity only
    // counts up.
    const auto Idlest = std::min_element(
        Pending.begin(), Pending.end(),
        [](const TPendingClient& A, const TPendingClient& B) { return A.Activity < B.Activity; });
    Pending.erase(Idlest);
    FOnError(u"Closed the client of pipe %1 that was idle longest: at most %2 clients are served at once"_s
                 .arg(FPipePath)
                 .arg(FMaxClients));
}

void TPipeListener::Receive(TPendingClient& Client)
{
    try {
        const qsizetype Before = Client.Frame.ReceivedBytes();
        const auto State = Client.Frame.ReadAvailable(Client.Handle.Fd(), FPipePath);
        // Only bytes that arrived count as activity; a wake-up without data does not protect a
        // client from DropIdlest.
        if (Client.Frame.ReceivedBytes() > Before)
            Client.Activity = ++FActivity;
        Client.Finished = State == TPipeFrameAssembler::TState::Complete;
        if (State == TPipeFrameAssembler::TState::Closed)
            Client.Handle.Close(); // only a look whether the server is there
    } catch (const Exception& Error) {
        // Reported here once; the closed handle makes run move the client to Done, where Finish
        // passes over it in silence.
        FOnError(Error.Message());
        Client.Handle.Close();
    }
}

void TPipeListener::Finish(TPendingClient& Client)
{
    if (!Client.Handle.IsValid())
        return;
    if (!Client.Finished) {
        FOnError(u"Timeout reading from pipe %1"_s.arg(FPipePath));
        return;
    }
    // An error in the handler or in writing costs only this client its response; the thread goes
    // on with the next one.
    try {
        QByteArray Response;
        FOnRequest(*this, Client.Frame.Payload(), Response);
        // The response gets a full time-out of its own. Until it is written or that time is up,
        // the other clients wait.
        TPipeWriter(Client.Handle.Fd(), FPipePath).Write(Response, QDeadlineTimer(FRequestTimeout));
    } catch (const Exception& Error) {
        FOnError(Error.Message());
    } catch (const std::exception& Error) {
        FOnError(QString::fromUtf8(Error.what()));
    }
}
