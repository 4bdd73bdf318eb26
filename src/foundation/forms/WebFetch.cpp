/*
 * Turns the caller's proxy, certificate file and limits into a request that carries a fixed
 * browser identity; sending it is left to the caller.
 */
#include "foundation/forms/WebFetch.h"

namespace {

constexpr char UserAgent[] = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";

} // namespace

TNetRequest WebFetchRequest(const QString& Url, const TWebFetch& Settings)
{
    TNetRequest Request;
    Request.Url = Url;
    Request.Proxy = Settings.Proxy;
    Request.CaFile = Settings.CaFile;
    Request.UserAgent = UserAgent;
    Request.RedirectToHttp = true;
    Request.MaxBytes = Settings.MaxBytes;
    Request.ConnectTimeoutSeconds = Settings.ConnectTimeoutSeconds;
    // One setting bounds both connecting and stalling, 5 seconds each by default.
    Request.StallSeconds = Settings.ConnectTimeoutSeconds;
    Request.TimeoutMilliseconds = Settings.TimeoutMilliseconds;
    return Request;
}
