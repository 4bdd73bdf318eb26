/*
 * Carries messages over Unix stream sockets as frames of two length bytes and a payload. Reading
 * and writing share one pattern: poll waits until the deadline, then a non-blocking call moves
 * what it can, and the loop repeats until the frame is whole. The deadline covers the whole frame,
 * not each piece. A frame that fails halfway leaves the stream out of step, so the connection
 * cannot carry another one. The rest finds the private folder of the sockets, connects to them and
 * identifies the peer.
 */
#include "platform/pipes/PipeIO.h"

#include <QDir>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString SystemErrorText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

// Milliseconds to hand to poll(): never negative, so an expired deadline polls once.
int PollTimeout(QDeadlineTimer Deadline)
{
    // To poll a negative time-out means waiting without limit, which fits only a deadline that
    // never comes.
    if (Deadline.isForever())
        return -1;
    return static_cast<int>(qMax<qint64>(0, Deadline.remainingTime()));
}

// Makes sure Path is a folder of our own that nobody else may enter.
void EnsurePrivateFolder(const QByteArray& Path)
{
    // Creating first and accepting EEXIST lets two processes start at once; the checks below then
    // apply to a new folder and an existing one alike.
    if (mkdir(Path.constData(), 0700) != 0 && errno != EEXIST)
        throw EPipeError(
            u"Cannot create pipe folder %1: %2"_s.arg(QString::fromLocal8Bit(Path), SystemErrorText(errno)));
    struct stat Info
    {
    };
    // lstat examines a symbolic link itself, so a link to a folder fails the S_ISDIR test below.
    if (lstat(Path.constData(), &Info) != 0)
        throw EPipeError(u"Cannot examine pipe folder %1: %2"_s.arg(QString::fromLocal8Bit(Path),
                                                                    SystemErrorText(errno)));
    if (!S_ISDIR(Info.st_mode) || Info.st_uid != getuid())
        throw EPipeError(u"Pipe folder %1 is not a folder of this user"_s.arg(QString::fromLocal8Bit(Path)));
    // The mask picks the rights of group and others: 0755 leaves 0055, and the folder is set to
    // 0700. The owner is checked before, as chmod needs ownership.
    if ((Info.st_mode & 0077) != 0 && chmod(Path.constData(), 0700) != 0)
        throw EPipeError(u"Cannot protect pipe folder %1: %2"_s.arg(QString::fromLocal8Bit(Path),
                                                                    SystemErrorText(errno)));
}

} // namespace

EPipeError::EPipeError(QString Message, bool Delivered)
    : Exception(std::move(Message))
    , FDelivered(Delivered)
{
}

void CheckPipeMessageSize(const QString& PipePath, qsizetype Size)
{
    // 65535 bytes pass and 65536 are refused.
    if (Size > MaxPipeMessageSize)
        throw EPipeError(u"Message of %1 bytes is too long for pipe %2 (at most %3 bytes)"_s.arg(Size).arg(
            PipePath, QString::number(MaxPipeMessageSize)));
}

TPipeHandle& TPipeHandle::operator=(TPipeHandle&& Other) noexcept
{
    // Without this test a move onto itself would close the descriptor and leave the handle empty.
    if (this != &Other) {
        Close();
        FFd = Other.Release();
    }
    return *this;
}

// Hands the descriptor to the caller, who must close it from now on; the destructor then finds -1
// and does nothing.
int TPipeHandle::Release() noexcept
{
    return std::exchange(FFd, -1);
}

void TPipeHandle::Close() noexcept
{
    // The field is cleared with the close, so a second Close cannot hit a descriptor that has
    // since been given the same number.
    if (FFd >= 0)
        ::close(std::exchange(FFd, -1));
}

QString PipeFolder()
{
    const QByteArray Runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat Info
    {
    };
    QByteArray Folder;
    // An unset variable, or one that names no existing folder, leads to the folder under /tmp. The
    // folder is checked on each call, not only when it is created.
    if (!Runtime.isEmpty() && stat(Runtime.constData(), &Info) == 0 && S_ISDIR(Info.st_mode))
        Folder = Runtime + "/Quorva";
    else
        Folder = "/tmp/Quorva-" + QByteArray::number(getuid());
    EnsurePrivateFolder(Folder);
    return QString::fromLocal8Bit(Folder);
}

uid_t PipePeerUid(int Fd)
{
    struct ucred Credentials
    {
    };
    socklen_t Size = sizeof Credentials;
    // The kernel recorded these credentials when the connection was set up; a later change of uid
    // does not show.
    if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Credentials, &Size) != 0)
        throw EPipeError(u"Cannot identify the peer of a pipe: %1"_s.arg(SystemErrorText(errno)));
    return Credentials.uid;
}

TPipeHandle ConnectPipeSocket(const QByteArray& Path, int& Error)
{
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // The test keeps one byte for the closing zero, which the zeroed Address supplies since memcpy
    // does not copy it. With the 108 bytes of Linux a path of 107 fits.
    if (Path.size() >= qsizetype(sizeof Address.sun_path)) {
        Error = ENAMETOOLONG;
        return {};
    }
    std::memcpy(Address.sun_path, Path.constData(), Path.size());
    TPipeHandle Socket(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!Socket.IsValid()) {
        Error = errno;
        return {};
    }
    // A blocking connect waits for room in a full queue no longer than the send time-out.
    const timeval QueueWait{1, 0};
    setsockopt(Socket.Fd(), SOL_SOCKET, SO_SNDTIMEO, &QueueWait, sizeof QueueWait);
    if (::connect(Socket.Fd(), reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0) {
        // Saved before Socket is destroyed, because closing it could change errno.
        Error = errno;
        return {};
    }
    Error = 0;
    return Socket;
}

TPipeWriter::TPipeWriter(int Handle, QString PipePath)
    : FHandle(Handle)
    , FPipePath(std::move(PipePath))
{
}

void TPipeWriter::Write(const QByteArray& Message, QDeadlineTimer Deadline)
{
    const qsizetype Length = Message.size();
    CheckPipeMessageSize(FPipePath, Length);
    QByteArray Frame;
    Frame.reserve(Length + 2);
    // High byte first: a length of 300 is 0x012C and goes as 01 2C.
    Frame.append(static_cast<char>(Length >> 8));
    Frame.append(static_cast<char>(Length & 0xFF));
    Frame.append(Message);

    qsizetype Sent = 0;
    while (Sent < Frame.size()) {
        pollfd Poll{FHandle, POLLOUT, 0};
        const int Ready = poll(&Poll, 1, PollTimeout(Deadline));
        if (Ready < 0 && errno == EINTR)
            continue;
        if (Ready < 0)
            throw EPipeError(u"Error %1 writing to pipe %2"_s.arg(errno).arg(FPipePath));
        if (Ready == 0)
            throw EPipeError(u"Timeout writing to pipe %1"_s.arg(FPipePath));
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE, which by default
        // ends the process. Fewer bytes may be taken than offered, so the next round starts at
        // Sent.
        const ssize_t Count =
            send(FHandle, Frame.constData() + Sent, Frame.size() - Sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (Count < 0) {
            // Going round again leads back to poll, where the deadline still applies.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            throw EPipeError(u"Error %1 writing to pipe %2"_s.arg(errno).arg(FPipePath));
        }
        Sent += Count;
    }
}

TPipeReader::TPipeReader(int Handle, QString PipePath)
    : FHandle(Handle)
    , FPipePath(std::move(PipePath))
{
}

bool TPipeReader::WaitReadable(QDeadlineTimer Deadline)
{
    for (;;) {
        pollfd Poll{FHandle, POLLIN, 0};
        const int Ready = poll(&Poll, 1, PollTimeout(Deadline));
        // A hang-up or socket error also counts as ready; the recv that follows reports which it
        // is.
        if (Ready > 0)
            return true;
        if (Ready == 0)
            return false;
        if (errno != EINTR)
            throw EPipeError(u"Error %1 reading from pipe %2"_s.arg(errno).arg(FPipePath));
    }
}

TPipeFrameAssembler::TState TPipeFrameAssembler::ReadAvailable(int Handle, const QString& PipePath)
{
    // The buffer grows by what arrives, never by what the length bytes announce.
    char Chunk[4096];
    // Asks for no more than the frame still lacks, so bytes of a following frame stay in the
    // socket.
    while (FBuffer.size() < FExpected) {
        const ssize_t Count =
            recv(Handle, Chunk, size_t(std::min<qsizetype>(sizeof Chunk, FExpected - FBuffer.size())),
                 MSG_DONTWAIT);
        if (Count < 0) {
            if (errno == EINTR)
                continue;
            // The bytes so far stay in FBuffer, and the next call goes on from them.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return TState::Partial;
            throw EPipeError(u"Error %1 reading from pipe %2"_s.arg(errno).arg(PipePath));
        }
        if (Count == 0) {
            if (FBuffer.isEmpty())
                return TState::Closed;
            throw EPipeError(u"Pipe %1 closed in the middle of a message"_s.arg(PipePath));
        }
        FBuffer.append(Chunk, Count);
        // With 01 2C the target becomes 2 + 300 = 302. For an empty payload it stays 2 and the
        // frame is complete. The casts keep a byte such as C8 from turning negative.
        if (FExpected == 2 && FBuffer.size() >= 2)
            FExpected = 2 + (static_cast<uchar>(FBuffer[0]) << 8 | static_cast<uchar>(FBuffer[1]));
    }
    return TState::Complete;
}

std::optional<QByteArray> TPipeReader::Read(QDeadlineTimer Deadline)
{
    // Lives outside the loop, so a frame that arrives in pieces is collected over several waits.
    TPipeFrameAssembler Frame;
    for (;;) {
        if (!WaitReadable(Deadline))
            throw EPipeError(u"Timeout reading from pipe %1"_s.arg(FPipePath));
        switch (Frame.ReadAvailable(FHandle, FPipePath)) {
        case TPipeFrameAssembler::TState::Complete:
            return Frame.Payload();
        case TPipeFrameAssembler::TState::Closed:
            return std::nullopt;
        case TPipeFrameAssembler::TState::Partial:
            break;
        }
    }
}

std::optional<QByteArray> ReadPipeMessage(const QString& PipePath, int Handle, QDeadlineTimer Deadline)
{
    // No bytes beyond the frame are taken, so a temporary reader per call loses nothing between
    // messages.
    return TPipeReader(Handle, PipePath).Read(Deadline);
}

void WritePipeMessage(const QString& PipePath, int Handle, const QByteArray& Message,
                      QDeadlineTimer Deadline)
{
    TPipeWriter(Handle, PipePath).Write(Message, Deadline);
}
