/*
 * Runs the update functions against a recorder in place of the real steps and compares the order
 * of the calls it noted. Which steps run depends on the startup switches, the internet switches
 * and the auto-update preference, all global. The notice about an unreachable patch service goes
 * the other way: CheckCatalogueUpdates leaves it, and TakeUpdateNotice hands it out once.
 */
#include "ui/project/startup/UpdateSteps.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/NetUtils.h"
#include "foundation/Preferences.h"
#include "ui/project/startup/StartupSteps.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TRecordingSteps : public IUpdateSteps
{
public:
    bool CanDownloadDatabase() override { return true; }
    QString DownloadFullDatabase() override
    {
        Calls << u"download"_s;
        return {};
    }
    void FinishInterruptedUpdate() override { Calls << u"finish"_s; }
    void RunWebUpdate() override { Calls << u"web"_s; }
    void RunSystemUpdate() override { Calls << u"system"_s; }
    bool UpdateCatalogues() override
    {
        Calls << u"patches"_s;
        return ServiceAnswers;
    }

    QStringList Calls;
    // Set to false to act as a patch service that cannot be reached.
    bool ServiceAnswers = true;
};

TEST(UpdateSteps, RunUnderTheirSwitchesAndOnlyWhenInstalled)
{
    const TStartupSwitches Saved = StartupSwitches();
    const TInternetSwitches SavedInternet = InternetSwitches();
    // Makes the internet count as available whatever the machine's connection.
    InternetSwitches().IgnoreInternetConnection = true;
    GlobalObjects().GetPreferences().SetAutoUpdate(true);
    // No steps are installed yet, so these two calls have nothing to run and must simply return.
    RunWebUpdate();
    RunSystemUpdate({});

    TRecordingSteps Steps;
    SetUpdateSteps(&Steps);
    RunWebUpdate();
    RunSystemUpdate({u"/nosystemupdate"_s});
    RunSystemUpdate({u"/NOSYSTEMUPDATE"_s});
    RunSystemUpdate({});
    CheckCatalogueUpdates();
    // RunWebUpdate finishes an interrupted update before the new one. Three RunSystemUpdate calls
    // leave two entries, so the switch is matched by case: one of its two spellings does not hold
    // the update back.
    EXPECT_EQ(Steps.Calls, (QStringList{u"finish"_s, u"web"_s, u"system"_s, u"system"_s, u"patches"_s}));
    EXPECT_EQ(TakeUpdateNotice(), QString());

    // A patch service out of reach is told once, in the first window.
    Steps.ServiceAnswers = false;
    CheckCatalogueUpdates();
    EXPECT_EQ(TakeUpdateNotice(), u"Opdateringer til dine kartoteker kunne ikke undersøges: "
                                  u"opdateringstjenesten kunne ikke kontaktes."_s);
    // Taking the notice also clears it, so a second window would have nothing to tell.
    EXPECT_EQ(TakeUpdateNotice(), QString());
    // Not where the user keeps the program off the internet.
    InternetSwitches().AvoidInternetConnection = true;
    CheckCatalogueUpdates();
    EXPECT_EQ(TakeUpdateNotice(), QString());
    InternetSwitches().AvoidInternetConnection = false;

    Steps.Calls.clear();
    GlobalObjects().GetPreferences().SetAutoUpdate(false);
    RunSystemUpdate({});
    StartupSwitches().AllowUpdate = false;
    RunWebUpdate();
    CheckCatalogueUpdates();
    // An update cut short is finished even when the switch skips the updates.
    EXPECT_EQ(Steps.Calls, QStringList{u"finish"_s});

    // Steps is local, so the global pointer to it must be cleared before the test returns.
    SetUpdateSteps(nullptr);
    StartupSwitches() = Saved;
    InternetSwitches() = SavedInternet;
}

} // namespace
