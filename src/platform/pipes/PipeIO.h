#pragma once

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <optional>

// A failure of a pipe: opening, reading, writing or serving. Delivered tells a caller
// whether the request may have reached the other end (then repeating it could do its work
// twice).
class EPipeError : public Exception
{
public:
    explicit EPipeError(QString Message, bool Delivered = false);

    bool Delivered() const noexcept { return FDelivered; }

private:
    bool FDelivered;
};

// The largest payload the two length bytes of a frame can announce.
inline constexpr int MaxPipeMessageSize = 0xFFFF;

// Raises EPipeError for a message of Size bytes that a frame cannot carry.
void CheckPipeMessageSize(const QString& PipePath, qsizetype Size);

// Owns one socket descriptor and closes it when it goes.
class TPipeHandle
{
public:
    TPipeHandle() = default;
    explicit TPipeHandle(int Fd)
        : FFd(Fd)
    {
    }
    TPipeHandle(TPipeHandle&& Other) noexcept
        : FFd(Other.Release())
    {
    }
    TPipeHandle& operator=(TPipeHandle&& Other) noexcept;
    TPipeHandle(const TPipeHandle&) = delete;
    TPipeHandle& operator=(const TPipeHandle&) = delete;
    ~TPipeHandle() { Close(); }

    int Fd() const noexcept { return FFd; }
    bool IsValid() const noexcept { return FFd >= 0; }
    int Release() noexcept;
    void Close() noexcept;

private:
    int FFd = -1;
};

// The folder that holds the sockets of every pipe: $XDG_RUNTIME_DIR/Quorva, else
// /tmp/Quorva-<uid>. It is created with mode 0700 on first use; an existing folder that
// another user owns or others may enter is refused, since a peer there could pose as our
// server.
QString PipeFolder();

// The uid of the process at the other end of a connected socket (SO_PEERCRED).
uid_t PipePeerUid(int Fd);

// Connects a stream socket to the socket file Path, waiting at most about a second when the
// server's queue is full. An invalid handle on failure, with the system error in Error.
TPipeHandle ConnectPipeSocket(const QByteArray& Path, int& Error);

// Writes one frame: two bytes of big-endian length, then the payload.
class TPipeWriter
{
public:
    TPipeWriter(int Handle, QString PipePath);

    // Refuses a message the length bytes cannot announce before anything is written, and
    // fails when the peer does not take the bytes before Deadline.
    void Write(const QByteArray& Message, QDeadlineTimer Deadline);

private:
    int FHandle;
    QString FPipePath;
};

// Collects one frame from the bytes a handle has at hand, without waiting, so that one
// thread can read from several peers at once. It holds only what has arrived: a peer that
// announces a long frame and sends nothing more costs no more than one that sends nothing.
class TPipeFrameAssembler
{
public:
    enum class TState { Partial, Complete, Closed };

    // Reads what Handle has now. Closed: the peer closed before sending a single byte. A
    // frame cut short and a read error raise EPipeError.
    TState ReadAvailable(int Handle, const QString& PipePath);
    qsizetype ReceivedBytes() const { return FBuffer.size(); }
    QByteArray Payload() const { return FBuffer.mid(2, FExpected - 2); }
    // The memory the frame holds now.
    qsizetype HeldBytes() const { return FBuffer.capacity(); }

private:
    QByteArray FBuffer;
    qsizetype FExpected = 2; // the length bytes first, then the whole frame
};

// Reads one frame, however the bytes are split on the way.
class TPipeReader
{
public:
    TPipeReader(int Handle, QString PipePath);

    // The payload; nothing when the peer closed before sending a single byte (a peer that
    // only looked whether the pipe is there). A frame cut short, a read error and a peer that
    // stays silent until Deadline raise EPipeError.
    std::optional<QByteArray> Read(QDeadlineTimer Deadline);

private:
    // Waits until the handle can be read; false when the deadline passed.
    bool WaitReadable(QDeadlineTimer Deadline);

    int FHandle;
    QString FPipePath;
};

// One read or write of a frame on Handle, for callers that hold only a descriptor.
std::optional<QByteArray> ReadPipeMessage(const QString& PipePath, int Handle, QDeadlineTimer Deadline);
void WritePipeMessage(const QString& PipePath, int Handle, const QByteArray& Message,
                      QDeadlineTimer Deadline);
