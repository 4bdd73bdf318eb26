/*
 * Registers the Open slot as the handler of each given URL scheme, and unregisters those schemes
 * on destruction.
 */
#include "support/OpenedAddresses.h"

#include <QDesktopServices>

TOpenedAddresses::TOpenedAddresses(const QStringList& Schemes)
    : FSchemes(Schemes)
{
    // Qt finds the slot by this name at run time, so renaming Open must change the string too.
    for (const QString& Scheme : FSchemes)
        QDesktopServices::setUrlHandler(Scheme, this, "Open");
}

TOpenedAddresses::~TOpenedAddresses()
{
    for (const QString& Scheme : FSchemes)
        QDesktopServices::unsetUrlHandler(Scheme);
}

void TOpenedAddresses::Open(const QUrl& Address)
{
    Opened << Address.toString();
}
