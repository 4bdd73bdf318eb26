/*
 * Checks a request server on a Unix domain socket together with its client. A fixture starts a
 * server that echoes requests; tests send through TPipeClient or, to misbehave, write raw bytes to
 * a connected socket. Requests are handled while the test's own thread waits for the answer, but
 * errors are reported through that thread's event loop. Tests that expect an error therefore run
 * the loop before they look at Errors. Tests that need other handlers or limits stop the server,
 * change them and start it again.
 */
#include "foundation/Encoding.h"
#include "foundation/PipeServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The process id keeps test runs at the same time apart, and the counter keeps the servers within
// one run apart.
QString UniquePipeName()
{
    static int Counter = 0;
    return u"Quorva.Test.%1.%2"_s.arg(getpid()).arg(++Counter);
}

// Runs the event loop until Done or a time limit, so that queued reports arrive.
template <typename F>
bool ProcessEventsUntil(F Done, int Milliseconds = 5000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done() && Clock.elapsed() < Milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks once more, so that a report which arrived in the last round still counts.
    return Done();
}

// Gives each test a running server under a name of its own. The handler counts in Served and
// answers with "echo:" and the request, so a test can see both that a request arrived and that its
// bytes came back.
class EchoServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Server = std::make_unique<TPipeServer>(UniquePipeName());
        Server->SetOnRequest([this](TPipeListener&, const QByteArray& Request, QByteArray& Response) {
            ++Served;
            Response = "echo:" + Request;
        });
        Server->SetOnError([this](const QString& Error) { Errors << Error; });
        // Short, so that the test of a silent client sees the timeout soon.
        Server->SetRequestTimeout(300);
        Server->Start();
    }

    TPipeClient Client() const { return TPipeClient(Server->Name()); }
    // A connection that sends only what the test sends on it.
    TPipeHandle Connect() const
    {
        int Error = 0;
        TPipeHandle Handle = ConnectPipeSocket(QFile::encodeName(Server->GetPipePath()), Error);
        EXPECT_TRUE(Handle.IsValid()) << Error;
        return Handle;
    }

    std::unique_ptr<TPipeServer> Server;
    // Atomic because the handler raises it while the test's thread reads it. Errors needs no such
    // care, as reports arrive on the thread that created the server.
    std::atomic<int> Served = 0;
    QStringList Errors;
};

} // namespace

TEST(HexToBytes, DecodesPairsOfDigits)
{
    EXPECT_EQ(HexToBytes(u"0aFF10"_s), QByteArray("\x0a\xff\x10", 3));
    // An odd digit at the end is dropped.
    EXPECT_EQ(HexToBytes(u"ABC"_s), QByteArray("\xab", 1));
    EXPECT_EQ(HexToBytes(QString()), QByteArray());
    EXPECT_THROW(HexToBytes(u"0g"_s), EConvertError);
}

TEST_F(EchoServer, ServesClientsOneAfterAnother)
{
    // The prefix "echo:" is 5 bytes, so the last request produces an answer of exactly
    // MaxPipeMessageSize. The empty request is valid and gets an answer too.
    for (const QByteArray& Request : {""_ba, "Ping(\"a\")"_ba, QByteArray(MaxPipeMessageSize - 5, 'y')})
        EXPECT_EQ(Client().Request(Request, 5000), "echo:" + Request);
    EXPECT_EQ(Served, 3);
}

TEST_F(EchoServer, RefusesOversizedRequestWithoutConnecting)
{
    EXPECT_THROW(Client().Request(QByteArray(MaxPipeMessageSize + 1, 'x'), 1000), EPipeError);
    EXPECT_EQ(Client().Request("after", 5000), "echo:after");
    // Only "after" was served; the oversized request did not reach the handler.
    EXPECT_EQ(Served, 1);
}

TEST_F(EchoServer, ClientThatSendsNothingDoesNotBlockTheListener)
{
    int Error = 0;
    const TPipeHandle Silent = ConnectPipeSocket(QFile::encodeName(Server->GetPipePath()), Error);
    ASSERT_TRUE(Silent.IsValid());
    ASSERT_EQ(send(Silent.Fd(), "\x00", 1, 0), 1); // a length byte, then nothing
    EXPECT_EQ(Client().Request("next", 5000), "echo:next");
    EXPECT_TRUE(ProcessEventsUntil([&] { return !Errors.isEmpty(); }));
    EXPECT_TRUE(Errors.value(0).startsWith("Timeout reading"_L1)) << Errors.value(0).toStdString();
}

TEST_F(EchoServer, SilentClientsHoldUpOnlyThemselvesAndRequestsAreServedAsTheyComplete)
{
    Server->Stop();
    QByteArrayList Order;
    Server->SetOnRequest([&Order](TPipeListener&, const QByteArray& Request, QByteArray& Response) {
        Order << Request;
        Response = "echo:" + Request;
    });
    // Longer than the 1500 ms the clients below may take. A server that waited for the silent ones
    // first would therefore fail the test.
    Server->SetRequestTimeout(3000);
    Server->Start();
    std::vector<TPipeHandle> Silent;
    for (int I = 0; I < 5; ++I)
        Silent.push_back(Connect());
    const TPipeHandle Slow = Connect();
    // A message starts with its length in two bytes, high byte first. This one announces 4 and
    // sends 2.
    ASSERT_EQ(send(Slow.Fd(), "\x00\x04sl", 4, 0), 4); // half of its request

    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(Client().Request("fast", 1500), "echo:fast");
    EXPECT_LT(Clock.elapsed(), 1500);
    ASSERT_EQ(send(Slow.Fd(), "ow", 2, 0), 2);
    EXPECT_EQ(ReadPipeMessage(Server->GetPipePath(), Slow.Fd(), QDeadlineTimer(1500)), "echo:slow");
    // Slow connected first but is served last, since its request was completed last.
    EXPECT_EQ(Order, (QByteArrayList{"fast", "slow"}));
}

TEST_F(EchoServer, AtMostMaxClientsAreConnectedAndTheOneIdleLongestMakesRoom)
{
    Server->Stop();
    Server->SetMaxClients(4);
    // Far longer than the test should take, so connections are closed by the client limit and not
    // by a timeout.
    Server->SetRequestTimeout(10000);
    Server->Start();
    const auto Settle = [] {
        // Gives the server time to notice each step; without the pause the order of idleness would
        // be left to chance.
        QThread::msleep(300);
    };
    std::vector<TPipeHandle> Idle;
    for (int I = 0; I < 4; ++I)
        Idle.push_back(Connect());
    Settle();
    // The first one speaks (half a length), so the second is now idle longest.
    ASSERT_EQ(send(Idle[0].Fd(), "\x00", 1, 0), 1);
    Settle();
    for (int I = 0; I < 2; ++I) {
        Idle.push_back(Connect());
        Settle();
    }
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(Client().Request("real", 5000), "echo:real");
    EXPECT_LT(Clock.elapsed(), 2000) << "a real client is never kept out";
    // A closed connection polls as readable and then returns 0 bytes. An open, quiet one does not
    // become readable, and MSG_DONTWAIT keeps recv from blocking.
    const auto Closed = [](const TPipeHandle& Handle) {
        pollfd Poll{Handle.Fd(), POLLIN, 0};
        char Byte;
        return poll(&Poll, 1, 0) == 1 && recv(Handle.Fd(), &Byte, 1, MSG_DONTWAIT) == 0;
    };
    std::vector<bool> Dropped;
    for (const TPipeHandle& Handle : Idle)
        Dropped.push_back(Closed(Handle));
    // The two late connections pushed out numbers 1 and 2, and the real client pushed out 3.
    // Number 0 is the oldest but has spoken since, so it stays.
    EXPECT_EQ(Dropped, (std::vector<bool>{false, true, true, true, false, false}));
    EXPECT_TRUE(ProcessEventsUntil([&] { return Errors.size() >= 3; }));
    EXPECT_TRUE(Errors.value(0).contains(u"at most 4 clients"_s)) << Errors.value(0).toStdString();
}

TEST_F(EchoServer, LookingForTheServerIsNoRequest)
{
    EXPECT_TRUE(Client().WaitForServer(0));
    EXPECT_EQ(Client().Request("x", 5000), "echo:x");
    EXPECT_EQ(Served, 1);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(EchoServer, StopRemovesThePipeAndAServerCanStartAgain)
{
    Server->Stop();
    EXPECT_FALSE(QFile::exists(Server->GetPipePath()));
    QElapsedTimer Clock;
    Clock.start();
    // With a limit of 0 the search is a single quick look.
    EXPECT_FALSE(Client().WaitForServer(0));
    EXPECT_LT(Clock.elapsed(), 1000);
    EXPECT_THROW(Client().Request("x", 1000), EPipeError);
    Server->Start();
    EXPECT_EQ(Client().Request("again", 5000), "echo:again");
}

TEST_F(EchoServer, SecondServerOfTheSameNameIsRefusedButAStaleSocketIsTakenOver)
{
    TPipeServer Rival(Server->Name());
    EXPECT_THROW(Rival.Start(), EPipeError);
    // The refused start must not have taken away the socket file of the running server.
    EXPECT_EQ(Client().Request("still", 5000), "echo:still");

    // A server that died leaves its socket file behind.
    const QString Path = Server->GetPipePath();
    Server->Stop();
    {
        // bind creates the file, and closing the socket does not delete it. What remains is a path
        // with nobody listening, as after a crash.
        TPipeHandle Dead(socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        const QByteArray Encoded = QFile::encodeName(Path);
        std::memcpy(Address.sun_path, Encoded.constData(), Encoded.size());
        ASSERT_EQ(bind(Dead.Fd(), reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
    }
    ASSERT_TRUE(QFile::exists(Path));
    Rival.SetOnRequest([](TPipeListener&, const QByteArray&, QByteArray& Response) { Response = "rival"; });
    Rival.Start();
    EXPECT_EQ(Client().Request("x", 5000), "rival");
}

TEST_F(EchoServer, FailedRequestIsReportedOnTheCreatingThreadAndTheClientGetsAnError)
{
    Server->Stop();
    Server->SetOnRequest(
        [](TPipeListener&, const QByteArray&, QByteArray&) { throw Exception(u"handler failed"_s); });
    const Qt::HANDLE MainThread = QThread::currentThreadId();
    Qt::HANDLE ReportThread = nullptr;
    Server->SetOnError([&](const QString& Error) {
        Errors << Error;
        ReportThread = QThread::currentThreadId();
    });
    Server->Start();
    try {
        Client().Request("x", 5000);
        FAIL() << "a request without response must fail";
    } catch (const EPipeError& Error) {
        // The request had reached the server before it failed, so a caller must not assume that
        // nothing was done.
        EXPECT_TRUE(Error.Delivered());
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Errors.isEmpty(); }));
    EXPECT_EQ(Errors, QStringList{u"handler failed"_s});
    EXPECT_EQ(ReportThread, MainThread);
}

TEST_F(EchoServer, SilentServerTimesOutTheClient)
{
    Server->Stop();
    Server->SetOnRequest([](TPipeListener&, const QByteArray&, QByteArray& Response) {
        QThread::msleep(600);
        Response = "late";
    });
    Server->Start();
    QElapsedTimer Clock;
    Clock.start();
    try {
        Client().Request("x", 200);
        FAIL() << "the response came too late";
    } catch (const EPipeError& Error) {
        EXPECT_TRUE(Error.Delivered());
    }
    // The handler sleeps for 600 ms. Staying below 550 shows that the client gave up by its own
    // limit of 200 ms.
    EXPECT_LT(Clock.elapsed(), 550);
}

TEST_F(EchoServer, PeerOfAnotherUserIsRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    // Let the other user reach the socket, so that only the server's own check stands between.
    const QByteArray Folder = QFile::encodeName(PipeFolder());
    const QByteArray Encoded = QFile::encodeName(Server->GetPipePath());
    for (const QByteArray& Dir : {QFile::encodeName(QDir::homePath()), qgetenv("XDG_RUNTIME_DIR")})
        ASSERT_EQ(chmod(Dir.constData(), 0755), 0);
    // Others may pass through the folder but not list it.
    ASSERT_EQ(chmod(Folder.constData(), 0711), 0);
    ASSERT_EQ(chmod(Encoded.constData(), 0777), 0);

    // The child has only a copy of this thread, and locks held by others would stay locked in it.
    // The path is therefore encoded before the fork.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    // The group is changed first, because after setuid the process no longer has the right to do
    // so.
    if (Child == 0) {
        // Only system calls from here on: 0 refused, 1 served, 2 could not try.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int Fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::memcpy(Address.sun_path, Encoded.constData(), Encoded.size());
        if (connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0)
            _exit(2);
        const char Frame[] = {0, 1, 'x'};
        // Without MSG_NOSIGNAL a connection that is already closed would end the child with
        // SIGPIPE. Here a failed send counts as refused.
        if (send(Fd, Frame, 3, MSG_NOSIGNAL) != 3)
            _exit(0);
        char Answer[16];
        // Ends the child if recv hangs. It then has no exit code, and WIFEXITED below fails the
        // test.
        alarm(5);
        _exit(recv(Fd, Answer, sizeof Answer, 0) > 0 ? 1 : 0);
    }
    int Status = 0;
    bool Ended = false;
    // Waits at most 500 times 10 ms, about 5 seconds, before the child is killed.
    for (int Wait = 0; Wait < 500 && !Ended; ++Wait) {
        Ended = waitpid(Child, &Status, WNOHANG) == Child;
        if (!Ended)
            QThread::msleep(10);
    }
    if (!Ended) {
        kill(Child, SIGKILL);
        waitpid(Child, &Status, 0);
    }
    // Comes before the assertions, which may leave the test early.
    chmod(Folder.constData(), 0700);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    EXPECT_EQ(Served, 0);
    EXPECT_TRUE(ProcessEventsUntil([&] { return !Errors.isEmpty(); }));
    EXPECT_TRUE(Errors.value(0).startsWith("Refused a client of user 65534"_L1));
}
