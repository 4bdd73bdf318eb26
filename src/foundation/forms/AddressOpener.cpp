/*
 * Hands web addresses to the desktop's browser and shows other answers as messages.
 */
#include "foundation/forms/AddressOpener.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/WebAddress.h"

#include <QDesktopServices>

bool OpenWebAddress(const QUrl& Address)
{
    if (!IsWebAddress(Address))
        return false;
    return QDesktopServices::openUrl(Address);
}

void ShowExtensionAnswer(const QString& Answer)
{
    if (Answer.trimmed().isEmpty())
        return;
    // An address that could not be opened falls through and is shown as text.
    if (const QUrl Address = WebAddressOf(Answer); Address.isValid() && OpenWebAddress(Address))
        return;
    UserInteraction().ShowMessage(Answer);
}
