/*
 * Answers text requests from a pipe by running them on the GUI thread. On the listener thread,
 * Serve wraps a request in a TJob, queues RunJob and sleeps on FJobChanged. RunJob passes the text
 * through HandleRequest and Dispatch, stores the answer and wakes the listener. The job's flags
 * change only under FJobLock, so a job is either run or dropped, not both.
 */
#include "ui/project/document/InstrumentationGateway.h"

#include "ui/project/document/InstrumentationDomainLink.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "foundation/NetUtils.h"
#include "foundation/PipeServer.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Format.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace {

// The catalogue as it is connected now: the application state may have opened another since
// the last request.
TInstrumentationDomainLink CatalogueLink()
{
    TInstantConnector* Catalogue = GlobalObjects().GetPublicDataContext().Connector();
    if (!Catalogue)
        throw EInstrumentationException(u"The catalogue is not open"_s);
    return TInstrumentationDomainLink(*Catalogue);
}

QString ErrorText(const std::exception& Error)
{
    if (const auto* Own = dynamic_cast<const Exception*>(&Error))
        return Own->Message();
    return QString::fromUtf8(Error.what());
}

} // namespace

TInstrumentationGateway& TInstrumentationGateway::Instance()
{
    // Never freed: the listener may still be asked for it while the program ends.
    static auto* Gateway = new TInstrumentationGateway(PipeName());
    return *Gateway;
}

QString TInstrumentationGateway::PipeName()
{
    return u"Quorva.Instrumentation.Gateway."_s + GetLoginUserName();
}

TInstrumentationGateway::TInstrumentationGateway(const QString& Name)
    : FServer(std::make_unique<TPipeServer>(Name))
{
    // The queued work runs where this object lives: the GUI thread.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    FServer->SetOnRequest([this](TPipeListener&, const QByteArray& Request, QByteArray& Response) {
        Serve(Request, Response);
    });
    FServer->SetOnError(
        [](const QString& Error) { qWarning("Shopping gateway: %s", qUtf8Printable(Error)); });
}

// The server's callback uses this object, so the listener has to end before the members are
// destroyed.
TInstrumentationGateway::~TInstrumentationGateway()
{
    Stop();
}

void TInstrumentationGateway::Start()
{
    FServer->Start();
}

// The flag is set and the listener woken before the server is stopped. A listener still waiting
// for the GUI thread would otherwise hold up a Stop called on that same thread until the deadline.
void TInstrumentationGateway::Stop()
{
    {
        const QMutexLocker Locked(&FJobLock);
        FStopping = true;
    }
    FJobChanged.wakeAll();
    FServer->Stop();
    const QMutexLocker Locked(&FJobLock);
    // Reset once the server has stopped, so that the gateway can be started again.
    FStopping = false;
}

bool TInstrumentationGateway::IsListening() const
{
    return FServer->IsListening();
}

// The handler fields have no lock. Dispatch reads them on the GUI thread, so they must be set
// there too.
void TInstrumentationGateway::SetAbortShoppingHandler(QObject* Owner, TAbortHandler Handler)
{
    FAbortOwner = Owner;
    FAbortHandler = std::move(Handler);
}

void TInstrumentationGateway::SetInsertShoppingHandler(QObject* Owner, TInsertHandler Handler)
{
    FInsertOwner = Owner;
    FInsertHandler = std::move(Handler);
}

void TInstrumentationGateway::Serve(const QByteArray& Request, QByteArray& Response)
{
    // Pairs with the storeRelease in SetReady, since the flag is read here on the listener thread.
    // No job is queued before it is set.
    if (!FReady.loadAcquire()) {
        Response = FormatGatewayAnswer(1, u"The program is starting up; try again in a moment"_s);
        return;
    }
    // Shared ownership is needed because the queued call may still come after Serve has given up
    // and returned.
    auto Job = std::make_shared<TJob>();
    Job->Request = DecodeRequestText(Request);
    QMetaObject::invokeMethod(
        this, [this, Job] { RunJob(Job); }, Qt::QueuedConnection);
    const QDeadlineTimer Deadline(FWorkTimeout);
    QMutexLocker Locked(&FJobLock);
    // The state is tested again after each wake-up, as a wait can also end by timeout, through
    // Stop or spuriously.
    while (!Job->Done) {
        // Work that has begun is finished: the GUI thread does not wait for the listener.
        if (!Job->Started && (FStopping || Deadline.hasExpired())) {
            Job->Dropped = true;
            Response = FormatGatewayAnswer(
                1, FStopping ? u"The program is closing"_s
                             : Format(u"The program was busy and did not take up the request within %d ms",
                                      FWorkTimeout));
            return;
        }
        // The deadline covers only the time until the work begins. With a limit of 5000 ms, a job
        // begun after 4900 ms that takes two seconds is still awaited to its end.
        if (Job->Started)
            FJobChanged.wait(&FJobLock);
        else
            FJobChanged.wait(&FJobLock, Deadline);
    }
    Response = Job->Answer;
}

void TInstrumentationGateway::RunJob(const std::shared_ptr<TJob>& Job)
{
    {
        const QMutexLocker Locked(&FJobLock);
        // Serve has already answered a dropped job, so running it now would act on a request the
        // client was told had failed.
        if (Job->Dropped)
            return;
        Job->Started = true;
    }
    // The work runs without the lock, which Serve and Stop also take.
    QByteArray Answer = HandleRequest(Job->Request);
    {
        const QMutexLocker Locked(&FJobLock);
        Job->Answer = std::move(Answer);
        Job->Done = true;
    }
    FJobChanged.wakeAll();
}

// Turns a std::exception from parsing or from the work into a "1;" answer. RunJob therefore still
// reaches Done, and the listener is released.
QByteArray TInstrumentationGateway::HandleRequest(const QString& Request)
{
    try {
        return FormatGatewayAnswer(0, Dispatch(ParseRequest(Request)));
    } catch (const std::exception& Error) {
        return FormatGatewayAnswer(1, ErrorText(Error));
    }
}

QString TInstrumentationGateway::Dispatch(const TGatewayRequest& Request)
{
    const QString& Method = Request.Method;
    // Checked only when a method asks for its argument, so AbortShopping works without one.
    auto Argument = [&Request, &Method]() -> const QString& {
        if (Request.Arguments.isEmpty())
            throw EInstrumentationException(Format(u"Method \"%s\" needs an argument", Method));
        return Request.Arguments.front();
    };
    if (Method == u"Ping")
        return Format(u"Instrumentation Gateway successfully received: %s", Argument());
    if (Method == u"GetProducts")
        return ProductsToJson(CatalogueLink().GetProducts(SplitCommaText(Argument())));
    if (Method == u"GetArticles")
        return ArticlesToJson(CatalogueLink().GetArticles(Argument()));
    if (Method == u"InsertShoppingItems") {
        // Read before the handler is looked at, so an exception from the parsing reaches the
        // caller even when no window is registered.
        const TShoppingItemCollection Items = ReadShoppingItems(Argument());
        // The QPointer becomes null when the owner is deleted. The items are then dropped, and the
        // answer is still "0;" with no text.
        if (FInsertOwner && FInsertHandler)
            FInsertHandler(Items);
        return {};
    }
    if (Method == u"AbortShopping") {
        if (FAbortOwner && FAbortHandler)
            FAbortHandler();
        return {};
    }
    throw EInstrumentationException(Format(u"Method \"%s\" not found", Method));
}

// Replaces both handlers, so the window registered last takes over even while an earlier one is
// still open.
void RegisterShoppingHandlers(const TShoppingHandlers& Handlers)
{
    TInstrumentationGateway& Gateway = TInstrumentationGateway::Instance();
    Gateway.SetInsertShoppingHandler(Handlers.Owner, Handlers.Insert);
    Gateway.SetAbortShoppingHandler(Handlers.Owner, Handlers.Abort);
}

void StartGateway()
{
    TInstrumentationGateway::Instance().Start();
}

void StopGateway()
{
    TInstrumentationGateway::Instance().Stop();
}
