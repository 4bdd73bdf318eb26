#pragma once

#include "foundation/Pipes.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

class TPipeListener;

// Handler of one request; runs on the listener thread. Response starts empty.
using TPipeRequestEvent =
    std::function<void(TPipeListener& Sender, const QByteArray& Request, QByteArray& Response)>;
// Report of a failed request; runs on the thread that created the server.
using TPipeErrorEvent = std::function<void(const QString& Error)>;

// A pipe server: one socket and a listener thread that reads the requests of every connected
// client at once, each up to its own time-out, and serves them one at a time in the order they
// arrived complete, until Stop. Only peers of this user are served. At most MaxClients are
// connected at once: a new client takes the place of the one that has been idle longest, so
// that idle connections can neither use up the descriptors nor keep real clients out.
class TPipeServer : public TPipeEnd
{
public:
    // How long a connected client may take to send its request or to take the response.
    static constexpr int DefaultRequestTimeout = 10000;
    // Far more than the shops and catalogues ever open, far fewer than the descriptors.
    static constexpr int DefaultMaxClients = 256;

    explicit TPipeServer(QString Name);
    ~TPipeServer() override;

    // Set both before Start; OnRequest is called on the listener thread, so a handler that
    // needs the GUI thread must hand the work over and wait for it with a time-out of its own.
    void SetOnRequest(TPipeRequestEvent Handler) { FOnRequest = std::move(Handler); }
    void SetOnError(TPipeErrorEvent Handler) { FOnError = std::move(Handler); }
    void SetRequestTimeout(int Milliseconds) { FRequestTimeout = Milliseconds; }
    void SetMaxClients(int Count) { FMaxClients = Count; }

    // Creates the socket and starts the listener. Raises "Cannot create pipe ..." when the
    // socket cannot be made, among others when a live server already holds the name.
    void Start();
    // Closes the socket, waits for the listener to finish the request it serves, and removes
    // the socket file. Does nothing when the server is not listening.
    void Stop();
    bool IsListening() const { return FListener != nullptr; }

private:
    TPipeHandle CreatePipe();
    void HandleRequest(TPipeListener& Sender, const QByteArray& Request, QByteArray& Response);
    void ReportError(const QString& Error);

    TPipeRequestEvent FOnRequest;
    TPipeErrorEvent FOnError;
    int FRequestTimeout = DefaultRequestTimeout;
    int FMaxClients = DefaultMaxClients;
    std::unique_ptr<TPipeListener> FListener;
    QByteArray FSocketPath;
    // Lives on the creating thread; errors reach FOnError through its event queue.
    QObject FErrorContext;
};

// The listener thread of a TPipeServer.
class TPipeListener : public QThread
{
public:
    using TServeEvent = std::function<void(TPipeListener&, const QByteArray&, QByteArray&)>;
    using TFailEvent = std::function<void(const QString&)>;

    TPipeListener(TPipeHandle Handle, QString PipePath, int RequestTimeout, int MaxClients,
                  TServeEvent OnRequest, TFailEvent OnError);
    ~TPipeListener() override;

    // Wakes the thread from waiting for a client; it ends after the current request.
    void RequestStop();

protected:
    void run() override;

private:
    // A client whose request is being read.
    struct TPendingClient
    {
        TPipeHandle Handle;
        QDeadlineTimer Deadline;
        TPipeFrameAssembler Frame;
        bool Finished = false;
        // When it connected or last sent something, on the listener's own count.
        quint64 Activity = 0;
    };

    // Takes the next client off the queue; a peer of another user is refused. With MaxClients
    // pending, the one idle longest is closed first.
    void Accept(std::vector<TPendingClient>& Pending);
    void DropIdlest(std::vector<TPendingClient>& Pending);
    // Reads what Client sent; a client that closed or failed is left with a closed handle.
    void Receive(TPendingClient& Client);
    // Serves a complete request, or reports a client whose time ran out; errors go to OnError.
    void Finish(TPendingClient& Client);

    TPipeHandle FHandle;
    TPipeHandle FWakeRead;
    TPipeHandle FWakeWrite;
    QString FPipePath;
    int FRequestTimeout;
    int FMaxClients;
    quint64 FActivity = 0;
    TServeEvent FOnRequest;
    TFailEvent FOnError;
};
