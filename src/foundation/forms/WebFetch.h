#pragma once

#include "platform/net/NetClient.h"

#include <QString>

// How the catalogue windows fetch from the publishers' sites for the user (a product's picture,
// its pages): through the program's proxy, trusting the system's certificate authorities unless
// CaFile names others, and within bounds that keep a slow or hostile server from holding the
// window that waits.
struct TWebFetch
{
    TNetProxy Proxy;
    QString CaFile;
    qint64 MaxBytes = 8 * 1024 * 1024;
    int ConnectTimeoutSeconds = 5;
    int TimeoutMilliseconds = 10000;
};

// The GET of Url under Settings, as a browser asks (some sites answer nothing else), following
// redirects to http or https.
TNetRequest WebFetchRequest(const QString& Url, const TWebFetch& Settings);
