/*
 * Talks to a TStandInBridge over its local socket, partly through ready-made clients and partly by
 * writing raw frames, and checks what comes back. Requests are texts shaped like a function call;
 * an answer is parsed into a code with a value or an error text, code 0 being success. The fixture
 * starts one bridge under a name of its own, and the last test adds a second. Covered are split
 * input, a client that says nothing, bad requests and two bridges writing files into one folder at
 * the same time.
 */
#include "tools/bridge/StandInBridge.h"

#include "foundation/Remoting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class StandInProtocol : public ::testing::Test
{
protected:
    // Opens a bare connection on the path TPipeClient derives from Name, so a test decides itself
    // what bytes go out and when.
    TPipeHandle Connect() const
    {
        int Error = 0;
        TPipeHandle Handle = ConnectPipeSocket(QFile::encodeName(TPipeClient(Name).GetPipePath()), Error);
        EXPECT_TRUE(Handle.IsValid()) << Error;
        return Handle;
    }

    // The process id keeps simultaneous test runs apart. Name has to stay above Bridge, as members
    // are initialised in the order they are declared.
    const QString Name = u"Quorva.Test.Protocol.%1"_s.arg(getpid());
    TStandInBridge Bridge{Name};
};

} // namespace

TEST_F(StandInProtocol, RequestWrittenOneByteAtATimeIsAnswered)
{
    const TPipeHandle Handle = Connect();
    const QByteArray Request = R"(GetExtensionTitle("Quorva.OrderDrop"))";
    QByteArray Frame;
    // The header is a zero byte and the length in one byte, here 37, followed by the text. A
    // request of 256 bytes or more would not fit this shortcut.
    Frame.append(char(0)).append(char(Request.size())).append(Request);
    for (char Byte : Frame) {
        // With MSG_NOSIGNAL a connection closed by the bridge fails the assertion instead of
        // ending the process with SIGPIPE.
        ASSERT_EQ(send(Handle.Fd(), &Byte, 1, MSG_NOSIGNAL), 1);
        // The pause makes it likely that the bridge reads the frame in many pieces, so it has to
        // collect header and text across reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    const auto Response = TPipeReader(Handle.Fd(), u"bridge"_s).Read(QDeadlineTimer(10000));
    ASSERT_TRUE(Response.has_value());
    EXPECT_EQ(ParseRemoteResponse(*Response).Value, u"Ordre til mappe"_s);
}

TEST_F(StandInProtocol, SilentClientHoldsUpNoOther)
{
    // Connected but never written to; the handle stays open until the test ends.
    const TPipeHandle Silent = Connect();
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(
        ParseRemoteResponse(Bridge.Request(u"GetExtensionTitle"_s, {u"Quorva.Infrastructure"_s})).Value,
        u"Infrastruktur"_s);
    EXPECT_LT(Clock.elapsed(), 2000) << "the stand-in waits 3 s for a silent client";
}

TEST_F(StandInProtocol, MalformedRequestsGetErrorAnswers)
{
    // A name without parentheses, a string that is never closed, and nothing at all.
    for (const QByteArray& Request : {"GetExtensionNames"_ba, "GetExtensionTitle(\"x)"_ba, ""_ba}) {
        const TRemoteResult Result = ParseRemoteResponse(TPipeClient(Name).Request(Request, 10000));
        EXPECT_EQ(Result.Code, 1) << Request.constData();
        EXPECT_TRUE(Result.ErrorText.startsWith("Invalid request"_L1)) << Result.ErrorText.toStdString();
    }
    // An error text longer than a frame still arrives, cut.
    const TRemoteResult Long = ParseRemoteResponse(
        TPipeClient(Name).Request("GetExtensionTitle(" + QByteArray(60000, '\\'), 10000));
    EXPECT_EQ(Long.Code, 1);
    EXPECT_TRUE(Long.ErrorText.startsWith("Invalid request"_L1));
    EXPECT_TRUE(Long.ErrorText.endsWith(u"…"_s));
    // Well-formed requests can fail too: here the argument is missing, below it names no known
    // extension.
    const TRemoteResult Wrong = ParseRemoteResponse(Bridge.Request(u"GetExtensionTitle"_s, {}));
    EXPECT_EQ(Wrong.Code, 1);
    EXPECT_EQ(ParseRemoteResponse(Bridge.Request(u"GetExtensionTitle"_s, {u"Nobody"_s})).Code, 1);
}

TEST_F(StandInProtocol, TwoBridgesDeliveringIntoOneFolderKeepEveryFile)
{
    const QTemporaryDir Drop;
    TStandInBridge Other(Name + u".Other"_s);
    const TStandInBridge* Bridges[] = {&Bridge, &Other};
    for (const TStandInBridge* Each : Bridges)
        ASSERT_EQ(ParseRemoteResponse(Each->Request(u"SetExtensionSettingValue"_s,
                                                    {u"Quorva.OrderDrop"_s, u"DropFolder"_s, Drop.path()}))
                      .Code,
                  0);
    // Each thread sends 100 orders to its own bridge. B is captured by value because the loop
    // changes it; everything else captured outlives the threads, which are joined below.
    constexpr int Orders = 100;
    std::vector<std::thread> Senders;
    for (int B = 0; B < 2; ++B)
        Senders.emplace_back([&, B] {
            // The texts run from "0-0" to "1-99" and are all different, so each file can be traced
            // to one order.
            for (int I = 0; I < Orders; ++I)
                EXPECT_EQ(
                    ParseRemoteResponse(Bridges[B]->Request(u"UploadOrder"_s, {u"Quorva.OrderDrop"_s,
                                                                               u"%1-%2"_s.arg(B).arg(I)}))
                        .Code,
                    0);
        });
    for (std::thread& Sender : Senders)
        Sender.join();
    QStringList Contents;
    // Hidden files are listed as well, so a leftover with a leading dot would raise the count.
    for (const QString& File : QDir(Drop.path()).entryList(QDir::Files | QDir::Hidden)) {
        QFile Order(Drop.filePath(File));
        ASSERT_TRUE(Order.open(QIODevice::ReadOnly));
        Contents << QString::fromUtf8(Order.readAll());
    }
    // 200 files show that none replaced another; 200 different texts show that none was delivered
    // twice in place of a lost one.
    EXPECT_EQ(Contents.size(), 2 * Orders);
    Contents.removeDuplicates();
    EXPECT_EQ(Contents.size(), 2 * Orders);
}
