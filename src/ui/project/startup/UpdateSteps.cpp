#include "ui/project/startup/UpdateSteps.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/Preferences.h"
#include "ui/project/startup/StartupSteps.h"

using namespace Qt::StringLiterals;

namespace {

IUpdateSteps*& InstalledSteps()
{
    static IUpdateSteps* Steps = nullptr;
    return Steps;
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
    if (UpdateSteps() && StartupSwitches().AllowUpdate && Arguments.value(0) != u"/nosystemupdate"_s &&
        GlobalObjects().GetPreferences().AutoUpdate())
        UpdateSteps()->RunSystemUpdate();
}

void CheckCatalogueUpdates()
{
    if (UpdateSteps() && StartupSwitches().AllowUpdate && IsInternetAvailable() &&
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().property("UpdateEnabled").toBool())
        UpdateSteps()->UpdateCatalogues();
}
