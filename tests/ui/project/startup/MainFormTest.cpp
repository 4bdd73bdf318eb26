#include "ui/project/startup/MainForm.h"

#include "ui/project/document/WindowsFixture.h"

#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"

#include <QApplication>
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
        QStringList Shown;
    } Cases[] = {
        {{}, {}},
        {{u"/nosystemupdate"_s}, {}},
        {{u"/NOSYSTEMUPDATE"_s, u"x.prj"_s}, {}},
        {{u"x.prj"_s}, {u"error: Ukendt fil format: x.prj"_s}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(u' ').toStdString());
        User.Log.clear();
        TMainForm Main(Case.Arguments);
        TDocumentForm* Window = Main.OpenFirstWindow();
        EXPECT_TRUE(Window->isMaximized());
        EXPECT_TRUE(Window->IsEmpty());
        User.Log.removeAll(u"busy"_s);
        User.Log.removeAll(u"idle"_s);
        EXPECT_EQ(User.Log, Case.Shown);
        delete Window;
    }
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
