#pragma once

#include "platform/net/NetClient.h"

// Installs the program's web page fetcher with the proxy of the program ini's [WebUpdate], the
// one proxy the program's settings name.
void InstallWebPageFetcher();

// The proxy of the program ini's [WebUpdate]; an empty host when it names none.
TNetProxy ProgramProxy();
