// The project windows' controls that open the catalogue forms through the doors, with the real
// forms installed.
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/DatabaseProfileEditForm.h"
#include "ui/catalogue/DatabaseProfilesEditFrame.h"
#include "ui/catalogue/InstantExplorer.h"
#include "ui/catalogue/ObjectInspectorForm.h"
#include "ui/catalogue/SubjectShopperForm.h"
#include "ui/catalogue/SystemEditForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/document/AboutForm.h"
#include "ui/project/document/ObjectExplorerForm.h"
#include "ui/project/document/PreferencesEditForm.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/System.h"
#include "Common/Model/project/Folder.h"
#include "foundation/Preferences.h"
#include "foundation/forms/ModalHelper.h"
#include "platform/binding/InstantExposer.h"
#include "support/RegistryKeyTest.h"
#include "support/ScriptedInteraction.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Goes both to the base class and to each TPreferences made here, so the two must keep using the
// same key.
const QString PreferencesKey = u"Software\\Tolvance\\CatalogueDoorsTest 1.6"_s;

// Forms under test are driven directly, while the editors they open run modally. A click that
// opens an editor returns only when the editor has closed, so its answers have to be queued with
// WhenModal before the click.
class CatalogueDoorsTest : public TRegistryKeyTest
{
protected:
    CatalogueDoorsTest()
        : TRegistryKeyTest({PreferencesKey})
    {
    }
    void SetUp() override { InstallCatalogueForms(); }
    // Each call makes a new object over the same file and key, so a second one can read what an
    // earlier one stored. The folder is temporary and new for each test.
    std::unique_ptr<TPreferences> OpenPreferences() const
    {
        return std::make_unique<TPreferences>(Folder.filePath(u"Quorva.ini"_s), PreferencesKey);
    }
    static void AddProfile(TPreferences& Preferences, const QString& Name)
    {
        TDatabaseProfile& Profile = Preferences.GetDatabaseProfiles().Add();
        Profile.SetName(Name);
        Profile.FDatabasePath = u"/srv/"_s + Name + u".qdb"_s;
    }
    // The form hands out its panel as a general type; the cast shows that the real frame was
    // installed, and the ancestor check that it sits in the place meant for it.
    static TDatabaseProfilesEditFrame& FrameOf(TPreferencesEditForm& Form)
    {
        auto* Frame = dynamic_cast<TDatabaseProfilesEditFrame*>(Form.ProfilesPanel());
        EXPECT_TRUE(Frame && Form.PersonalDatabaseProfilesFrame->isAncestorOf(Frame));
        return *Frame;
    }
    // The profile editor that opens next gets Name and Path (none: left as they are) and OK.
    static void AnswerProfileEditor(const QString& Name, const QString& Path)
    {
        // Name and Path are copied, since the lambda runs after this method has returned.
        WhenModal([Name, Path](QWidget& Modal) {
            auto& Editor = dynamic_cast<TDatabaseProfileEditForm&>(Modal);
            if (!Name.isEmpty())
                Editor.NameEdit()->setText(Name);
            if (!Path.isEmpty())
                Editor.DatabasePathEdit()->setText(Path);
            // A disabled button ignores click(), so the state of OK is brought up to date with the
            // new texts first.
            Editor.UpdateActions();
            Editor.OkButton()->click();
            // An editor that refuses OK would keep its modal loop running and hang the test;
            // rejecting it lets the assertions that follow report the failure.
            if (Editor.isVisible())
                Editor.reject();
        });
    }

    TDemoCatalogueState State;
    QTemporaryDir Folder;
};

TEST_F(CatalogueDoorsTest, ThePreferencesEditTheProfilesInTheirFrameAndCancelPutsThemBack)
{
    const std::unique_ptr<TPreferences> Preferences = OpenPreferences();
    AddProfile(*Preferences, u"Kontor"_s);
    {
        // The form gets its own block, so it is gone before the preferences are checked.
        TPreferencesEditForm Form(*Preferences);
        TDatabaseProfilesEditFrame& Frame = FrameOf(Form);
        Form.SystemDatabaseRadioButton->setChecked(true);
        Form.UpdateActions();
        EXPECT_FALSE(Frame.AddButton()->isEnabled()) << "the frame follows the personal choice";
        Form.PersonalDatabaseRadioButton->setChecked(true);
        Form.UpdateActions();
        ASSERT_TRUE(Frame.EditButton()->isEnabled());
        // Only the name changes; the empty path leaves the profile's path alone.
        AnswerProfileEditor(u"Hjemme"_s, {});
        Frame.EditButton()->click();
        // One profile gives two entries here, with the profile at index 1.
        ASSERT_EQ(Form.SystemUpdateDatabaseNameEdit->count(), 2);
        EXPECT_EQ(Form.SystemUpdateDatabaseNameEdit->itemText(1), u"Hjemme"_s) << "renamed at once";
        TScriptedInteraction User;
        // The yes has to be ready before Remove is clicked, as the question comes up during the
        // click.
        User.AnswerConfirm(true);
        Frame.RemoveButton()->click();
        Form.UpdateActions();
        EXPECT_FALSE(Form.OkButton->isEnabled()) << "no profile and no standard database";
        // Cancel has to undo the rename and the removal together. The checks below expect one
        // profile again, called Kontor, and the personal choice off although its button was
        // checked last.
        Form.CancelButton->click();
    }
    ASSERT_EQ(Preferences->GetDatabaseProfiles().Count(), 1);
    EXPECT_EQ(Preferences->GetDatabaseProfiles().Items(0).GetName(), u"Kontor"_s);
    EXPECT_FALSE(Preferences->UsePersonalDatabase());
}

TEST_F(CatalogueDoorsTest, OkStoresTheProfileChosenInTheFrame)
{
    {
        // The block ends this object before the file is read again, so the values checked below
        // come from storage and not from memory.
        const std::unique_ptr<TPreferences> Preferences = OpenPreferences();
        AddProfile(*Preferences, u"Kontor"_s);
        AddProfile(*Preferences, u"Hjemme"_s);
        // Starting at 0 makes the final 1 proof of the choice made in the list.
        Preferences->GetDatabaseProfiles().SetCurrentIndex(0);
        TPreferencesEditForm Form(*Preferences);
        Form.PersonalDatabaseRadioButton->setChecked(true);
        Form.UpdateActions();
        // Row 1 is Hjemme, the second profile added.
        FrameOf(Form).ProfileListBox()->setCurrentRow(1);
        ASSERT_TRUE(Form.OkButton->isEnabled());
        Form.OkButton->click();
    }
    const std::unique_ptr<TPreferences> Read = OpenPreferences();
    EXPECT_TRUE(Read->UsePersonalDatabase());
    ASSERT_EQ(Read->GetDatabaseProfiles().Count(), 2);
    EXPECT_EQ(Read->GetDatabaseProfiles().CurrentIndex(), 1);
}

TEST_F(CatalogueDoorsTest, DetailsEditsTheStandardDatabaseWhichCancelPutsBack)
{
    const std::unique_ptr<TPreferences> Preferences = OpenPreferences();
    // Kept as a copy, so it still holds the old path while the editor changes the profile.
    const QString Before = Preferences->GetSystemDatabaseProfile().GetDatabasePath();
    TPreferencesEditForm Form(*Preferences);
    Form.SystemDatabaseRadioButton->setChecked(true);
    Form.UpdateActions();
    ASSERT_TRUE(Form.SystemDatabaseDetailsButton->isEnabled());
    // The empty name leaves the standard profile's name as it is.
    AnswerProfileEditor({}, u"/srv/andet.qdb"_s);
    Form.SystemDatabaseDetailsButton->click();
    EXPECT_EQ(Form.SystemDatabasePathEdit->text(), u"/srv/andet.qdb"_s);
    // Switching to the personal database must turn Details off. Cancel then has the edited path to
    // put back, whichever choice is checked.
    Form.PersonalDatabaseRadioButton->setChecked(true);
    Form.UpdateActions();
    EXPECT_FALSE(Form.SystemDatabaseDetailsButton->isEnabled());
    Form.CancelButton->click();
    EXPECT_EQ(Preferences->GetSystemDatabaseProfile().GetDatabasePath(), Before);
}

TEST_F(CatalogueDoorsTest, TheAboutBoxEditsTheSystemRecordAndShowsItsNewTime)
{
    // The same object is read again after the edit, so the test sees the change in the record
    // itself and not just in the label.
    TSystem* System = GlobalObjects().GetPublicDataContext().GetSystem();
    ASSERT_TRUE(System);
    TAboutForm Form;
    ASSERT_TRUE(Form.EditButton->isEnabled());
    WhenModal([](QWidget& Modal) {
        auto& Editor = dynamic_cast<TSystemEditForm&>(Modal);
        // Only the day is set, so only the day is compared below; the time of day is whatever the
        // editor held.
        Editor.DatabaseDateEdit()->setDate(QDate(2026, 1, 2));
        Editor.OkButton()->click();
        if (Editor.isVisible())
            Editor.reject();
    });
    Form.EditButton->click();
    EXPECT_EQ(System->DatabaseTime().date(), QDate(2026, 1, 2));
    // The label must follow the record after the editor closes, in the format the box uses for
    // dates.
    EXPECT_EQ(Form.DatabaseTimeText->text(), FormatAboutDate(System->DatabaseTime()));
}

TEST_F(CatalogueDoorsTest, TheObjectExplorersInspectorFollowsTheGridsRow)
{
    TScriptedInteraction User;
    TObjectExplorerForm Form;
    // The cast succeeds only if the installed door made the real inspector. It must be a child
    // inside the panel and not a window of its own.
    auto* Inspector = dynamic_cast<TObjectInspectorForm*>(Form.Inspector());
    ASSERT_TRUE(Inspector);
    EXPECT_TRUE(Form.InspectorPanel->isAncestorOf(Inspector));
    EXPECT_FALSE(Inspector->isWindow());
    Form.QueryMemo->setPlainText(u"SELECT * FROM TProduct"_s);
    Form.Run();
    TInstantExposer& Answers = Form.ExposerSource();
    // Row 2 is selected below, so the query has to give enough rows for the move to mean
    // something.
    ASSERT_GT(Answers.RecordCount(), 3);
    // Running the query is enough to show the first answer; no row has been clicked yet.
    EXPECT_EQ(Inspector->Explorer()->Object(), Answers.ObjectAt(0));
    Form.AnswerGrid->setCurrentIndex(Answers.index(2, 0));
    EXPECT_EQ(Inspector->Explorer()->Object(), Answers.ObjectAt(2));
    Form.QueryMemo->setPlainText(u"SELECT * FROM TNoSuchClass"_s);
    // The failure reaches the caller as an exception, and the inspector must not go on showing an
    // object from the earlier answers.
    EXPECT_THROW(Form.Run(), Exception);
    EXPECT_EQ(Inspector->Explorer()->Object(), nullptr) << "cleared with the selector";
}

TEST_F(CatalogueDoorsTest, TheBasketsInspectShowsOnlyInDebugModeAndInspectsTheLine)
{
    for (const bool Debug : {false, true}) {
        // The flag is shared by the whole process, so it is on only while the shopper is
        // constructed. As it is off again before the check, the action's visibility must have been
        // settled in the constructor.
        GlobalObjects().Debug = Debug;
        TSubjectShopperForm Shopper;
        GlobalObjects().Debug = false;
        EXPECT_EQ(Shopper.DebugInspectAction()->isVisible(), Debug);
        if (!Debug)
            continue;
        TInstantObject* Inspected = nullptr;
        TInstantObject* Line = nullptr;
        // Runs once the shopper is modal. Capturing by reference works because
        // ExecuteSubjectShopper below does not return before the shopper closes, so the locals are
        // still there.
        WhenModal([&](QWidget&) {
            Shopper.BasketAddAction()->trigger();
            // An empty basket gives null, which the assertion at the end reports, instead of an
            // index out of range.
            Line = Shopper.Basket()->GetNodeCount() > 0 ? Shopper.Basket()->GetNodes(0) : nullptr;
            // Queued inside the first handler and before the trigger, because the inspector opens
            // a second modal loop within the shopper's. It closes whatever window came up, so that
            // loop ends even if it is the wrong one.
            WhenModal([&Inspected](QWidget& Modal) {
                if (auto* Form = dynamic_cast<TObjectInspectorForm*>(&Modal))
                    Inspected = Form->Explorer()->Object();
                Modal.close();
            });
            Shopper.DebugInspectAction()->trigger();
            Shopper.reject();
        });
        Shopper.ExecuteSubjectShopper(0, u"1001010000107"_s, nullptr, nullptr);
        ASSERT_TRUE(Line);
        // The two are compared as addresses: the inspector must have been given the basket's own
        // line, not a copy of it.
        EXPECT_EQ(Inspected, Line);
    }
}

} // namespace
