#include "foundation/forms/WebPages.h"

#include "foundation/WebAddress.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <QEventLoop>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int DefaultPageTimeout = 5000;
// A product page or a newsletter is far below this; anything larger is no page for us.
constexpr qint64 MaxPageBytes = 8 * 1024 * 1024;

// What the fetching thread leaves behind; shared, since a thread that outlives its wait still
// writes here.
struct TPageFetch
{
    QMutex Lock;
    QByteArray Page;
    bool Read = false;
};

// Pages say their encoding in many ways; UTF-8 when the bytes are that, else the Windows code
// page that the older pages of this trade are written in.
QString DecodePage(const QByteArray& Page)
{
    QStringDecoder Utf8(QStringDecoder::Utf8);
    const QString Text = Utf8.decode(Page);
    return Utf8.hasError() ? AnsiToString(Page) : Text;
}

} // namespace

TWebPageFetcher NetWebPageFetcher(const TNetProxy& Proxy)
{
    return [Proxy](const QUrl& Url, int TimeoutMilliseconds) {
        TNetRequest Request;
        Request.Url = Url.toString();
        Request.Proxy = Proxy;
        Request.MaxBytes = MaxPageBytes;
        Request.TimeoutMilliseconds = TimeoutMilliseconds;
        return TNetClient::Get(Request);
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

QString GetPageHtml(const QString& Address, int TimeoutMilliseconds)
{
    const QUrl Url(Address);
    const TWebPageFetcher Fetcher = WebPageFetcher();
    if (!IsWebAddress(Url) || !Fetcher)
        return {};
    auto Fetch = std::make_shared<TPageFetch>();
    QThread* Worker = QThread::create([Fetch, Fetcher, Url, TimeoutMilliseconds] {
        try {
            QByteArray Page = Fetcher(Url, TimeoutMilliseconds);
            const QMutexLocker Locked(&Fetch->Lock);
            Fetch->Page = std::move(Page);
            Fetch->Read = true;
        } catch (const Exception&) {
            // A page that cannot be had is an empty one.
        }
    });
    QEventLoop Wait;
    QObject::connect(Worker, &QThread::finished, &Wait, &QEventLoop::quit);
    QObject::connect(Worker, &QThread::finished, Worker, &QObject::deleteLater);
    QTimer::singleShot(TimeoutMilliseconds, &Wait, &QEventLoop::quit);
    Worker->start();
    Wait.exec(QEventLoop::ExcludeUserInputEvents);
    const QMutexLocker Locked(&Fetch->Lock);
    return Fetch->Read ? PageBody(DecodePage(Fetch->Page)) : QString();
}

QString GetPageHtmlDefault(const QString& Address)
{
    return GetPageHtml(Address, DefaultPageTimeout);
}

bool IsPageAvailable(const QString& Address, const QString& NotFoundText)
{
    const QString Html = GetPageHtmlDefault(Address);
    return Html.isEmpty() || !Html.contains(NotFoundText);
}
