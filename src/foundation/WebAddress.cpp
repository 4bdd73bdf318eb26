/*
 * Recognises http and https addresses with a host and turns other text into an empty address.
 */
#include "foundation/WebAddress.h"

using namespace Qt::StringLiterals;

bool IsWebAddress(const QUrl& Address)
{
    return Address.isValid() && (Address.scheme() == u"http"_s || Address.scheme() == u"https"_s) &&
           !Address.host().isEmpty();
}

QUrl WebAddressOf(const QString& Text)
{
    // Strict mode rejects malformed text instead of repairing it.
    const QUrl Address(Text.trimmed(), QUrl::StrictMode);
    return IsWebAddress(Address) ? Address : QUrl();
}
