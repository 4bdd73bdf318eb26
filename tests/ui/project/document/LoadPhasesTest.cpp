/*
 * Saves small projects to a temporary folder, opens them in document windows and checks what
 * opening does on the way: the password question, the lift to the catalogue's level, the notice
 * about an older format, the decision on the upgrade walk and the question for an environment
 * type. The last two tests start projects through the wizard and the edit form instead. What the
 * user is told or asked is read from User.Log, which is cleared before a step judged by itself.
 * Answers must be set up before the call that asks, because that call waits for them.
 */
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/document/WindowsFixture.h"

#include "foundation/forms/ModalHelper.h"

#include "ui/project/dialogs/EnvironmentTypeDialog.h"
#include "ui/project/dialogs/EnvironmentTypePicker.h"
#include "ui/project/dialogs/FolderEditForms.h"
#include "ui/project/dialogs/ProjectEditForm.h"
#include "ui/project/dialogs/ProjectWizardForm.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"
#include "foundation/AppValues.h"
#include "foundation/utils/UserTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Opening and starting projects in a window over the demo catalogue (level 1).
class LoadPhasesTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        Catalogue.emplace();
        RegisterFolderEditForms();
    }
    // Not the mirror of SetUp: the base class cleans up first here too, so the demo catalogue is
    // still in place while it does.
    void TearDown() override
    {
        WindowsFixture::TearDown();
        Catalogue.reset();
    }
    // A project with one folder saved as Name, with Password and at Level; Typed gives it an
    // environment type.
    QString SaveProject(const QString& Name, const QString& Password, int Level, bool Typed = true)
    {
        TInstantPtr<TProject> Project = InstantCreate<TProject>();
        if (Typed)
            GiveEnvironmentType(*Project);
        Project->SetText(u"Hus"_s);
        Project->SetPassword(Password);
        Project->SetDatabaseLevel(Level);
        // Later checks count on this single folder: one node after a successful open, and one call
        // of the extras step per lift.
        TInstantPtr<TFolder> Kitchen = InstantCreate<TFolder>();
        Kitchen->SetText(u"Køkken"_s);
        Project->Add(Kitchen.get());
        // Name is only the last part of the path. The file lies in the temporary folder, so a
        // second save under the same Name within a test replaces the first.
        const QString FileName = Folder.filePath(Name);
        Project->SaveToFile(FileName, DefaultProjectFiler());
        return FileName;
    }
    QString Log() const { return User.Log.join(u'\n'); }

    // Optional so that SetUp and TearDown decide when the catalogue exists, instead of the
    // fixture's construction and destruction.
    std::optional<TDemoCatalogueState> Catalogue;
    QTemporaryDir Folder;
};

// Giving no answer and giving a wrong one are separate cases, because each has its own error text.
// An empty Error marks the case that must succeed.
TEST_F(LoadPhasesTest, AProjectWithAPasswordOpensOnlyWithIt)
{
    const QString FileName = SaveProject(u"Lukket.prj"_s, u"hemmelig"_s, 1);
    const struct
    {
        std::optional<QString> Answer;
        QString Error;
    } Cases[] = {
        {std::nullopt, u"Adgang nægtet: Ugyldigt kodeord"_s},
        {u"forkert"_s, u"Ugyldig adgangskode."_s},
        {u"hemmelig"_s, QString()},
    };
    for (const auto& Case : Cases) {
        User.Log.clear();
        TDocumentForm* Window = CreateDocumentForm();
        User.AnswerText(Case.Answer);
        Window->OpenFile(FileName, true);
        EXPECT_TRUE(User.Log.contains(u"input: Adgangskode: Indtast adgangskode (hidden)"_s))
            << Log().toStdString();
        // A refused open still leaves a project in the window, an empty one, so Project() can be
        // examined in all three cases.
        ASSERT_FALSE(Window->IsEmpty());
        TProject* Shown = Window->Project();
        if (Case.Error.isEmpty()) {
            EXPECT_TRUE(User.Log.filter(u"error"_s).isEmpty()) << Log().toStdString();
            ASSERT_EQ(Shown->GetNodeCount(), 1);
            EXPECT_EQ(Shown->FileName(), FileName);
        } else {
            // Nothing of the file shows, and saving cannot reach it.
            EXPECT_TRUE(User.Log.contains(u"error: "_s + Case.Error)) << Log().toStdString();
            EXPECT_EQ(Shown->GetNodeCount(), 0);
            EXPECT_FALSE(Shown->HasPassword());
            EXPECT_TRUE(Window->IsUnnamed());
            EXPECT_FALSE(Window->IsModified());
        }
        delete Window;
    }
}

TEST_F(LoadPhasesTest, AnOlderProjectIsLiftedToTheCataloguesLevelAndSaysSo)
{
    // Lifted counts the calls of the step, and Given is what it reports as the number of extras.
    // Both are captured by reference, so changing Given further down changes what the installed
    // step returns.
    int Lifted = 0;
    int Given = 2;
    ProjectAgents().ApplyAutomaticExtras = [&Lifted, &Given](TFolder*) {
        ++Lifted;
        return Given;
    };
    // ProjectAgents() outlives this test while the step refers to its local variables, so the step
    // is taken out again however the test ends.
    const auto Restore = qScopeGuard([] { ProjectAgents().ApplyAutomaticExtras = nullptr; });
    // The demo catalogue is at level 1: the first file lies below it and has to be lifted, the
    // second already matches.
    const QString Old = SaveProject(u"Gammel.prj"_s, {}, 0);
    const QString Current = SaveProject(u"Ny.prj"_s, {}, 1);

    TDocumentForm* Window = CreateDocumentForm();
    Window->OpenFile(Old, false);
    EXPECT_EQ(Lifted, 1);
    EXPECT_EQ(Window->Project()->DatabaseLevel(), 1);
    EXPECT_TRUE(User.Log.contains(
        u"message: Projektet er blevet opdateret med standard antal på enhedsrelaterede tillægsydelser"_s))
        << Log().toStdString();
    EXPECT_TRUE(Window->IsModified()) << "lines were given their extras";

    // A lift that gives no line extras changes nothing the user would lose: it says nothing,
    // and closing does not ask.
    Given = 0;
    User.Log.clear();
    TDocumentForm* Unchanged = CreateDocumentForm();
    // Lifted goes from 1 to 2 here, which shows that the step did run and that the silence comes
    // from its result of 0.
    Unchanged->OpenFile(SaveProject(u"Gammel uden tillæg.prj"_s, {}, 0), false);
    EXPECT_EQ(Lifted, 2);
    EXPECT_TRUE(User.Log.filter(u"message"_s).isEmpty()) << Log().toStdString();
    EXPECT_FALSE(Unchanged->IsModified());

    User.Log.clear();
    Window->OpenFile(Current, true);
    EXPECT_EQ(Lifted, 2) << "a project at the catalogue's level is not lifted";
    EXPECT_TRUE(User.Log.filter(u"message"_s).isEmpty()) << Log().toStdString();

    // Without the step that gives the lines their extras, nothing claims a lift.
    ProjectAgents().ApplyAutomaticExtras = nullptr;
    User.Log.clear();
    // The file itself is still at level 0, since the lifted project was never saved, so it is the
    // absent step that keeps this open quiet.
    CreateDocumentForm()->OpenFile(Folder.filePath(u"Gammel.prj"_s), false);
    EXPECT_TRUE(User.Log.filter(u"message"_s).isEmpty()) << Log().toStdString();
}

// A line of an old labour number that the file kept in its former length.
TEST_F(LoadPhasesTest, AFileInAnOlderFormatSaysSoWhenItOpens)
{
    const QString Old = Folder.filePath(u"Gammel.prj"_s);
    {
        TInstantPtr<TProject> Project = InstantCreate<TProject>();
        // With the catalogue's level and an environment type set, this open has neither a lift to
        // make nor a type to ask for, which leaves the format notice to be judged alone.
        Project->SetDatabaseLevel(1);
        GiveEnvironmentType(*Project);
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->ReferenceSubject(u"TLabour"_s, u"10110000"_s, QString());
        Project->Add(Line.get());
        Project->SaveToFile(Old, DefaultProjectFiler());
    }
    const QString Notice = u"warning: "_s + SOlderFileFormat.toString();

    TDocumentForm* Window = CreateDocumentForm();
    Window->OpenFile(Old, false);
    EXPECT_TRUE(User.Log.contains(Notice)) << Log().toStdString();
    User.Log.clear();
    // The counterpart: a project without lines holds no old number, so the notice must stay away.
    CreateDocumentForm()->OpenFile(SaveProject(u"Ny.prj"_s, {}, 1), false);
    EXPECT_FALSE(User.Log.contains(Notice)) << Log().toStdString();
}

// The open walks a file of the current format only when a line of it may need the walk: a
// labour number of the former length, the assembly "00", a local subject, a subject that is not
// found; and always a file of an older version or one read without the preload, which does not
// look at the lines.
TEST_F(LoadPhasesTest, TheUpgradeWalkIsLeftOutOnlyWhenNoLineMayNeedIt)
{
    const QString Product = u"TProduct"_s, Cable = u"1001010000107"_s;
    const struct
    {
        const char* Line;
        QString ClassName, Id, Key;
        // The defaults describe a file of the current version, read with the preload, that needs
        // the walk. The first case alone sets Walked to false; each later one departs from it in a
        // single respect. "In a file of version 0", for example, keeps Local false and Preload
        // true, and only Version changes.
        bool Local = false, Preload = true;
        int Version = TProject::CurrentProjectVersion;
        bool Walked = true;
    } Cases[] = {
        {"a catalogue product", Product, Cable, {}, false, true, TProject::CurrentProjectVersion, false},
        {"read without the preload", Product, Cable, {}, false, false},
        {"in a file of version 0", Product, Cable, {}, false, true, 0},
        {"a labour number of 8 characters", u"TLabour"_s, u"10110000"_s, {}},
        {"the assembly 00", Product, Cable, u"00"_s},
        {"a local subject", Product, Cable, {}, true},
        {"a product that is not found", Product, u"1009999999999"_s, {}},
    };
    const QString FileName = Folder.filePath(u"Linje.prj"_s);
    for (const auto& Case : Cases) {
        {
            TInstantPtr<TProject> Project = InstantCreate<TProject>();
            Project->SetDatabaseLevel(1);
            GiveEnvironmentType(*Project);
            // Written through the attribute's name so that a case can store a version other than
            // the current one.
            Project->AttributeByName(u"ProjectVersion"_s).SetAsVariant(Case.Version);
            TInstantPtr<TLine> Line = InstantCreate<TLine>();
            Line->ReferenceSubject(Case.ClassName, Case.Id, Case.Key);
            Line->SetIsLocal(Case.Local);
            Project->Add(Line.get());
            Project->SaveToFile(FileName, DefaultProjectFiler());
        }
        TInstantPtr<TProject> Read = InstantCreate<TProject>();
        Read->LoadFromFile(Case.Preload, FileName);
        // Makes sure the line was read at all; otherwise an empty project could pass for one that
        // needs no walk.
        ASSERT_EQ(Read->GetNodeCount(), 1) << Case.Line;
        EXPECT_EQ(Read->NeedsUpgrade(), Case.Walked) << Case.Line;
    }
}

TEST_F(LoadPhasesTest, AProjectWithoutEnvironmentTypeIsAskedForOne)
{
    const QString FileName = SaveProject(u"Utypet.prj"_s, {}, 1, false);
    for (const bool Confirm : {false, true}) {
        WhenModal([Confirm](QWidget& Modal) {
            auto* Dialog = qobject_cast<TEnvironmentTypeDialogForm*>(&Modal);
            ASSERT_TRUE(Dialog);
            // The same type is picked in both rounds, so the cancelled one shows that a choice
            // without OK is not taken over.
            Dialog->EnvironmentTypePicker->EnvironmentTypeEdit->setCurrentIndex(2);
            (Confirm ? Dialog->OkButton() : Dialog->CancelButton())->click();
        });
        TDocumentForm* Window = CreateDocumentForm();
        Window->OpenFile(FileName, false);
        ASSERT_FALSE(Window->IsEmpty());
        TEnvironmentType* Type = Window->Project()->GetEnvironmentType();
        // Cancelling still opens the project but leaves it without a type; the null pointer is
        // turned into an empty string so that one comparison serves both rounds.
        EXPECT_EQ(Type ? Type->Id() : QString(), Confirm ? u"2"_s : QString());
        // Gone at once: a closed window still shows its file until it is destroyed, and the
        // next open would only bring that one forward.
        delete Window;
    }
}

TEST_F(LoadPhasesTest, TheWizardsProjectIsShownInTheWindowAtTheCataloguesLevel)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    WhenModal([](QWidget& Modal) {
        auto* Wizard = qobject_cast<TProjectWizardForm*>(&Modal);
        ASSERT_TRUE(Wizard);
        // OK also leads from page to page: it is pressed once before the title is typed and three
        // times in the loop below.
        Wizard->OkButton()->click();
        QTest::keyClicks(Wizard->ProjectTextEdit, u"Villa Hansen"_s);
        Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user, so the signal is sent by hand.
        Q_EMIT Wizard->EnvironmentTypePicker->EnvironmentTypeEdit->activated(1);
        for (int Page = 0; Page < 3; ++Page) {
            // A click on a disabled button does nothing, so the form's update is run before each
            // press to let OK follow what was entered.
            Wizard->UpdateActions();
            Wizard->OkButton()->click();
        }
    });
    Window->RunProjectWizard();
    ASSERT_FALSE(Window->IsEmpty());
    EXPECT_EQ(Window->Project()->GetText(), u"Villa Hansen"_s);
    EXPECT_EQ(Window->Project()->DatabaseLevel(), 1);
    EXPECT_TRUE(Window->IsUnnamed());
}

TEST_F(LoadPhasesTest, ANewProjectStartsInItsEditFormAtTheCataloguesLevel)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->show();
    WhenModal([](QWidget& Modal) {
        auto* Form = qobject_cast<TProjectEditForm*>(&Modal);
        ASSERT_TRUE(Form);
        EXPECT_EQ(Form->windowTitle(), u"Nyt projekt"_s);
        // The form already proposes a type; it is left alone here and must come out as Id 1 below.
        EXPECT_EQ(Form->EnvironmentTypeEdit->currentText(), u"Bolig, Normale forhold"_s);
        QTest::keyClicks(Form->TextEdit, u"Villa"_s);
        // OK follows the title on the form's next update.
        Form->UpdateActions();
        Form->OkButton()->click();
    });
    Window->NewProject();
    ASSERT_FALSE(Window->IsEmpty());
    TProject* Project = Window->Project();
    EXPECT_EQ(Project->GetText(), u"Villa"_s);
    EXPECT_EQ(Project->DatabaseLevel(), 1);
    ASSERT_TRUE(Project->GetEnvironmentType());
    EXPECT_EQ(Project->GetEnvironmentType()->Id(), u"1"_s);
    // The typed title belongs to the new project's starting state and does not count as a change
    // to save.
    EXPECT_FALSE(Window->IsModified());

    // Cancelled, the form leaves no new project and no new window.
    WhenModal([](QWidget& Modal) { static_cast<TCustomEditForm&>(Modal).CancelButton()->click(); });
    Window->NewProject();
    // The earlier project must also survive the cancelled form, hence the check of the title after
    // the window count.
    EXPECT_EQ(DocumentWindows().size(), 1u);
    EXPECT_EQ(Window->Project()->GetText(), u"Villa"_s);
}

} // namespace
