/*
 * Names the two ends of a pipe and implements the client side. The pipe name is checked and turned
 * into a socket path, the client connects with a few retries, and one request and its response
 * pass over a connection used for nothing else. Errors during the exchange carry whether the
 * request had been written, so that a caller can judge whether sending it again could repeat work.
 */
#include "foundation/Pipes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <unistd.h>

using namespace Qt::StringLiterals;

TPipeEnd::TPipeEnd(QString Name)
    : FName(std::move(Name))
{
}

QString TPipeEnd::GetPipePath() const
{
    // The name becomes a file name: it must not lead out of the pipe folder.
    if (FName.isEmpty() || FName.contains(QLatin1Char('/')) || FName == "."_L1 || FName == ".."_L1)
        throw EPipeError(u"Invalid pipe name \"%1\""_s.arg(FName));
    return PipeFolder() + QLatin1Char('/') + FName;
}

QByteArray TPipeEnd::SocketPath() const
{
    const QString Path = GetPipePath();
    const QByteArray Encoded = QFile::encodeName(Path);
    // Counts encoded bytes, not characters, and leaves room for the terminating zero: 107 bytes
    // fit, 108 do not.
    if (Encoded.size() >= 108)
        throw EPipeError(u"Pipe path %1 is too long"_s.arg(Path));
    return Encoded;
}

bool TPipeClient::WaitForServer(int Timeout) const
{
    const QByteArray Path = SocketPath();
    QElapsedTimer Clock;
    Clock.start();
    for (;;) {
        int Error = 0;
        // A connection that closes without a byte is how a server learns it was only looked at.
        if (ConnectPipeSocket(Path, Error).IsValid())
            return true;
        QThread::msleep(50);
        // Checked after the attempt and the pause, so a Timeout of 0 still tries once: about 50 ms
        // have then passed, and 50 > 0 ends the loop.
        if (Clock.elapsed() > Timeout)
            return false;
    }
}

TPipeHandle TPipeClient::OpenPipe() const
{
    const QByteArray Path = SocketPath();
    int Error = 0;
    for (int Attempt = 1;; ++Attempt) {
        TPipeHandle Handle = ConnectPipeSocket(Path, Error);
        if (Handle.IsValid()) {
            // Another user's server is refused at once, without a further attempt and before any
            // byte of the request is sent.
            if (PipePeerUid(Handle.Fd()) != getuid())
                throw EPipeError(u"The server of pipe %1 belongs to another user"_s.arg(GetPipePath()));
            return Handle;
        }
        // Five attempts with four pauses of 50 ms between them: a missing server is reported after
        // about 200 ms.
        if (Attempt == 5)
            break;
        QThread::msleep(50);
    }
    throw EPipeError(u"Cannot open pipe %1: Error %2"_s.arg(GetPipePath()).arg(Error));
}

QByteArray TPipeClient::Request(const QByteArray& Request, int Timeout) const
{
    const QString Path = GetPipePath();
    CheckPipeMessageSize(Path, Request.size());
    const TPipeHandle Handle = OpenPipe();
    // Starts after connecting and covers writing and reading together: of 60000 ms, a write that
    // takes 20000 leaves 40000 for the response.
    const QDeadlineTimer Deadline(Timeout);
    try {
        TPipeWriter(Handle.Fd(), Path).Write(Request, Deadline);
    } catch (const EPipeError& Error) {
        // Part of the request may have gone out; a server reads only complete frames.
        throw EPipeError(Error.Message(), false);
    }
    try {
        const std::optional<QByteArray> Response = TPipeReader(Handle.Fd(), Path).Read(Deadline);
        // An empty optional means the connection closed without a response; an empty response is a
        // valid result. The catch below passes this error on with the same text and flag.
        if (!Response)
            throw EPipeError(u"Pipe %1 closed before the response arrived"_s.arg(Path), true);
        return *Response;
    } catch (const EPipeError& Error) {
        throw EPipeError(Error.Message(), true);
    }
}
