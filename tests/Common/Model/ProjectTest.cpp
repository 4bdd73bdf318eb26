/*
 * Checks the project object itself: its defaults, password, category settings, upgrades, rounding
 * and discount group texts. Loading is imitated by calling BeforeLoad, setting stored attributes
 * by name and calling AfterLoad, in that order. The agents that a project calls during upgrades
 * are global hooks, which some tests replace with counting lambdas.
 */
#include "Common/Model/ProjectTestSupport.h"
#include "Common/Model/project/ProjectAgents.h"
#include "foundation/AppValues.h"
#include "support/ErrorMessage.h"

using namespace Qt::StringLiterals;

class ProjectTest : public ProjectModelTest
{
protected:
    void TearDown() override
    {
        // The hooks may hold lambdas that capture a test's locals by reference, so they must not
        // stay behind once the test body is over.
        ProjectAgents() = {};
        ProjectModelTest::TearDown();
    }
};

TEST_F(ProjectTest, ANewProjectFollowsTheCurrentRulesAndIsOpen)
{
    TInstantPtr<TProject> Project = NewProject();
    EXPECT_EQ(Project->ProjectVersion(), 2);
    EXPECT_EQ(Project->GetPrecision(), 1.0);
    EXPECT_TRUE(Project->AutoCalc());
    EXPECT_FALSE(Project->IsLabourOnly());
    EXPECT_EQ(Project->ProductName(), GetProductName());
    EXPECT_EQ(Project->GetQuantity(), 1.0);
    ASSERT_EQ(GlobalObjects().OpenProjectCount(), 1);
    EXPECT_EQ(GlobalObjects().GetOpenProject(0), Project.get());

    TInstantPtr<TProject> Checked = TProject::CreateForValidation();
    EXPECT_EQ(GlobalObjects().OpenProjectCount(), 1) << "a validation project stays out";
    Checked->RegisterInGlobals();
    EXPECT_EQ(GlobalObjects().OpenProjectCount(), 2);
    // This drops the last reference. The list of open projects does not keep a project alive, so
    // the count falls back to 1.
    Checked = nullptr;
    EXPECT_EQ(GlobalObjects().OpenProjectCount(), 1) << "a freed project leaves the list";
}

// With no text of its own a project shows its file name without folder and extension, while the
// stored file name stays whole. A text that is set takes over.
TEST_F(ProjectTest, TheTextFallsBackOnTheFileName)
{
    TInstantPtr<TProject> Project = NewProject();
    Project->SetFileName(u"/home/u/Villa Hansen.prj"_s);
    EXPECT_EQ(Project->GetText(), u"Villa Hansen"_s);
    EXPECT_EQ(Project->GetFileName(), u"/home/u/Villa Hansen.prj"_s);
    Project->SetText(u"Tilbud"_s);
    EXPECT_EQ(Project->GetText(), u"Tilbud"_s);
    Project->SetAutoCalc(false);
    EXPECT_FALSE(Project->IsCalculationEnabled());
}

// A project without a password accepts whatever is given. With one, a wrong text, here just a
// small æ for the capital, throws, removes the content and clears the password as well.
TEST_F(ProjectTest, ThePasswordIsStoredScrambledAndChecked)
{
    TInstantPtr<TProject> Project = NewProject();
    Project->CheckPassword(u"hvadsomhelst"_s);
    Project->SetPassword(u"Ærø-æøå 7"_s);
    const QString Stored = Project->AttributeByName(u"Password"_s).AsVariant().toString();
    EXPECT_NE(Stored, u"Ærø-æøå 7"_s);
    EXPECT_EQ(Project->Password(), u"Ærø-æøå 7"_s) << "every scrambled byte kept as it was";
    Project->CheckPassword(u"Ærø-æøå 7"_s);
    // Letters the stored code page lacks are checked as they were stored.
    Project->SetPassword(u"Łódź 1"_s);
    Project->CheckPassword(u"Łódź 1"_s);

    AddFolder(Project.get(), u"A"_s);
    EXPECT_EQ(ErrorMessage([&] { Project->CheckPassword(u"ærø-æøå 7"_s); }), u"Ugyldig adgangskode."_s);
    EXPECT_EQ(Project->GetNodeCount(), 0) << "a wrong password empties the project";
    EXPECT_FALSE(Project->HasPassword());
}

TEST_F(ProjectTest, ExcludedCategoriesAreStoredOnlyWhenTheyDifferFromTheDefault)
{
    TInstantPtr<TProject> Project = NewProject();
    EXPECT_FALSE(Project->UsesWorkTimeFactors(u"sociale ydelser"_s));
    EXPECT_TRUE(Project->UsesWorkTimeFactors(u"El"_s));
    Project->BeforeSave();
    EXPECT_EQ(Project->AttributeByName(u"ExcludeWorkTimeFactorsText"_s).AsVariant().toString(), QString());

    Project->SetUsesWorkTimeFactors(u"El"_s, false);
    Project->SetUsesWorkTimeFactors(u"Regulering"_s, true);
    Project->BeforeSave();
    const QString Text = Project->AttributeByName(u"ExcludeWorkTimeFactorsText"_s).AsVariant().toString();
    EXPECT_EQ(Text, u"Arb.omkostninger|Mat.omkostninger|Omkostninger|Sociale ydelser|El"_s);

    TInstantPtr<TProject> Loaded = NewProject();
    Loaded->BeforeLoad();
    Loaded->AttributeByName(u"ExcludeWorkTimeFactorsText"_s).SetAsVariant(Text);
    // Version 2 keeps the upgrade steps out of this load.
    Loaded->AttributeByName(u"ProjectVersion"_s).SetAsVariant(2);
    Loaded->AfterLoad();
    // The stored list counts as a whole and without regard to case: it names El, so el is
    // excluded, and it lacks Regulering, which therefore uses the factors.
    EXPECT_FALSE(Loaded->UsesWorkTimeFactors(u"el"_s));
    EXPECT_TRUE(Loaded->UsesWorkTimeFactors(u"Regulering"_s));
}

TEST_F(ProjectTest, OldProjectsAreUpgradedOnceToTheCurrentVersion)
{
    int Contributions = 0;
    // Takes the place of the installed agent. The counter runs on through the three loads: 1 after
    // version 1, still 1 after version 2, and 2 after the load without a version.
    ProjectAgents().ApplyDefaultContributions = [&](TFolder*) {
        ++Contributions;
    };
    TInstantPtr<TProject> Project = NewProject();
    Project->BeforeLoad();
    Project->AttributeByName(u"ProjectVersion"_s).SetAsVariant(1);
    Project->AfterLoad();
    EXPECT_EQ(Contributions, 1);
    EXPECT_EQ(Project->LoadedVersion(), 1);
    EXPECT_EQ(Project->ProjectVersion(), 2);

    Project->BeforeLoad();
    Project->AttributeByName(u"ProjectVersion"_s).SetAsVariant(2);
    Project->AfterLoad();
    EXPECT_EQ(Contributions, 1) << "a current file is left as it is";

    Project->BeforeLoad();
    Project->AfterLoad();
    EXPECT_EQ(Project->LoadedVersion(), 0);
    EXPECT_EQ(Contributions, 2) << "a file without a version passes both steps";
    EXPECT_EQ(Project->ProjectVersion(), 2);
}

// A new project stands at level 0, so asking for 0 does nothing and returns false. Asking for 2
// runs the one step to level 1, and a later request for 1 finds it reached. The line count is
// optional.
TEST_F(ProjectTest, TheCatalogueLevelIsReachedThroughTheAutomaticExtras)
{
    TInstantPtr<TProject> Project = NewProject();
    int Runs = 0;
    ProjectAgents().ApplyAutomaticExtras = [&](TFolder* Root) {
        EXPECT_EQ(Root, Project.get());
        ++Runs;
        return 3;
    };
    // Starts at -1 so that the 0 below proves that the count is written even when no step runs.
    int Lines = -1;
    EXPECT_FALSE(Project->UpgradeToLevel(0, &Lines));
    EXPECT_EQ(Lines, 0);
    EXPECT_TRUE(Project->UpgradeToLevel(2, &Lines));
    EXPECT_EQ(Project->DatabaseLevel(), 1) << "no step beyond level 1";
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(Lines, 3) << "the lines the step gave extras";
    EXPECT_FALSE(Project->UpgradeToLevel(1));
}

// The sum is rounded, not the lines: 10.4 and 0.35 taken one by one to whole units would give 10 +
// 0 = 10, while 10.75 gives 11. This needs the rounding that the fixture's SetUp turns on.
TEST_F(ProjectTest, TopFoldersReadWholeUnitsAtTheProjectsPrecision)
{
    TInstantPtr<TProject> Project = NewProject();
    TFolder* Folder = AddFolder(Project.get(), u"A"_s);
    AddLine(Folder, nullptr, 1)->SetArticleValue(10.4);
    AddLine(Folder, nullptr, 1)->SetArticleValue(0.35);
    EXPECT_EQ(Folder->Price().Article().List(), 11) << "10.75 at the project's step 1.0";
    EXPECT_NEAR(Folder->Price().Article().Base(), 10.75, 1e-12) << "Base is never rounded";
    EXPECT_EQ(Project->Price().Article().List(), 11);
}

// A second text for the same group replaces the first, so one part is stored. An empty text
// removes the entry, and a null group is accepted and has an empty caption.
TEST_F(ProjectTest, DiscountGroupsShowTheProjectsOwnText)
{
    TInstantPtr<TProject> Project = NewProject();
    TInstantPtr<TDiscountGroup> Group = NewDiscountGroup(u"0000002"_s, u"A1"_s);
    Group->SetText(u"Kabler"_s);
    EXPECT_EQ(Project->DiscountGroupCaption(Group.get()), u"Kabler"_s);
    Project->SetDiscountGroupText(Group.get(), u"Kabler, tilbud"_s);
    Project->SetDiscountGroupText(Group.get(), u"Kabler, aftale"_s);
    EXPECT_EQ(Project->DiscountGroupCaption(Group.get()), u"Kabler, aftale"_s);
    EXPECT_EQ(Project->AttributeByName(u"DiscountGroupTexts"_s).As<TInstantParts>().Count(), 1);
    Project->SetDiscountGroupText(Group.get(), QString());
    EXPECT_EQ(Project->FindDiscountGroupText(Group.get()), nullptr);
    EXPECT_EQ(Project->DiscountGroupCaption(nullptr), QString());
}
