#pragma once

#include "platform/pipes/PipeIO.h"

#include <QByteArray>
#include <QString>

// One end of a named pipe: a Unix domain socket named like the pipe in PipeFolder().
class TPipeEnd
{
public:
    explicit TPipeEnd(QString Name);
    virtual ~TPipeEnd() = default;

    const QString& Name() const noexcept { return FName; }
    QString GetPipePath() const;

protected:
    // A socket address for GetPipePath(); raises EPipeError when the path does not fit.
    QByteArray SocketPath() const;

private:
    QString FName;
};

// Sends one request to a pipe server and waits for its response.
class TPipeClient : public TPipeEnd
{
public:
    // How long a response may take unless the caller says otherwise.
    static constexpr int DefaultResponseTimeout = 60000;

    using TPipeEnd::TPipeEnd;

    // True when a server accepts connections on the pipe, trying until Timeout ms passed
    // (once when Timeout is 0).
    bool WaitForServer(int Timeout) const;
    // Connects (five attempts), writes Request and returns the response. Raises EPipeError
    // when the pipe cannot be opened, the server is not this user's, the message is too long,
    // or no complete response arrives within Timeout ms; Delivered() then tells whether the
    // request had been written.
    QByteArray Request(const QByteArray& Request, int Timeout = DefaultResponseTimeout) const;

private:
    TPipeHandle OpenPipe() const;
};
