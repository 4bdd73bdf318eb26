#include "foundation/forms/WebPages.h"

#include "foundation/WebAddress.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QEventLoop>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultPageTimeout = 5000;
// A product page or a newsletter is far below this; anything larger is no page for us.
constexpr qint64 MaxPageBytes = 8 * 1024 * 1024;

// What the reading thread leaves behind; shared, since a thread that outlives its wait still
// writes here.
struct TPageRead
{
    QMutex Lock;
    TWebPage Page;
};

QString DecodePage(const QByteArray& Page)
{
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Text = Utf8.decode(Page);
    return Utf8.hasError() ? AnsiToString(Page) : Text;
}

// Runs Read on a thread of its own while this thread goes on serving its events, user input
// aside, for at most TimeoutMilliseconds; the page it read, or one not read when it raised or
// took longer.
TWebPage ReadAside(std::function<TWebPage()> Read, int TimeoutMilliseconds)
{
    auto Shared = std::make_shared<TPageRead>();
    QThread* Worker = QThread::create([Shared, Read = std::move(Read)] {
        try {
            TWebPage Page = Read();
            const QMutexLocker Locked(&Shared->Lock);
            Shared->Page = std::move(Page);
        } catch (const Exception&) {
            // A page that cannot be had is one not read.
        }
    });
    QEventLoop Wait;
    QObject::connect(Worker, &QThread::finished, &Wait, &QEventLoop::quit);
    QObject::connect(Worker, &QThread::finished, Worker, &QObject::deleteLater);
    QTimer::singleShot(TimeoutMilliseconds, &Wait, &QEventLoop::quit);
    Worker->start();
    Wait.exec(QEventLoop::ExcludeUserInputEvents);
    const QMutexLocker Locked(&Shared->Lock);
    return Shared->Page;
}

} // namespace

TWebPageFetcher NetWebPageFetcher(const TNetProxy& Proxy)
{
    return [Proxy](const QUrl& Url, int TimeoutMilliseconds, QDateTime* Modified) {
        TNetRequest Request;
        Request.Url = Url.toString();
        Request.Proxy = Proxy;
        Request.MaxBytes = MaxPageBytes;
        Request.TimeoutMilliseconds = TimeoutMilliseconds;
        return TNetClient::Get(Request, nullptr, Modified);
    };
}

QString PageBody(const QString& Html)
{
    const qsizetype Start = Html.indexOf(u"<body"_s, 0, Qt::CaseInsensitive);
    if (Start < 0)
        return u"<body>"_s + Html + u"</body>"_s;
    const QString Close = u"</body>"_s;
    const qsizetype End = Html.lastIndexOf(Close, -1, Qt::CaseInsensitive);
    if (End < Start)
        return Html.mid(Start) + Close;
    return Html.mid(Start, End + Close.size() - Start);
}

TWebPage WebPageOf(const QByteArray& Data, const QUrl& Url)
{
    return {Url, PageBody(DecodePage(Data))};
}

QString GetPageHtml(const QString& Address, int TimeoutMilliseconds)
{
    const QUrl Url(Address);
    const TWebPageFetcher Fetcher = WebPageFetcher();
    if (!IsWebAddress(Url) || !Fetcher)
        return {};
    const auto Read = [Fetcher, Url, TimeoutMilliseconds] {
        return WebPageOf(Fetcher(Url, TimeoutMilliseconds, nullptr), Url);
    };
    return ReadAside(Read, TimeoutMilliseconds).Html;
}

QString GetPageHtmlDefault(const QString& Address)
{
    return GetPageHtml(Address, DefaultPageTimeout);
}

TWebPage ReadWebPage(const QString& Address, const TWebFetch& Settings)
{
    if (!IsWebAddress(QUrl(Address)))
        return {};
    const auto Read = [Request = WebFetchRequest(Address, Settings)] {
        QString Reached;
        const QByteArray Data = TNetClient::Get(Request, &Reached);
        return WebPageOf(Data, QUrl(Reached));
    };
    return ReadAside(Read, Settings.TimeoutMilliseconds);
}

bool IsPageAvailable(const TWebPage& Page, const QString& NotFoundText)
{
    // Every text holds the empty one: a link without a not-found text hides no page.
    return !Page.IsRead() || NotFoundText.isEmpty() || !Page.Html.contains(NotFoundText);
}

bool IsPageAvailable(const QString& Address, const QString& NotFoundText)
{
    return IsPageAvailable(TWebPage{QUrl(Address), GetPageHtmlDefault(Address)}, NotFoundText);
}

QUrl LinkTarget(const QUrl& PageUrl, const QUrl& Link)
{
    const QUrl Target = PageUrl.resolved(Link);
    return IsWebAddress(Target) ? Target : QUrl();
}
