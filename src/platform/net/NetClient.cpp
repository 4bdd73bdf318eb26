#include "platform/net/NetClient.h"

#include "platform/rtl/Format.h"

#include <QIODevice>

#include <curl/curl.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct TCurlDeleter
{
    void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
};
struct TSlistDeleter
{
    void operator()(curl_slist* List) const { curl_slist_free_all(List); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlDeleter>;
using TCurlList = std::unique_ptr<curl_slist, TSlistDeleter>;

// libcurl wants its global set-up once, before any handle, and never at the same time as
// another thread's; a function-local static gives both.
void EnsureCurlReady()
{
    static const CURLcode Ready = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (Ready != CURLE_OK)
        throw ENetError(u"Netværket kunne ikke startes: "_s + QString::fromUtf8(curl_easy_strerror(Ready)));
}

// What the callbacks of one transfer share: where the body goes, and why it stopped.
struct TTransfer
{
    QIODevice& Sink;
    const TNetRequest& Request;
    qint64 Received = 0;
    QString SinkError;
    bool TooLarge = false;
    bool Cancelled = false;
};

size_t WriteBody(char* Data, size_t Size, size_t Count, void* User)
{
    auto& Transfer = *static_cast<TTransfer*>(User);
    const qint64 Length = qint64(Size * Count);
    if (Transfer.Request.MaxBytes >= 0 && Transfer.Received + Length > Transfer.Request.MaxBytes) {
        Transfer.TooLarge = true;
        return 0;
    }
    if (Transfer.Sink.write(Data, Length) != Length) {
        Transfer.SinkError = Transfer.Sink.errorString();
        return 0;
    }
    Transfer.Received += Length;
    return size_t(Length);
}

int ReportProgress(void* User, curl_off_t DownTotal, curl_off_t DownNow, curl_off_t, curl_off_t)
{
    auto& Transfer = *static_cast<TTransfer*>(User);
    if (Transfer.Request.Progress && !Transfer.Request.Progress(qint64(DownNow), qint64(DownTotal))) {
        Transfer.Cancelled = true;
        return 1;
    }
    return 0;
}

void Set(CURL* Handle, CURLoption Option, const QByteArray& Value)
{
    curl_easy_setopt(Handle, Option, Value.constData());
}

// The request's proxy, or an explicit none: an unset option would let libcurl read the
// environment's http_proxy and its kin.
void SetProxy(CURL* Handle, const TNetProxy& Proxy)
{
    if (Proxy.Host.isEmpty()) {
        Set(Handle, CURLOPT_PROXY, QByteArray(""));
        return;
    }
    Set(Handle, CURLOPT_PROXY, Proxy.Host.toUtf8());
    curl_easy_setopt(Handle, CURLOPT_PROXYPORT, long(Proxy.Port));
    curl_easy_setopt(Handle, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    if (!Proxy.UserName.isEmpty()) {
        Set(Handle, CURLOPT_PROXYUSERNAME, Proxy.UserName.toUtf8());
        Set(Handle, CURLOPT_PROXYPASSWORD, Proxy.Password.toUtf8());
    }
}

QString Failure(const TNetRequest& Request, const char* Detail)
{
    return Format(u"\"%s\" kunne ikke hentes: %s", Request.Url, QString::fromUtf8(Detail));
}

} // namespace

ENetError::ENetError(QString Message, int Status)
    : Exception(std::move(Message))
    , FStatus(Status)
{
}

ENetCancelled::ENetCancelled()
    : ENetError(u"Overførslen blev afbrudt"_s)
{
}

void TNetClient::Get(const TNetRequest& Request, QIODevice& Sink)
{
    EnsureCurlReady();
    TCurlHandle Handle(curl_easy_init());
    if (!Handle)
        throw ENetError(Failure(Request, "libcurl could not start a transfer"));
    CURL* H = Handle.get();
    TTransfer Transfer{Sink, Request, 0, {}, false, false};
    char ErrorText[CURL_ERROR_SIZE] = {};

    Set(H, CURLOPT_URL, Request.Url.toUtf8());
    Set(H, CURLOPT_PROTOCOLS_STR, QByteArray("http,https"));
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(H, CURLOPT_MAXREDIRS, 10L);
    Set(H, CURLOPT_REDIR_PROTOCOLS_STR, QByteArray("https"));
    curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT, long(Request.ConnectTimeoutSeconds));
    // A server that stops sending for a minute has gone: the transfer fails instead of hanging.
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, 60L);
    SetProxy(H, Request.Proxy);
    if (!Request.UserAgent.isEmpty())
        Set(H, CURLOPT_USERAGENT, Request.UserAgent);
    TCurlList Headers;
    for (const QByteArray& Line : Request.Headers)
        Headers.reset(curl_slist_append(Headers.release(), Line.constData()));
    if (Headers)
        curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(H, CURLOPT_WRITEDATA, &Transfer);
    curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(H, CURLOPT_XFERINFODATA, &Transfer);
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);
    curl_easy_setopt(H, CURLOPT_FAILONERROR, 1L);

    const CURLcode Result = curl_easy_perform(H);
    if (Result == CURLE_OK)
        return;
    if (Transfer.Cancelled)
        throw ENetCancelled();
    if (Transfer.TooLarge)
        throw ENetError(Format(u"Svaret fra \"%s\" er større end %d byte", Request.Url, Request.MaxBytes));
    if (!Transfer.SinkError.isEmpty())
        throw ENetError(Format(u"\"%s\" kunne ikke gemmes: %s", Request.Url, Transfer.SinkError));
    long Status = 0;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    if (Result == CURLE_HTTP_RETURNED_ERROR)
        throw ENetError(Format(u"Serveren svarede %d på \"%s\"", int(Status), Request.Url), int(Status));
    throw ENetError(Failure(Request, ErrorText[0] ? ErrorText : curl_easy_strerror(Result)), int(Status));
}
