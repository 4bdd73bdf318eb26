#pragma once

// Installs the program's web page fetcher with the proxy of the program ini's [WebUpdate], the
// one proxy the program's settings name.
void InstallWebPageFetcher();
