#include "updates/CatalogueUpdates.h"

#include "Common/Model/data/CatalogueCheck.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/persistence/InstantSQLiteJournal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "updates/PatchClient.h"
#include "updates/UpdateStaging.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// A patch program ended inside its transaction leaves the catalogue's journal beside it: it is
// rolled back before anything else opens the catalogue, and above all before another file takes
// its name, into which SQLite would play it. One that SQLite would not play (the transaction had
// not yet changed the file) goes too. The reason when it could not be rolled back.
QString RollBackPatchJournal(const QString& Path)
{
    RollBackHotJournal(Path);
    if (HasHotJournal(Path))
        return Format(u"Journalen \"%s-journal\" kan ikke rulles tilbage", Path);
    QFile::remove(Path + u"-journal"_s);
    return {};
}

} // namespace

QString DownloadFullDatabase(const TPatchClient& Client, const TCatalogueAccess& Catalogue)
{
    const int Last = Client.GetLastPatchId();
    if (Last < 0)
        return u"Opdateringstjenesten kunne ikke kontaktes"_s;
    const QString Temporary = Catalogue.Path + u".download"_s;
    QFile::remove(Temporary);
    QString Fault;
    if (!Client.DownloadFile(Temporary) || !QFileInfo(Temporary).isFile())
        Fault = u"Overførslen mislykkedes"_s;
    // A page of the server's or a cut file must never take the catalogue's place.
    else if (const QString Check = CatalogueFault(Temporary); !Check.isEmpty())
        Fault = u"Den hentede fil kan ikke bruges som database: "_s + Check;
    else if (Fault = RollBackPatchJournal(Catalogue.Path); Fault.isEmpty())
        Fault = RenameFile(Temporary, Catalogue.Path);
    QFile::remove(Temporary);
    if (Fault.isEmpty())
        Catalogue.WriteLevel(Last);
    return Fault;
}

bool UpdateCatalogues(const TPatchClient& Client, const TCatalogueAccess& Catalogue)
{
    const QString OldVersion = Catalogue.ReadVersion();
    int Level = Catalogue.ReadLevel();
    const int First = Client.GetFirstPatchId();
    const int Last = Client.GetLastPatchId();
    // The patch program answers -1 when it could not ask the service.
    if (First < 0 || Last < 0)
        return false;
    const int Behind = Last - Level;
    if (Behind <= 0)
        return true;
    if (!UserInteraction().Confirm(
            Format(u"Der findes opdateringer til dine kartoteker.\r(Patch niveau %d til %d)\r\r"
                   u"Ønsker du at opdatere nu?",
                   Level, Last),
            true))
        return true;
    Catalogue.Disconnect();
    bool Failed = false;
    do {
        const int Next = Level + 1;
        if (Next < First || Behind > 6 || Failed) {
            if (const QString Fault = DownloadFullDatabase(Client, Catalogue); !Fault.isEmpty()) {
                // The catalogue in place is the one the patches left, each whole or not at all;
                // only a damaged one cannot carry the start on.
                if (const QString Damage = CatalogueFault(Catalogue.Path); !Damage.isEmpty())
                    throw Exception(Format(u"Databasen kunne ikke hentes fra opdateringstjenesten (%s), og "
                                           u"\"%s\" kan ikke bruges: %s.",
                                           Fault, Catalogue.Path, Damage));
                UserInteraction().ShowError(
                    Format(u"Databasen kunne ikke hentes fra opdateringstjenesten: %s.\r\r"
                           u"Den hidtidige database bruges fortsat på patch niveau %d (version %s).",
                           Fault, Level, Catalogue.ReadVersion()));
                return true;
            }
            Level = Last;
        } else if (Client.DownloadAndApplyPatch(Next, Catalogue.Path)) {
            Level = Next;
            Catalogue.WriteLevel(Level);
        } else {
            RollBackPatchJournal(Catalogue.Path);
            Failed = true;
        }
    } while (Level < Last);
    UserInteraction().ShowMessage(u"Den lokale database er blevet opdateret.\r\rTidligere version: \t"_s +
                                  OldVersion + u"\rAktuelle version: \t"_s + Catalogue.ReadVersion());
    return true;
}
