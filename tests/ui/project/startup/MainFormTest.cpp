/*
 * Builds the main form with various command lines and checks what comes up: the first document
 * window, its project, or the start wizard. Windows come from OpenFirstWindow and are counted
 * through DocumentWindows, while messages meant for the user are read from User.Log. The start
 * wizard option is global, so the tests that open a first window set it beforehand; it decides
 * whether that call puts up a modal dialog. Later tests look up Qt's own Danish texts, and compare
 * the version with the build's macros and with what the splash shows.
 */
#include "ui/project/startup/MainForm.h"
#include "ui/project/startup/QtTranslation.h"
#include "ui/project/startup/SplashForm.h"

#include "ui/project/document/WindowsFixture.h"

#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"

#include "foundation/forms/ModalHelper.h"
#include "ui/project/dialogs/ProjectWizardForm.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectFiler.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using MainFormTest = WindowsFixture;

// Needs the ini file to be absent where IniFileName() points, so a test that saves preferences has
// to remove the file it made. Comparing the whole log also proves that the missing file is the
// single thing told.
TEST_F(MainFormTest, AMissingProgramIniEndsTheStartWithItsNameAndNoWindow)
{
    TMainForm Main({});
    EXPECT_FALSE(Main.Start());
    EXPECT_EQ(User.Log, QStringList{u"error: Filen \""_s + IniFileName() + u"\" mangler"_s});
    EXPECT_TRUE(DocumentWindows().empty());
}

TEST_F(MainFormTest, TheFirstWindowOpensMaximisedAndOpensOnlyAnArgumentThatIsNoSwitch)
{
    // With the wizard on, OpenFirstWindow would open a modal dialog and could fill the window,
    // which would hide what the arguments do.
    GlobalObjects().GetPreferences().SetOptionStartWizard(false);
    struct TCase
    {
        // Just the first argument counts as a file: with "/NOSYSTEMUPDATE" in front, x.prj is not
        // opened and no error about it is expected.
        QStringList Arguments;
        // Whether the first argument was taken for a file: one that is missing is told once,
        // and the window stays empty.
        bool Named;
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
        // The log belongs to the fixture and lives through the whole loop, so an error from one
        // case would otherwise count in the next.
        User.Log.clear();
        TMainForm Main(Case.Arguments);
        TDocumentForm* Window = Main.OpenFirstWindow();
        EXPECT_TRUE(Window->isMaximized());
        EXPECT_TRUE(Window->IsEmpty());
        EXPECT_FALSE(Window->IsModified());
        // Entries that start with busy, idle or process are not messages to the user and are left
        // out. What remains is one error for {"x.prj"} and nothing for the other cases.
        QStringList Told;
        for (const QString& Entry : User.Log)
            if (!Entry.startsWith(u"busy"_s) && !Entry.startsWith(u"idle"_s) &&
                !Entry.startsWith(u"process"_s))
                Told << Entry;
        EXPECT_EQ(Told, Case.Named ? QStringList{u"error: Filen \"x.prj\" findes ikke"_s} : QStringList())
            << User.Log.join(u'\n').toStdString();
        delete Window;
    }
}

TEST_F(MainFormTest, AProjectNamedByItsFullPathOpensAndRelativeNamesMeanTheStartingFolder)
{
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(u"Hus.prj"_s);
    // A real project file is needed, so one window saves it and is deleted at once; otherwise it
    // would be counted among the document windows further down.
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
    // A window manager maximises a window when it maps it; a project view loaded before that
    // would resize the window to its own width.
    QApplication::processEvents();
    EXPECT_TRUE(Window->isMaximized()) << Window->width() << "x" << Window->height();
    // Another file opens in a window cascaded from this one, maximised as this one is.
    Window->SaveProjectAs(Folder.filePath(u"Kopi.prj"_s), DefaultProjectFiler());
    Window->OpenFile(FileName, true);
    // Asserted, because the lines below take back() for the second window; with a single window
    // they would delete Window itself.
    ASSERT_EQ(DocumentWindows().size(), 2u);
    QApplication::processEvents();
    EXPECT_TRUE(DocumentWindows().back()->isMaximized());
    delete DocumentWindows().back();
    EXPECT_TRUE(User.Log.filter(u"error: "_s).isEmpty()) << User.Log.join(u'\n').toStdString();

    // Names are joined to the current folder and cleaned, switches pass unchanged. Started in
    // /home/x, "../a/b.prj" becomes "/home/a/b.prj".
    EXPECT_EQ(AbsoluteArguments({u"Hus.prj"_s, u"/nosystemupdate"_s, u"../a/b.prj"_s}),
              (QStringList{QDir::current().filePath(u"Hus.prj"_s), u"/nosystemupdate"_s,
                           QDir::cleanPath(QDir::current().filePath(u"../a/b.prj"_s))}));
}

TEST_F(MainFormTest, WithTheStartWizardOnTheFirstWindowStartsTheWizard)
{
    GlobalObjects().GetPreferences().SetOptionStartWizard(true);
    // Set up before OpenFirstWindow, because the wizard is modal and holds that call until it is
    // closed.
    WhenModal([](QWidget& Modal) {
        auto* Wizard = qobject_cast<TProjectWizardForm*>(&Modal);
        ASSERT_TRUE(Wizard);
        Wizard->StartBlankProjectRadioButton->setChecked(true);
        Wizard->OkButton()->click();
    });
    TMainForm Main({});
    TDocumentForm* Window = Main.OpenFirstWindow();
    EXPECT_FALSE(Window->IsEmpty());
    // A blank project carries a provisional name beginning with "Projekt" and still counts as
    // unnamed, so this check and the next belong together.
    EXPECT_TRUE(Window->ProjectFileName().startsWith(u"Projekt"_s));
    EXPECT_TRUE(Window->IsUnnamed());
}

} // namespace

namespace {

// The texts Qt draws itself (the buttons of its dialogs, the editor's menu) are Danish.
TEST(QtTranslation, QtsOwnTextsAreDanish)
{
    // Asserted, since without the translation the lookups below would just return their English
    // source texts.
    ASSERT_TRUE(InstallQtTranslation()) << "Qt's Danish translation is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Annuller"_s);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), u"Kig i:"_s);
}

} // namespace

namespace {

// The version is the build's: its project version and the build number it was given, shown on
// the splash.
TEST_F(MainFormTest, TheVersionIsTheBuildsAndTheSplashShowsIt)
{
    const std::array<int, 4> Version = GlobalObjects().GetProgramVersion();
    EXPECT_EQ(Version, (std::array<int, 4>{QUORVA_VERSION_MAJOR, QUORVA_VERSION_MINOR, QUORVA_VERSION_PATCH,
                                           QUORVA_VERSION_BUILD}));
    const QString Text = GlobalObjects().GetProgramVersionText();
    EXPECT_EQ(Text, u"%1.%2.%3.%4"_s.arg(Version[0]).arg(Version[1]).arg(Version[2]).arg(Version[3]));
    const std::unique_ptr<TSplashForm> Splash = CreateSplashForm(u"Quorva"_s, Text, u"Rettigheder"_s);
    EXPECT_EQ(Splash->VersionLabel()->text(), u"Version "_s + Text);
    EXPECT_EQ(Splash->RightsLabel()->text(), u"Rettigheder"_s);
    EXPECT_EQ(Splash->size(), QSize(400, 316));
    EXPECT_TRUE(Splash->TestLabel()->isHidden());
    // The name passed to CreateSplashForm picks the class: "Quorva" gives this form, "Ulx" the
    // other one tested below.
    auto* Quorva = dynamic_cast<TSplashQuorvaForm*>(Splash.get());
    ASSERT_TRUE(Quorva);
    for (const QLabel* Title :
         {Quorva->TitleEmbossLowLabel, Quorva->TitleEmbossHighLabel, Quorva->TitleLabel})
        EXPECT_EQ(Title->text(), u"Quorva"_s);
    EXPECT_TRUE(dynamic_cast<TSplashUlxForm*>(CreateSplashForm(u"Ulx"_s, Text, {}).get()));
    // Progress is given as a fraction, so 0.5 puts the bar at 50. The splash is not shown here,
    // which is why the panel is tested with isHidden, the widget's own flag, and not with
    // isVisible.
    Splash->ShowProgress(u"Åbner"_s, 0.5);
    EXPECT_FALSE(Splash->ProgressPanel()->isHidden());
    EXPECT_EQ(Splash->ProgressBar()->value(), 50);
    Splash->HideProgress();
    EXPECT_TRUE(Splash->ProgressPanel()->isHidden());
}

} // namespace
