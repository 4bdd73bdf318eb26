/*
 * Carries out the update steps of the start-up by joining settings from the preferences and the
 * ini with the updaters. FinishInterruptedUpdate has to run before RunWebUpdate, because the flag
 * it sets on failure keeps the web update from starting. The catalogue steps go through a patch
 * client and a set of callbacks built anew for each call. Standard exceptions from the
 * interrupted, web and system updates end as messages to the user, so they do not stop the
 * start-up.
 */
#include "updates/forms/StartupUpdateSteps.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"
#include "foundation/forms/TrenqoForm.h"
#include "platform/rtl/OverlayIniFile.h"
#include "ui/project/startup/StartupSteps.h"
#include "updates/CatalogueUpdates.h"
#include "updates/PatchClient.h"
#include "updates/SystemUpdate.h"
#include "updates/UpdateStaging.h"
#include "updates/forms/SystemUpdateWizardForm.h"
#include "updates/forms/WebUpdateForm.h"

using namespace Qt::StringLiterals;

namespace {

TPatchClient CreatePatchClient()
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    return TPatchClient(Preferences.PatchServiceUrl(), Preferences.PatchClientPath(),
                        DefaultDatabaseFileName());
}

TCatalogueAccess CatalogueAccess()
{
    // The callbacks reach the data contexts through GlobalObjects when they are called, so they
    // capture nothing and stay usable after this function has returned.
    TCatalogueAccess Access;
    Access.Path = GlobalObjects().GetPublicDatabasePath();
    // The catalogue is checked for patches before the program has connected to it.
    Access.ReadVersion = [] {
        TPublicDataContext& Context = GlobalObjects().GetPublicDataContext();
        if (!Context.IsConnected())
            Context.Connect();
        return GlobalObjects().GetDatabaseVersion();
    };
    // The connection is checked first, so a call without an open connection does nothing.
    Access.Disconnect = [] {
        TPublicDataContext& Context = GlobalObjects().GetPublicDataContext();
        if (Context.IsConnected())
            Context.Disconnect();
    };
    Access.ReadLevel = [] {
        return GlobalObjects().GetPreferences().ReadPatchLevel(DefaultDatabaseFileName());
    };
    Access.WriteLevel = [](int Level) {
        GlobalObjects().GetPreferences().WritePatchLevel(DefaultDatabaseFileName(), Level);
    };
    return Access;
}

} // namespace

bool TStartupUpdateSteps::CanDownloadDatabase()
{
    return !GlobalObjects().GetPreferences().PatchServiceUrl().isEmpty();
}

QString TStartupUpdateSteps::DownloadFullDatabase()
{
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments.
    return ::DownloadFullDatabase(CreatePatchClient(), CatalogueAccess());
}

void TStartupUpdateSteps::FinishInterruptedUpdate()
{
    QString Replacement;
    try {
        Replacement = ::FinishInterruptedUpdate(ExeFolder());
    } catch (const std::exception& Error) {
        FUnfinished = true;
        UserInteraction().ShowError(QString::fromUtf8(Error.what()));
        return;
    }
    // The new files are in place, the running program is still the old one.
    if (!Replacement.isEmpty())
        ApplySelfUpdate(Replacement, false);
}

void TStartupUpdateSteps::RunWebUpdate()
{
    const TWebUpdateConfig Config = TWebUpdateConfig::Load(TOverlayIniFile(IniFileName()));
    // The checks run from left to right, so connectivity is tested only when no commit is left
    // unfinished and the ini enables updates.
    if (FUnfinished || !Config.UpdateEnabled || !IsInternetAvailable())
        return;
    const bool UseProxy = !Config.ProxyServer.isEmpty();
    try {
        auto Form = CreateForm<TWebUpdateForm>(Config.UpdateUrl, UpdFileName());
        // Key and proxy are set before Execute, which starts by checking for updates.
        Form->Update().SetPublicKey(Config.PublicKey);
        if (UseProxy)
            Form->SetProxy(Config.ProxyServer, Config.ProxyPort, Config.ProxyUsername, Config.ProxyPassword);
        Form->Execute();
    } catch (const EUpdateInProgress& Error) {
        // Not a failure: the other program's update is under way.
        UserInteraction().ShowMessage(Error.Message());
    } catch (const std::exception& Error) {
        QString Msg = u"Opdatering mislykkedes.\rOpdateringsserveren kunne ikke kontaktes"_s;
        if (UseProxy)
            Msg += u" via proxy: "_s + Config.ProxyServer;
        UserInteraction().ShowMessage(Msg + u".\r\rDetaljer:\r"_s + QString::fromUtf8(Error.what()));
    }
}

void TStartupUpdateSteps::RunSystemUpdate()
{
    try {
        TPreferences& Preferences = GlobalObjects().GetPreferences();
        // Declared before the wizard, which keeps a reference to it, and so destroyed after it.
        TSystemUpdate Update(Preferences.UpdatePath(), Preferences.UpdateFiles(),
                             Preferences.FindDatabaseProfile(Preferences.UpdateDatabase()));
        if (!Update.HasTasks())
            return;
        auto Wizard = CreateForm<TSystemUpdateWizardForm>(Update);
        // The program is replaced only when the wizard was accepted and the tasks left a
        // replacement pending; a cancelled wizard lets the start-up go on.
        if (Wizard->Execute() && !Update.PendingReplacement().isEmpty())
            ApplySelfUpdate(Update.PendingReplacement(), false);
    } catch (const std::exception& Error) {
        UserInteraction().ShowError(QString::fromUtf8(Error.what()) +
                                    u"\r\rSystemopdatering kan ikke udføres."_s);
    }
}

bool TStartupUpdateSteps::UpdateCatalogues()
{
    // Without a patch service there is nothing to ask the patch program for.
    if (!CanDownloadDatabase())
        return true;
    return ::UpdateCatalogues(CreatePatchClient(), CatalogueAccess());
}
