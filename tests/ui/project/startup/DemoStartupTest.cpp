#include "ui/project/startup/MainForm.h"
#include "ui/project/startup/UpdateSteps.h"

#include "ui/project/document/WindowsFixture.h"

#include "ui/project/document/DocumentStatusBar.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "updates/forms/StartupUpdateSteps.h"

#include "support/TestHttpServer.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using DemoStartupTest = WindowsFixture;

// The whole start-up as the program runs it, on a copy of the demo catalogue that the build
// makes: without update steps, and with the program's own steps against the patch program's
// stand-in and a service one patch ahead (its version is read before and after the patch,
// before the program has connected to the catalogue and after the patch program changed it).
TEST_F(DemoStartupTest, TheProgramStartsOnTheDemoCatalogueWithOrWithoutAPatchService)
{
    QTemporaryDir Folder;
    TTestHttpServer Server;
    // The service names the catalogue by the program's (here the test program's) name.
    const QString Name = DefaultDatabaseFileName();
    Server.AddFile(Name + u"/first"_s, "1");
    Server.AddFile(Name + u"/last"_s, "3");
    Server.AddFile(Name + u"/patch/3.sql"_s, "UPDATE System SET DatabaseVersion = 'Demo 3';");
    TStartupUpdateSteps Steps;
    // The program ini is the test program's own, beside it, which no other test keeps.
    const auto Restore = qScopeGuard([] {
        SetUpdateSteps(nullptr);
        QFile::remove(IniFileName());
    });
    enum TService { None, Up, Down };
    struct TCase
    {
        const char* Name;
        bool WithSteps;
        TService Service;
        int Level;
        // What the user is told and asked on the way, and the version the catalogue ends with.
        QStringList Told;
        QString Version;
        // What the first window's status bar says.
        QString Status;
    } Cases[] = {
        {"no update steps", false, Up, 0, {}, u"2026.11"_s},
        // Without a service the patch program is not even started: here there is none to start.
        {"no patch service", true, None, 2, {}, u"2026.11"_s},
        // As without a network: the start goes on, and says so once where the user looks.
        {"a patch service out of reach",
         true,
         Down,
         2,
         {},
         u"2026.11"_s,
         u"Opdateringer til dine kartoteker kunne ikke undersøges: opdateringstjenesten kunne ikke "
         u"kontaktes."_s},
        {"one patch behind",
         true,
         Up,
         2,
         {u"confirm: Der findes opdateringer til dine kartoteker.\r(Patch niveau 2 til 3)\r\r"
          u"Ønsker du at opdatere nu?"_s,
          u"message: Den lokale database er blevet opdateret.\r\rTidligere version: \t2026.11\r"
          u"Aktuelle version: \tDemo 3"_s},
         u"Demo 3"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The application state reads the program ini written below, as at a program's start.
        ReleaseGlobalObjects();
        for (const QString& File : {u"Quorva.qdb"_s, u"Quorva.prvdb"_s}) {
            QFile::remove(Folder.filePath(File));
            ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + File, Folder.filePath(File)));
        }
        QFile Ini(IniFileName());
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Ini.write(
            (u"[Connection]\nDatabasePath=%1\nUpdateEnabled=1\n[Options]\nDisplayNews=0\n"
             u"IgnoreInternetConnection=1\n[Patches]\n%2=%3\n"_s.arg(Folder.filePath(u"Quorva.qdb"_s), Name)
                 .arg(Case.Level))
                .toUtf8());
        Ini.close();
        TAppSettings& Settings = GlobalObjects().GetPreferences().GetAppSettings();
        Settings.FPatchServiceUrl = Case.Service == Up     ? Server.Url(u"/"_s)
                                    : Case.Service == Down ? u"http://127.0.0.1:1/"_s
                                                           : QString();
        Settings.FPatchClientPath = Case.Service != None ? QStringLiteral(TEST_BIN_DIR "/QuorvaPatch")
                                                         : Folder.filePath(u"NoPatchProgram"_s);
        SetUpdateSteps(Case.WithSteps ? &Steps : nullptr);
        GlobalObjects().GetPreferences().SetOptionStartWizard(false);
        User.Log.clear();
        if (!Case.Told.isEmpty())
            User.AnswerConfirm(true);

        std::optional<TMainForm> Main(std::in_place, QStringList{});
        ASSERT_TRUE(Main->Start()) << User.Log.join(u'\n').toStdString();
        ASSERT_EQ(DocumentWindows().size(), 1u);
        EXPECT_TRUE(DocumentWindows().front()->isVisible());
        EXPECT_EQ(GlobalObjects().GetDatabaseVersion(), Case.Version);
        QStringList Told;
        for (const QString& Entry : User.Log)
            if (!Entry.startsWith(u"busy"_s) && !Entry.startsWith(u"idle"_s) &&
                !Entry.startsWith(u"process"_s))
                Told << Entry;
        EXPECT_EQ(Told, Case.Told);
        EXPECT_EQ(DocumentWindows().front()->StatusPanels().Text(), Case.Status);
        // The end of the run closes the window and the application state.
        Main.reset();
        EXPECT_TRUE(DocumentWindows().empty());
    }
}

} // namespace
