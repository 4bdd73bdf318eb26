#include "ui/project/startup/MainForm.h"

#include "ui/project/document/WindowsFixture.h"

#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using MainFormTest = WindowsFixture;

TEST_F(MainFormTest, AMissingProgramIniEndsTheStartWithItsNameAndNoWindow)
{
    TMainForm Main({});
    EXPECT_FALSE(Main.Start());
    EXPECT_EQ(User.Log, QStringList{u"error: Filen \""_s + IniFileName() + u"\" mangler"_s});
    EXPECT_TRUE(DocumentWindows().empty());
}

TEST_F(MainFormTest, TheFirstWindowOpensMaximisedAndOpensOnlyAnArgumentThatIsNoSwitch)
{
    GlobalObjects().GetPreferences().SetOptionStartWizard(false);
    struct TCase
    {
        QStringList Arguments;
        // Whether the first argument was opened: a missing file gives an error and an empty project.
        bool Opened;
    } Cases[] = {
        {{}, false},
        // The launcher's argument when it got none.
        {{QString()}, false},
        {{u"/nosystemupdate"_s}, false},
        {{u"/NOSYSTEMUPDATE"_s, u"x.prj"_s}, false},
        {{u"x.prj"_s}, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(u' ').toStdString());
        User.Log.clear();
        TMainForm Main(Case.Arguments);
        TDocumentForm* Window = Main.OpenFirstWindow();
        EXPECT_TRUE(Window->isMaximized());
        EXPECT_EQ(Window->IsEmpty(), !Case.Opened);
        const QStringList Errors = User.Log.filter(u"error: "_s);
        EXPECT_EQ(Errors.size(), Case.Opened ? 1 : 0);
        if (Case.Opened) {
            EXPECT_TRUE(Errors[0].contains(u"Filen er muligvis beskadiget"_s)) << Errors[0].toStdString();
        }
        delete Window;
    }
}

TEST_F(MainFormTest, AProjectNamedByItsFullPathOpensAndRelativeNamesMeanTheStartingFolder)
{
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(u"Hus.prj"_s);
    TDocumentForm* Saver = CreateDocumentForm();
    Saver->NewProject();
    Saver->SaveProjectAs(FileName, DefaultProjectFiler());
    delete Saver;

    GlobalObjects().GetPreferences().SetOptionStartWizard(false);
    User.Log.clear();
    TMainForm Main({FileName});
    TDocumentForm* Window = Main.OpenFirstWindow();
    EXPECT_FALSE(Window->IsEmpty());
    EXPECT_EQ(Window->ProjectFileName(), FileName);
    EXPECT_TRUE(User.Log.filter(u"error: "_s).isEmpty()) << User.Log.join(u'\n').toStdString();

    EXPECT_EQ(AbsoluteArguments({u"Hus.prj"_s, u"/nosystemupdate"_s, u"../a/b.prj"_s}),
              (QStringList{QDir::current().filePath(u"Hus.prj"_s), u"/nosystemupdate"_s,
                           QDir::cleanPath(QDir::current().filePath(u"../a/b.prj"_s))}));
}

TEST_F(MainFormTest, WithTheStartWizardOnTheFirstWindowStartsABlankProject)
{
    GlobalObjects().GetPreferences().SetOptionStartWizard(true);
    TMainForm Main({});
    TDocumentForm* Window = Main.OpenFirstWindow();
    EXPECT_FALSE(Window->IsEmpty());
    EXPECT_TRUE(Window->ProjectFileName().startsWith(u"Projekt"_s));
    EXPECT_TRUE(Window->IsUnnamed());
}

} // namespace
