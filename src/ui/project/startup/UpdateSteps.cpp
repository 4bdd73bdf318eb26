/*
 * Runs the start-up's update steps through one installed implementation, each step only under its
 * own conditions. The installed pointer and the waiting notice are function-local statics, made on
 * first use, and their accessors return references so that the contents can be swapped in place.
 * CheckCatalogueUpdates() leaves the notice and TakeUpdateNotice() empties it.
 */
#include "ui/project/startup/UpdateSteps.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/NetUtils.h"
#include "foundation/Preferences.h"
#include "ui/project/startup/StartupSteps.h"

using namespace Qt::StringLiterals;

namespace {

IUpdateSteps*& InstalledSteps()
{
    static IUpdateSteps* Steps = nullptr;
    return Steps;
}

QString& UpdateNotice()
{
    static QString Notice;
    return Notice;
}

} // namespace

IUpdateSteps* UpdateSteps()
{
    return InstalledSteps();
}

IUpdateSteps* SetUpdateSteps(IUpdateSteps* Steps)
{
    return std::exchange(InstalledSteps(), Steps);
}

void RunWebUpdate()
{
    if (!UpdateSteps())
        return;
    UpdateSteps()->FinishInterruptedUpdate();
    if (StartupSwitches().AllowUpdate)
        UpdateSteps()->RunWebUpdate();
}

void RunSystemUpdate(const QStringList& Arguments)
{
    // value(0) gives an empty string for an empty list, so a start without arguments needs no
    // check of its own.
    if (UpdateSteps() && StartupSwitches().AllowUpdate && Arguments.value(0) != u"/nosystemupdate"_s &&
        GlobalObjects().GetPreferences().AutoUpdate())
        UpdateSteps()->RunSystemUpdate();
}

void CheckCatalogueUpdates()
{
    if (!UpdateSteps() || !StartupSwitches().AllowUpdate ||
        !GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().property("UpdateEnabled").toBool())
        return;
    // Where the user keeps the program off the internet, nobody needs telling.
    if (InternetSwitches().AvoidInternetConnection)
        return;
    // Offline, the check counts as failed only when a patch service is set: CanDownloadDatabase()
    // true gives Checked false, and the notice is left.
    const bool Checked =
        IsInternetAvailable() ? UpdateSteps()->UpdateCatalogues() : !UpdateSteps()->CanDownloadDatabase();
    if (!Checked)
        UpdateNotice() =
            u"Opdateringer til dine kartoteker kunne ikke undersøges: opdateringstjenesten kunne ikke "
            u"kontaktes."_s;
}

QString TakeUpdateNotice()
{
    return std::exchange(UpdateNotice(), QString());
}
