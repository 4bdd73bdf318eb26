#pragma once

#include "foundation/GatewayProtocol.h"

#include <QAtomicInteger>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>

#include <functional>
#include <memory>

class TPipeServer;

// The shopping gateway: the pipe "Quorva.Instrumentation.Gateway." + the login name, on which
// the outside catalogues and shops ask for the catalogue's products and articles and hand the
// items the user picked to the document window that opened them. Requests come in on the pipe
// server's listener thread; the work of each runs on the GUI thread (the model's thread) by a
// queued call that the listener awaits for at most WorkTimeout: a request not begun by then is
// answered "1;" and never run. One per process, made on first use; it lives with the process.
class TInstrumentationGateway : public QObject
{
    Q_OBJECT

public:
    using TAbortHandler = std::function<void()>;
    using TInsertHandler = std::function<void(const TShoppingItemCollection& Items)>;

    static constexpr int DefaultWorkTimeout = 5000;

    // A gateway of its own on the pipe Name, not yet listening; the program has Instance().
    explicit TInstrumentationGateway(const QString& Name);
    ~TInstrumentationGateway() override;

    // The program's gateway on PipeName(), made on first use on the GUI thread.
    static TInstrumentationGateway& Instance();
    static QString PipeName();

    // Listens on the pipe; raises "Cannot create pipe ..." when it cannot.
    void Start();
    // Stops listening and waits for the listener to end; a request that waits on the GUI thread
    // is answered "1;" at once.
    void Stop();
    bool IsListening() const;
    // Until the program's first window is open its databases are still opening: requests are
    // answered "1;" with a busy message.
    void SetReady(bool Ready) { FReady.storeRelease(Ready); }
    void SetWorkTimeout(int Milliseconds) { FWorkTimeout = Milliseconds; }

    // The handlers of the window that opened the shop last; each holds only while Owner lives.
    void SetAbortShoppingHandler(QObject* Owner, TAbortHandler Handler);
    void SetInsertShoppingHandler(QObject* Owner, TInsertHandler Handler);

    // Serves one request on the GUI thread: the "%d;%s" answer.
    QByteArray HandleRequest(const QString& Request);

private:
    // One request handed to the GUI thread, shared with the listener that waits for it.
    struct TJob
    {
        QString Request;
        QByteArray Answer;
        bool Started = false;
        bool Done = false;
        bool Dropped = false;
    };

    // The pipe server's handler, on the listener thread.
    void Serve(const QByteArray& Request, QByteArray& Response);
    void RunJob(const std::shared_ptr<TJob>& Job);
    QString Dispatch(const TGatewayRequest& Request);

    std::unique_ptr<TPipeServer> FServer;
    QAtomicInteger<bool> FReady = false;
    int FWorkTimeout = DefaultWorkTimeout;
    // Guards the jobs' states and FStopping; FJobChanged wakes the listener.
    QMutex FJobLock;
    QWaitCondition FJobChanged;
    bool FStopping = false;
    QPointer<QObject> FAbortOwner;
    TAbortHandler FAbortHandler;
    QPointer<QObject> FInsertOwner;
    TInsertHandler FInsertHandler;
};

// A window's answers to a shop: what it does with picked items and with an abort, as long as
// Owner lives.
struct TShoppingHandlers
{
    QObject* Owner = nullptr;
    TInstrumentationGateway::TAbortHandler Abort;
    TInstrumentationGateway::TInsertHandler Insert;
};
// The gateway hands the next items and aborts to Handlers (insert handler first, then abort).
void RegisterShoppingHandlers(const TShoppingHandlers& Handlers);

// The gateway's start and stop, as start-up and shutdown call them.
void StartGateway();
void StopGateway();
