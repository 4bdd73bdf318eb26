/*
 * The ini is read anew on each call, so the installed fetcher has the proxy settings as they stood
 * when InstallWebPageFetcher ran.
 */
#include "updates/forms/WebPageFetcher.h"

#include "foundation/AppUtils.h"
#include "foundation/forms/WebPages.h"
#include "platform/rtl/OverlayIniFile.h"
#include "updates/WebUpdate.h"

TNetProxy ProgramProxy()
{
    const TWebUpdateConfig Config = TWebUpdateConfig::Load(TOverlayIniFile(IniFileName()));
    return {Config.ProxyServer, Config.ProxyPort, Config.ProxyUsername, Config.ProxyPassword};
}

void InstallWebPageFetcher()
{
    SetWebPageFetcher(NetWebPageFetcher(ProgramProxy()));
}
