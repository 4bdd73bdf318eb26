/*
 * Runs HTTP and HTTPS downloads and FTP uploads, with a libcurl handle of its own for each
 * transfer. Get and Upload both take a handle from StartTransfer, apply SetCommonOptions, add
 * their own options and block in curl_easy_perform. During that call libcurl moves data and
 * reports progress through the callbacks, which share one TTransfer on the caller's stack. A
 * callback that stops the transfer notes its reason there, because libcurl's result code cannot
 * tell it, and RaiseFailure turns notes and code into an exception.
 */
#include "platform/net/NetClient.h"

#include "platform/rtl/Format.h"

#include <QBuffer>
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
    // The result is kept in the static, so after a failed set-up later transfers raise this error
    // too, without another attempt.
    if (Ready != CURLE_OK)
        throw ENetError(u"Netværket kunne ikke startes: "_s + QString::fromUtf8(curl_easy_strerror(Ready)));
}

// What the callbacks of one transfer share: where the data comes from or goes to, and why it
// stopped.
struct TTransfer
{
    QIODevice& Data;
    const TNetRequest& Request;
    bool Upload = false;
    // Bytes the data callbacks have passed on; WriteBody checks it against MaxBytes.
    qint64 Moved = 0;
    // Set only when reading or writing Data failed; RaiseFailure takes an empty text to mean the
    // device was not the cause.
    QString DeviceError;
    bool TooLarge = false;
    bool Cancelled = false;
    // The last answer's body comes in chunks, whose last one marks its end.
    bool Chunked = false;
};

size_t WriteBody(char* Data, size_t Size, size_t Count, void* User)
{
    auto& Transfer = *static_cast<TTransfer*>(User);
    const qint64 Length = qint64(Size * Count);
    // Checked before writing, so the sink never gets more than MaxBytes. With a limit of 1000, 900
    // bytes moved and a chunk of 200, nothing of that chunk is written, but the 900 bytes remain
    // in the sink.
    if (Transfer.Request.MaxBytes >= 0 && Transfer.Moved + Length > Transfer.Request.MaxBytes) {
        Transfer.TooLarge = true;
        return 0;
    }
    if (Transfer.Data.write(Data, Length) != Length) {
        Transfer.DeviceError = Transfer.Data.errorString();
        // Any count other than the one offered makes libcurl end the transfer with a write error.
        return 0;
    }
    Transfer.Moved += Length;
    return size_t(Length);
}

// Watches each answer's header lines (a redirect's too) for a chunked body.
size_t ReadHeader(char* Data, size_t Size, size_t Count, void* User)
{
    auto& Transfer = *static_cast<TTransfer*>(User);
    // Header names are case-insensitive, hence the lower case before comparing.
    const QByteArray Line = QByteArray(Data, qsizetype(Size * Count)).trimmed().toLower();
    // A status line opens a new answer, so what a redirect's headers said must not count for the
    // final one.
    if (Line.startsWith("http/"))
        Transfer.Chunked = false;
    else if (Line.startsWith("transfer-encoding:") && Line.contains("chunked"))
        Transfer.Chunked = true;
    // Returning less than was offered would abort the transfer.
    return Size * Count;
}

// Whether the answer said where its body ends: a length, chunks, or the frames of HTTP/2 and
// later. A body that merely ends with the connection may have been cut anywhere.
bool BodyDelimited(CURL* H, const TTransfer& Transfer)
{
    // libcurl reports -1 when no Content-Length was given. An HTTP/1.1 answer with neither a
    // length nor chunks therefore fails all three tests below.
    curl_off_t Length = -1;
    curl_easy_getinfo(H, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &Length);
    long Version = 0;
    curl_easy_getinfo(H, CURLINFO_HTTP_VERSION, &Version);
    return Length >= 0 || Transfer.Chunked || Version >= long(CURL_HTTP_VERSION_2_0);
}

size_t ReadBody(char* Data, size_t Size, size_t Count, void* User)
{
    auto& Transfer = *static_cast<TTransfer*>(User);
    const qint64 Length = Transfer.Data.read(Data, qint64(Size * Count));
    if (Length < 0) {
        Transfer.DeviceError = Transfer.Data.errorString();
        // Ends the transfer as aborted; returning 0 would instead mean that the data is at its
        // end.
        return CURL_READFUNC_ABORT;
    }
    Transfer.Moved += Length;
    return size_t(Length);
}

int ReportProgress(void* User, curl_off_t DownTotal, curl_off_t DownNow, curl_off_t UpTotal,
                   curl_off_t UpNow)
{
    auto& Transfer = *static_cast<TTransfer*>(User);
    const TNetProgress& Progress = Transfer.Request.Progress;
    // Without a callback the transfer just goes on. The direction picks the counters, since
    // libcurl passes both pairs on each call.
    const bool Go = !Progress || (Transfer.Upload ? Progress(qint64(UpNow), qint64(UpTotal))
                                                  : Progress(qint64(DownNow), qint64(DownTotal)));
    if (Go)
        return 0;
    // libcurl reports only that a callback aborted; this flag lets RaiseFailure throw
    // ENetCancelled instead of a general error.
    Transfer.Cancelled = true;
    return 1;
}

// libcurl copies the string options set here, so passing a temporary such as the result of
// toUtf8() is fine. An option that libcurl keeps by pointer, such as CURLOPT_POSTFIELDS, must not
// go through this function.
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

// The options every transfer shares; ErrorText takes libcurl's own reason.
void SetCommonOptions(CURL* H, TTransfer& Transfer, char* ErrorText)
{
    const TNetRequest& Request = Transfer.Request;
    Set(H, CURLOPT_URL, Request.Url.toUtf8());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
    // curl_easy_setopt is variadic and reads a long for these options, so the int fields need the
    // cast.
    curl_easy_setopt(H, CURLOPT_CONNECTTIMEOUT, long(Request.ConnectTimeoutSeconds));
    // The two low-speed options work as a pair: the transfer fails once it has stayed below 1 byte
    // per second for StallSeconds. A slow transfer that keeps moving is left alone.
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(H, CURLOPT_LOW_SPEED_TIME, long(Request.StallSeconds));
    curl_easy_setopt(H, CURLOPT_TIMEOUT_MS, long(Request.TimeoutMilliseconds));
    SetProxy(H, Request.Proxy);
    if (!Request.UserName.isEmpty()) {
        Set(H, CURLOPT_USERNAME, Request.UserName.toUtf8());
        Set(H, CURLOPT_PASSWORD, Request.Password.toUtf8());
    }
    // Progress reporting is off by default in libcurl; without this line ReportProgress would
    // never run and a transfer could not be cancelled.
    curl_easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(H, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    curl_easy_setopt(H, CURLOPT_XFERINFODATA, &Transfer);
    curl_easy_setopt(H, CURLOPT_ERRORBUFFER, ErrorText);
}

TCurlHandle StartTransfer(const TNetRequest& Request)
{
    EnsureCurlReady();
    TCurlHandle Handle(curl_easy_init());
    if (!Handle)
        throw ENetError(Format(u"\"%s\": libcurl could not start a transfer", Request.Url));
    return Handle;
}

// The error of a transfer that did not end well: a cancel, the local device, then the
// server's or the connection's reason, under Failure ("... kunne ikke hentes: %s").
[[noreturn]] void RaiseFailure(CURL* H, CURLcode Result, const TTransfer& Transfer, const char* ErrorText,
                               QStringView Failure)
{
    const TNetRequest& Request = Transfer.Request;
    // The notes of the callbacks are looked at before Result, which for these three cases holds
    // only a general write or abort code.
    if (Transfer.Cancelled)
        throw ENetCancelled();
    if (Transfer.TooLarge)
        throw ENetError(Format(u"Svaret fra \"%s\" er større end %d byte", Request.Url, Request.MaxBytes));
    if (!Transfer.DeviceError.isEmpty())
        throw ENetError(Format(Failure, Request.Url, Transfer.DeviceError));
    // Stays 0 when no answer arrived; for an upload it is the last FTP reply code.
    long Status = 0;
    curl_easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
    if (Result == CURLE_HTTP_RETURNED_ERROR)
        throw ENetError(Format(u"Serveren svarede %d på \"%s\"", int(Status), Request.Url), int(Status));
    if (Result == CURLE_LOGIN_DENIED)
        throw ENetError(Format(u"Serveren afviste brugernavn eller adgangskode til \"%s\"", Request.Url),
                        int(Status));
    if (Result == CURLE_PARTIAL_FILE)
        throw ENetError(
            Format(Failure, Request.Url, u"forbindelsen blev afbrudt, før hele svaret var modtaget"),
            int(Status));
    // The error buffer may stay empty, in which case libcurl's general text for the code is used.
    const QString Reason = QString::fromUtf8(ErrorText[0] ? ErrorText : curl_easy_strerror(Result));
    throw ENetError(Format(Failure, Request.Url, Reason), int(Status));
}

} // namespace

ENetError::ENetError(QString Message, int Status)
    : Exception(std::move(Message))
    , FStatus(Status)
{
}

// Its status is 0. A caller that treats a cancel differently must catch this type before its base
// ENetError.
ENetCancelled::ENetCancelled()
    : ENetError(u"Overførslen blev afbrudt"_s)
{
}

// Fills Sink while the transfer runs, so after an exception Sink may hold part of a body and the
// caller has to discard it. Reached and Modified are written only on success.
void TNetClient::Get(const TNetRequest& Request, QIODevice& Sink, QString* Reached, QDateTime* Modified)
{
    TCurlHandle Handle = StartTransfer(Request);
    CURL* H = Handle.get();
    TTransfer Transfer{Sink, Request};
    char ErrorText[CURL_ERROR_SIZE] = {};
    SetCommonOptions(H, Transfer, ErrorText);
    // Other schemes that libcurl knows, such as file, are refused, so a URL cannot lead to local
    // files.
    Set(H, CURLOPT_PROTOCOLS_STR, QByteArray("http,https"));
    curl_easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(H, CURLOPT_MAXREDIRS, 10L);
    Set(H, CURLOPT_REDIR_PROTOCOLS_STR, QByteArray(Request.RedirectToHttp ? "http,https" : "https"));
    curl_easy_setopt(H, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(H, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Request.CaFile.isEmpty())
        Set(H, CURLOPT_CAINFO, Request.CaFile.toLocal8Bit());
    if (!Request.UserAgent.isEmpty())
        Set(H, CURLOPT_USERAGENT, Request.UserAgent);
    // The list must live until curl_easy_perform has returned, because libcurl keeps only the
    // pointer. Appending returns the list's head, so ownership is released and taken back for each
    // line.
    TCurlList Headers;
    for (const QByteArray& Line : Request.Headers)
        Headers.reset(curl_slist_append(Headers.release(), Line.constData()));
    if (Headers)
        curl_easy_setopt(H, CURLOPT_HTTPHEADER, Headers.get());
    curl_easy_setopt(H, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(H, CURLOPT_WRITEDATA, &Transfer);
    // Without this a 404 would count as success and the server's error page would land in Sink.
    curl_easy_setopt(H, CURLOPT_FAILONERROR, 1L);
    if (Request.RequireDelimitedBody) {
        curl_easy_setopt(H, CURLOPT_HEADERFUNCTION, ReadHeader);
        curl_easy_setopt(H, CURLOPT_HEADERDATA, &Transfer);
    }
    // Must be requested before the transfer; otherwise the time read afterwards is unknown.
    if (Modified)
        curl_easy_setopt(H, CURLOPT_FILETIME, 1L);

    const CURLcode Result = curl_easy_perform(H);
    if (Result != CURLE_OK)
        RaiseFailure(H, Result, Transfer, ErrorText, u"\"%s\" kunne ikke hentes: %s");
    // Can be judged only after the transfer, when the body is already in Sink.
    if (Request.RequireDelimitedBody && !BodyDelimited(H, Transfer))
        throw ENetError(Format(u"\"%s\" kunne ikke hentes: svaret angav ikke sin længde, så en afbrudt "
                               u"overførsel kan ikke skelnes fra en hel",
                               Request.Url));
    if (Reached) {
        // The text belongs to the handle, so it is copied while the handle still exists.
        const char* Effective = nullptr;
        curl_easy_getinfo(H, CURLINFO_EFFECTIVE_URL, &Effective);
        *Reached = Effective ? QString::fromUtf8(Effective) : Request.Url;
    }
    if (Modified) {
        // A value of -1 means the server gave no time, which becomes an invalid QDateTime.
        curl_off_t Seconds = -1;
        curl_easy_getinfo(H, CURLINFO_FILETIME_T, &Seconds);
        *Modified = Seconds < 0 ? QDateTime() : QDateTime::fromSecsSinceEpoch(qint64(Seconds), Qt::UTC);
    }
}

QByteArray TNetClient::Get(const TNetRequest& Request, QString* Reached, QDateTime* Modified)
{
    QBuffer Sink;
    // The buffer has to be open, or the first write would fail.
    Sink.open(QIODevice::WriteOnly);
    Get(Request, Sink, Reached, Modified);
    return Sink.data();
}

void TNetClient::Upload(const TNetRequest& Request, QIODevice& Source)
{
    TCurlHandle Handle = StartTransfer(Request);
    CURL* H = Handle.get();
    // The third value marks an upload, so ReportProgress passes on the sent counters.
    TTransfer Transfer{Source, Request, true};
    char ErrorText[CURL_ERROR_SIZE] = {};
    SetCommonOptions(H, Transfer, ErrorText);
    Set(H, CURLOPT_PROTOCOLS_STR, QByteArray("ftp"));
    // A server that takes the connection but never answers a command has gone as well.
    curl_easy_setopt(H, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(Request.StallSeconds));
    curl_easy_setopt(H, CURLOPT_UPLOAD, 1L);
    // Sending starts at Source's current position: of 1000 bytes with the position at 200, 800 are
    // announced. Source must therefore be open and know its size.
    curl_easy_setopt(H, CURLOPT_INFILESIZE_LARGE, curl_off_t(Source.size() - Source.pos()));
    curl_easy_setopt(H, CURLOPT_READFUNCTION, ReadBody);
    curl_easy_setopt(H, CURLOPT_READDATA, &Transfer);

    const CURLcode Result = curl_easy_perform(H);
    if (Result != CURLE_OK)
        RaiseFailure(H, Result, Transfer, ErrorText, u"\"%s\" kunne ikke sendes: %s");
}
