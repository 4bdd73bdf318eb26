#include "updates/forms/WebPageFetcher.h"

#include "foundation/AppUtils.h"
#include "foundation/forms/WebPages.h"
#include "platform/rtl/OverlayIniFile.h"
#include "updates/WebUpdate.h"

void InstallWebPageFetcher()
{
    const TWebUpdateConfig Config = TWebUpdateConfig::Load(TOverlayIniFile(IniFileName()));
    SetWebPageFetcher(NetWebPageFetcher(
        {Config.ProxyServer, Config.ProxyPort, Config.ProxyUsername, Config.ProxyPassword}));
}
