#pragma once

#include "foundation/forms/NewsReaderForm.h"
#include "foundation/forms/WebFetch.h"
#include "platform/net/NetClient.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The program's own windows read web pages over the network layer: GETs of http and https
// addresses through Proxy (none when its host is empty), at most a few megabytes.
TWebPageFetcher NetWebPageFetcher(const TNetProxy& Proxy);

// The body element of the page at Address, as the page writes it ("<body ...>...</body>"): read
// by the installed web page fetcher on a thread of its own while this thread goes on serving
// its events, user input aside. Empty when Address is no http or https address, no fetcher is
// installed, the fetch fails, or TimeoutMilliseconds pass first.
QString GetPageHtml(const QString& Address, int TimeoutMilliseconds);
// GetPageHtml with five seconds.
QString GetPageHtmlDefault(const QString& Address);
// False only when the page was read and its body holds NotFoundText (exactly, case and all; an
// empty text is held by none): a page that cannot be read counts as there.
bool IsPageAvailable(const QString& Address, const QString& NotFoundText);

// The body element of Html; Html inside one when it has none (as a browser reads such a page).
QString PageBody(const QString& Html);

// A page as the program's windows read it: the address it came from once redirects were
// followed, and its body element; no body for a page that was not read.
struct TWebPage
{
    QUrl Url;
    QString Html;

    bool IsRead() const { return !Html.isEmpty(); }
};

// The page that Data holds, read from Url: UTF-8 when the bytes are that, else the Windows code
// page that the older pages of this trade are written in.
TWebPage WebPageOf(const QByteArray& Data, const QUrl& Url);
// The page at Address (http or https) under Settings, read on a thread of its own while this
// thread goes on serving its events, user input aside; not read when Address is no web address
// or the read fails or passes the time-out.
TWebPage ReadWebPage(const QString& Address, const TWebFetch& Settings);
// IsPageAvailable for a page read already: False only when it was read and holds a non-empty
// NotFoundText.
bool IsPageAvailable(const TWebPage& Page, const QString& NotFoundText);
// Where a link on the page at PageUrl leads in the user's browser: Link resolved against the
// page's address when that gives a web address; an empty address otherwise.
QUrl LinkTarget(const QUrl& PageUrl, const QUrl& Link);
