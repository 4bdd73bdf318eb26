#include "platform/pipes/PipeIO.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct TSocketPair
{
    TSocketPair()
    {
        int Ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Ends), 0);
        A = TPipeHandle(Ends[0]);
        B = TPipeHandle(Ends[1]);
    }
    TPipeHandle A;
    TPipeHandle B;
};

QByteArray ReadAvailable(int Fd)
{
    QByteArray Bytes(1 << 17, '\0');
    const ssize_t Count = recv(Fd, Bytes.data(), Bytes.size(), MSG_DONTWAIT);
    return Count > 0 ? Bytes.left(Count) : QByteArray();
}

} // namespace

TEST(PipeFrames, LengthBytesAreBigEndianAndRoundTrip)
{
    struct TCase
    {
        int Size;
        uchar High, Low;
    };
    for (const TCase& Case : {TCase{0, 0, 0}, TCase{300, 1, 44}, TCase{MaxPipeMessageSize, 0xFF, 0xFF}}) {
        TSocketPair Pair;
        const QByteArray Message(Case.Size, 'x');
        std::thread Writer([&] { TPipeWriter(Pair.A.Fd(), u"p"_s).Write(Message, QDeadlineTimer(5000)); });
        QByteArray Peeked(2, '\0');
        EXPECT_EQ(recv(Pair.B.Fd(), Peeked.data(), 2, MSG_PEEK | MSG_WAITALL), 2);
        EXPECT_EQ(uchar(Peeked[0]), Case.High) << Case.Size;
        EXPECT_EQ(uchar(Peeked[1]), Case.Low) << Case.Size;
        const auto Read = TPipeReader(Pair.B.Fd(), u"p"_s).Read(QDeadlineTimer(5000));
        Writer.join();
        ASSERT_TRUE(Read.has_value());
        EXPECT_EQ(*Read, Message);
    }
}

TEST(PipeFrames, FrameSentOneByteAtATimeIsReassembled)
{
    TSocketPair Pair;
    const QByteArray Message = "0;Ærlig talt\\ en lang besked"_ba;
    QByteArray Frame;
    Frame.append(char(0)).append(char(Message.size())).append(Message);
    std::thread Writer([&] {
        for (char Byte : Frame) {
            ASSERT_EQ(send(Pair.A.Fd(), &Byte, 1, MSG_NOSIGNAL), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto Read = TPipeReader(Pair.B.Fd(), u"p"_s).Read(QDeadlineTimer(5000));
    Writer.join();
    ASSERT_TRUE(Read.has_value());
    EXPECT_EQ(*Read, Message);
}

TEST(PipeFrames, AFrameHoldsOnlyWhatHasArrivedNotWhatItsLengthAnnounces)
{
    TSocketPair Pair;
    const QByteArray Message(MaxPipeMessageSize, 'x');
    QByteArray Frame = "\xFF\xFF" + Message;
    ASSERT_EQ(send(Pair.A.Fd(), Frame.constData(), 12, 0), 12);
    TPipeFrameAssembler Assembler;
    EXPECT_EQ(Assembler.ReadAvailable(Pair.B.Fd(), u"p"_s), TPipeFrameAssembler::TState::Partial);
    // A peer that announces a whole frame and goes silent must not cost a whole frame.
    EXPECT_LT(Assembler.HeldBytes(), 1024);
    std::thread Writer([&] {
        ASSERT_EQ(send(Pair.A.Fd(), Frame.constData() + 12, Frame.size() - 12, 0), Frame.size() - 12);
    });
    TPipeFrameAssembler::TState State = TPipeFrameAssembler::TState::Partial;
    while (State == TPipeFrameAssembler::TState::Partial)
        State = Assembler.ReadAvailable(Pair.B.Fd(), u"p"_s);
    Writer.join();
    EXPECT_EQ(State, TPipeFrameAssembler::TState::Complete);
    EXPECT_EQ(Assembler.Payload(), Message);
}

TEST(PipeFrames, IncompleteOrSilentPeersEndTheRead)
{
    {
        TSocketPair Pair;
        Pair.A.Close();
        EXPECT_FALSE(TPipeReader(Pair.B.Fd(), u"p"_s).Read(QDeadlineTimer(1000)).has_value())
            << "a peer that closes without a byte sent no message";
    }
    for (const QByteArray& Partial : {"\x01"_ba, "\x00\x05"
                                                 "abc"_ba}) {
        TSocketPair Pair;
        ASSERT_EQ(send(Pair.A.Fd(), Partial.constData(), Partial.size(), 0), Partial.size());
        Pair.A.Close();
        EXPECT_THROW(TPipeReader(Pair.B.Fd(), u"p"_s).Read(QDeadlineTimer(1000)), EPipeError);
    }
    TSocketPair Silent;
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_THROW(TPipeReader(Silent.B.Fd(), u"p"_s).Read(QDeadlineTimer(150)), EPipeError);
    EXPECT_LT(Clock.elapsed(), 2000);
}

TEST(PipeFrames, OversizedMessageIsRefusedBeforeAnythingIsWritten)
{
    TSocketPair Pair;
    EXPECT_THROW(TPipeWriter(Pair.A.Fd(), u"p"_s)
                     .Write(QByteArray(MaxPipeMessageSize + 1, 'x'), QDeadlineTimer(1000)),
                 EPipeError);
    EXPECT_TRUE(ReadAvailable(Pair.B.Fd()).isEmpty());
}

TEST(PipeFolder, IsPrivateAndRefusesAFolderOfAnotherUser)
{
    struct stat Info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(PipeFolder()).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0700u);

    if (getuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QByteArray Saved = qgetenv("XDG_RUNTIME_DIR");
    const QString Runtime = QDir::tempPath() + u"/foreign-runtime"_s;
    ASSERT_TRUE(QDir().mkpath(Runtime + u"/Quorva"_s));
    ASSERT_EQ(chown(QFile::encodeName(Runtime + u"/Quorva"_s).constData(), 65534, 65534), 0);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime));
    EXPECT_THROW(PipeFolder(), EPipeError);
    qputenv("XDG_RUNTIME_DIR", Saved);
}
