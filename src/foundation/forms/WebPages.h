#pragma once

#include "foundation/forms/NewsReaderForm.h"
#include "platform/net/NetClient.h"

#include <QString>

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
// False only when the page was read and its body holds NotFoundText (exactly, case and all): a
// page that cannot be read counts as there.
bool IsPageAvailable(const QString& Address, const QString& NotFoundText);

// The body element of Html; Html inside one when it has none (as a browser reads such a page).
QString PageBody(const QString& Html);
