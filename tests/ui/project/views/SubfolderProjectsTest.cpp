/*
 * Saves each direct sub-folder of a project as a project file of its own and reads the files back
 * to see what they hold. The fixture supplies folder texts that clash or cannot be file names, and
 * the tests add to that tree before saving into a temporary folder. They check how file names are
 * made unique, which subjects travel along, and when the user is asked about overwriting.
 */
#include "ui/project/views/ViewFixture.h"

#include "ui/project/views/SubfolderProjects.h"

#include "support/ScriptedInteraction.h"

#include "Common/Agents/AgentsInstall.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/ProjectAgents.h"
#include "exchange/projects/ProjectFilers.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A project whose sub-folders "Stue" (holding "Lamper"), "Stue" and "Bad/Vask" become projects.
class SubfolderProjectsTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        RegisterProjectFilers();
        Folder->SetText(u"Stue"_s);
        auto Lamps = InstantCreate<TFolder>();
        Lamps->SetText(u"Lamper"_s);
        Folder->Add(Lamps.get());
        // The second "Stue" forces a counted file name, and the slash in "Bad/Vask" cannot stand
        // in a file name and comes out as an underscore.
        for (const QString& Text : {u"Stue"_s, u"Bad/Vask"_s}) {
            auto Other = InstantCreate<TFolder>();
            Other->SetText(Text);
            Project->Add(Other.get());
        }
    }
    // Sorting by name makes the lists comparable. "(" sorts before ".", so "Stue(2).prj" comes
    // ahead of "Stue.prj".
    QStringList Files() const { return QDir(Target.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir Target;
    TScriptedInteraction User;
};

TEST_F(SubfolderProjectsTest, EqualTextsCountOnAndEachFileHoldsItsFolder)
{
    const QStringList Written = SaveSubfoldersAsProjects(*Project, Target.path());
    EXPECT_EQ(Written.size(), 3);
    EXPECT_EQ(Files(), (QStringList{u"Bad_Vask.prj"_s, u"Stue(2).prj"_s, u"Stue.prj"_s}));
    EXPECT_TRUE(User.Log.filter(u"confirm"_s).isEmpty());

    auto Loaded = InstantCreate<TProject>();
    Loaded->LoadFromFile(false, Target.filePath(u"Stue.prj"_s));
    // The saved folder becomes the project itself, so its child "Lamper" is now a top node. This
    // also shows that the file came from the first "Stue", as the second one is empty.
    ASSERT_EQ(Loaded->GetNodeCount(), 1);
    EXPECT_EQ(Loaded->GetNodes(0)->GetText(), u"Lamper"_s);
}

TEST_F(SubfolderProjectsTest, EachProjectTakesTheLocalSubjectsItsLinesUse)
{
    InstallProjectAgents();
    // The agents are global, so they are cleared again even when an assertion ends the test early.
    const auto Uninstall = qScopeGuard([] { ProjectAgents() = {}; });
    TInstantPtr<TLabour> Work = InstantCreate<TLabour>();
    Work->SetId(u"lokal1"_s);
    Work->SetText(u"Ophængning"_s);
    Work->SetLabourPrice(42);
    Project->AddSubject(Work.get());
    auto Line = InstantCreate<TLine>();
    // The line goes into "Lamper", one level below the folder saved, so a subject has to be found
    // in deeper nodes too. After loading, it is node 0 of node 0.
    Folder->GetNodes(0)->Add(Line.get());
    Line->SetIsLocal(true);
    Line->SetSubject(Work.get());
    Line->SetQuantity(2);
    SaveSubfoldersAsProjects(*Project, Target.path());
    // The project the folder came from keeps its own subject.
    EXPECT_EQ(Line->Subject(), Work.get());

    auto Loaded = InstantCreate<TProject>();
    Loaded->LoadFromFile(true, Target.filePath(u"Stue.prj"_s));
    ASSERT_EQ(Loaded->GetSubjectCount(), 1);
    EXPECT_EQ(Loaded->GetSubjects(0)->GetText(), u"Ophængning"_s);
    auto* Read = InstantCast<TLine>(Loaded->GetNodes(0)->GetNodes(0));
    ASSERT_NE(Read, nullptr);
    ASSERT_NE(Read->Subject(), nullptr) << "the line lost its subject";
    // Comparing pointers shows that the line refers to the subject held by its own new project and
    // not to a separate object with the same text.
    EXPECT_EQ(Read->Subject(), Loaded->GetSubjects(0));
    EXPECT_EQ(Read->Subject()->LabourPrice(), 42);
    // A project without such lines takes none.
    auto Other = InstantCreate<TProject>();
    Other->LoadFromFile(true, Target.filePath(u"Bad_Vask.prj"_s));
    EXPECT_EQ(Other->GetSubjectCount(), 0);
}

TEST_F(SubfolderProjectsTest, ACountedNameTakenByASiblingCountsOnAndAnEmptyTextIsANewFolder)
{
    // The siblings now include "Stue", "Stue" and "Stue(2)". Counting the second "Stue" gives a
    // name that the third also wants, so one of them has to become "Stue(2)(2)".
    for (const QString& Text : {u"Stue(2)"_s, QString()}) {
        auto Other = InstantCreate<TFolder>();
        Other->SetText(Text);
        Project->Add(Other.get());
    }
    EXPECT_EQ(SaveSubfoldersAsProjects(*Project, Target.path()).size(), 5);
    EXPECT_EQ(Files(), (QStringList{u"Bad_Vask.prj"_s, u"Ny mappe.prj"_s, u"Stue(2)(2).prj"_s,
                                    u"Stue(2).prj"_s, u"Stue.prj"_s}));
}

TEST_F(SubfolderProjectsTest, ExistingFilesAreOverwrittenOnlyWhenTheUserAgreesOnce)
{
    SaveSubfoldersAsProjects(*Project, Target.path());
    // The time of the last change serves as proof that a refused save did not write the file
    // again.
    const QDateTime Before = QFileInfo(Target.filePath(u"Stue.prj"_s)).lastModified();
    User.AnswerConfirm(false);
    EXPECT_TRUE(SaveSubfoldersAsProjects(*Project, Target.path()).isEmpty());
    EXPECT_EQ(QFileInfo(Target.filePath(u"Stue.prj"_s)).lastModified(), Before);
    User.AnswerConfirm(true);
    EXPECT_EQ(SaveSubfoldersAsProjects(*Project, Target.path()).size(), 3);
    // Three saves give two questions: the first finds an empty folder and asks nothing, and the
    // later ones ask once for all three files, not once per file.
    EXPECT_EQ(User.Log.filter(u"confirm: 3 af filerne findes allerede"_s).size(), 2);
}

} // namespace
