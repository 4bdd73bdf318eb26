#include "updates/CatalogueUpdates.h"

#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "updates/PatchClient.h"
#include "updates/UpdateStaging.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool DownloadFullDatabase(const TPatchClient& Client, const TCatalogueAccess& Catalogue)
{
    const int Last = Client.GetLastPatchId();
    const QString Temporary = Catalogue.Path + u".download"_s;
    QFile::remove(Temporary);
    const bool Done = Client.DownloadFile(Temporary) && QFileInfo(Temporary).isFile() &&
                      RenameFile(Temporary, Catalogue.Path).isEmpty();
    QFile::remove(Temporary);
    if (Done)
        Catalogue.WriteLevel(Last);
    return Done;
}

void UpdateCatalogues(const TPatchClient& Client, const TCatalogueAccess& Catalogue)
{
    const QString OldVersion = Catalogue.ReadVersion();
    int Level = Catalogue.ReadLevel();
    const int First = Client.GetFirstPatchId();
    const int Last = Client.GetLastPatchId();
    const int Behind = Last - Level;
    if (Behind <= 0)
        return;
    if (!UserInteraction().Confirm(
            Format(u"Der findes opdateringer til dine kartoteker.\r(Patch niveau %d til %d)\r\r"
                   u"Ønsker du at opdatere nu?",
                   Level, Last),
            true))
        return;
    Catalogue.Disconnect();
    bool Failed = false;
    do {
        const int Next = Level + 1;
        if (Next < First || Behind > 6 || Failed) {
            if (!DownloadFullDatabase(Client, Catalogue))
                throw Exception(
                    Format(u"Databasen kunne ikke hentes fra opdateringstjenesten; \"%s\" er uændret "
                           u"på patch niveau %d.",
                           Catalogue.Path, Level));
            Level = Last;
        } else if (Client.DownloadAndApplyPatch(Next, Catalogue.Path)) {
            Level = Next;
            Catalogue.WriteLevel(Level);
        } else {
            Failed = true;
        }
    } while (Level < Last);
    UserInteraction().ShowMessage(u"Den lokale database er blevet opdateret.\r\rTidligere version: \t"_s +
                                  OldVersion + u"\rAktuelle version: \t"_s + Catalogue.ReadVersion());
}
