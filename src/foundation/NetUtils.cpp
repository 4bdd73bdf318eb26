/*
 * Tells who runs the program and whether it may go online. The online answer combines two
 * process-wide switches with what Qt reports of the network, and is worked out afresh on each
 * call.
 */
#include "foundation/NetUtils.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

#include <pwd.h>
#include <unistd.h>

QString GetLoginUserName()
{
    const passwd* Entry = ::getpwuid(::getuid());
    // A user without an entry in the password database gives an empty string.
    return Entry != nullptr ? QString::fromLocal8Bit(Entry->pw_name) : QString();
}

bool IsInternetConnected()
{
    if (QNetworkInformation::load(QNetworkInformation::Feature::Reachability)) {
        const auto Reachability = QNetworkInformation::instance()->reachability();
        // Unknown falls through to the interfaces below; reachability limited to the local network
        // still counts as connected.
        if (Reachability != QNetworkInformation::Reachability::Unknown)
            return Reachability != QNetworkInformation::Reachability::Disconnected;
    }
    for (const QNetworkInterface& Interface : QNetworkInterface::allInterfaces()) {
        const auto Flags = Interface.flags();
        if (Flags.testFlag(QNetworkInterface::IsUp) && Flags.testFlag(QNetworkInterface::IsRunning) &&
            !Flags.testFlag(QNetworkInterface::IsLoopBack) && !Interface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

TInternetSwitches& InternetSwitches()
{
    static TInternetSwitches Switches;
    return Switches;
}

bool IsInternetAvailable()
{
    // Tested first, so it wins when both switches are set. IgnoreInternetConnection then spares
    // the query of the system.
    if (InternetSwitches().AvoidInternetConnection)
        return false;
    return InternetSwitches().IgnoreInternetConnection || IsInternetConnected();
}
