/*
 * Runs the web update dialog, the system update wizard and the start-up's offer of a missing
 * catalogue against temporary folders, the first and last also against a local HTTP server. A
 * modal dialog blocks its caller, so the click that answers it is queued first and runs inside the
 * dialog's own event loop. The wizard is instead stepped directly with Next().
 * TScriptedInteraction logs messages to the user, and the server's request list shows what was
 * really fetched.
 */
#include "updates/forms/FileSyncViewForm.h"
#include "updates/forms/StartupUpdateSteps.h"
#include "updates/forms/SystemUpdateWizardForm.h"
#include "updates/forms/WebUpdateForm.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppUtils.h"
#include "foundation/AppValues.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Halt.h"
#include "ui/project/startup/DatabaseSteps.h"

#include "foundation/forms/ModalHelper.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHttpServer.h"
#include "updates/SystemUpdate.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates missing parent folders and replaces existing content. The file is closed on return, so
// the code under test can read it at once. A failed open ends only this helper, not the calling
// test.
void Put(const QString& Path, const QByteArray& Content)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
}

// Presses Button of the dialog that is open when the event loop next runs.
void PressLater(std::function<QAbstractButton*()> Button)
{
    // The zero timer fires only once an event loop runs, so this must be called before Execute().
    // Button is looked up at that moment, and whatever it captures by reference must still exist
    // then.
    QTimer::singleShot(0, [Button] {
        if (QAbstractButton* Pressed = Button())
            Pressed->click();
    });
}

TEST(WebUpdateForm, CancelDownloadsNothingAndOkInstallsThenCloses)
{
    TScriptedInteraction User;
    TTestHttpServer Server;
    QTemporaryDir Program;
    // The local list has 1 for A and the server's has 2, which gives the single row expected
    // below.
    Put(Program.filePath(u"Quorva.upd"_s), "[Files]\nA=a.zip;1\n");
    Server.AddFile(u"_Packages.upd"_s, "[Files]\nA=a.zip;2\n");
    {
        auto Form = CreateForm<TWebUpdateForm>(Server.Url(), Program.filePath(u"Quorva.upd"_s));
        PressLater([&Form] { return Form->CancelButton(); });
        EXPECT_FALSE(Form->Execute());
        ASSERT_EQ(Form->UpdateView()->topLevelItemCount(), 1);
        EXPECT_EQ(Form->UpdateView()->topLevelItem(0)->text(1), u"Klar"_s);
    }
    // Reading the list is the only request: a.zip must not be asked for when the user cancels.
    EXPECT_EQ(Server.Targets(), QStringList{u"/_Packages.upd"_s});
    EXPECT_FALSE(QFile::exists(Program.filePath(u"Quorva.upd$"_s)));

    // The archive is missing: the update fails in the open dialog, which says so.
    auto Form = CreateForm<TWebUpdateForm>(Server.Url(), Program.filePath(u"Quorva.upd"_s));
    // The first click does the whole update before it returns, so its outcome can be checked on
    // the next line. The same button then reads "Afslut", and the second click closes the dialog.
    // The checks are EXPECT because an ASSERT would leave the lambda before that click and
    // Execute() would keep waiting.
    QTimer::singleShot(0, [&Form] {
        Form->OkButton()->click();
        EXPECT_EQ(Form->Result(), 2);
        EXPECT_EQ(Form->HintLabel()->text(), u"Opdatering mislykkedes. Klik på Afslut for at fortsætte."_s);
        EXPECT_EQ(Form->OkButton()->text(), u"Afslut"_s);
        EXPECT_FALSE(Form->CancelButton()->isEnabled());
        EXPECT_EQ(Form->UpdateView()->topLevelItem(0)->text(1), u"Fejl"_s);
        Form->OkButton()->click();
    });
    // Execute() is true although the update failed: leaving through the OK button counts, not the
    // outcome. The failure itself shows up as one "error: " entry in the log.
    EXPECT_TRUE(Form->Execute());
    ASSERT_EQ(User.Log.size(), 1);
    EXPECT_TRUE(User.Log[0].startsWith(u"error: "_s)) << User.Log[0].toStdString();
    EXPECT_EQ(QFile(Program.filePath(u"Quorva.upd"_s)).size(),
              qint64(QByteArray("[Files]\nA=a.zip;1\n").size()));
}

TEST(SystemUpdateWizard, OffersTheTasksAndRunsTheCheckedOnes)
{
    QTemporaryDir Local;
    QTemporaryDir Master;
    Put(Master.filePath(u"new.sch"_s), "new");
    Put(Local.filePath(u"gone.sch"_s), "old");
    // Only the master has new.sch and only the local folder has gone.sch, so the plan is one
    // creation and one deletion.
    TSystemUpdate Update(Master.path(), u"*.sch"_s, nullptr, Local.path(), Local.filePath(u"Quorva.bin"_s));
    auto Wizard = CreateForm<TSystemUpdateWizardForm>(Update);
    QTreeWidget* View = Wizard->SyncView()->View();
    ASSERT_EQ(View->topLevelItemCount(), 2);
    // Each row becomes name, action and check mark, and sorting makes the comparison independent
    // of the view's order. A creation starts checked and a deletion unchecked, so nothing is
    // deleted unless the user asks for it.
    QStringList Rows;
    for (int Index = 0; Index < 2; ++Index)
        Rows << View->topLevelItem(Index)->text(0) + u' ' + View->topLevelItem(Index)->text(1) + u' ' +
                    (View->topLevelItem(Index)->checkState(0) == Qt::Checked ? u"x"_s : u"-"_s);
    Rows.sort();
    EXPECT_EQ(Rows, (QStringList{u"gone.sch Slet -"_s, u"new.sch Opret x"_s}));

    Wizard->Next();
    EXPECT_EQ(Wizard->GetActivePage()->Caption(), u"Synkronisering"_s);
    for (int Index = 0; Index < 2; ++Index)
        View->topLevelItem(Index)->setCheckState(0, Qt::Unchecked);
    // Called directly so that the button follows the new check marks before its state is read.
    // With no task checked the wizard cannot go on.
    Wizard->UpdateActions();
    EXPECT_FALSE(Wizard->OkButton()->isEnabled());
    for (int Index = 0; Index < 2; ++Index)
        View->topLevelItem(Index)->setCheckState(0, Qt::Checked);
    Wizard->UpdateActions();
    EXPECT_TRUE(Wizard->OkButton()->isEnabled());
    Wizard->Next();
    EXPECT_EQ(Wizard->GetActivePage()->Caption(), u"Klar til udførelse"_s);
    // The summary counts the checked rows, including the deletion that was off at first. Deletions
    // come first, and the lines are separated by a carriage return.
    EXPECT_EQ(Wizard->ToDoText(), u"1 fil slettes\r1 fil oprettes"_s);
    EXPECT_EQ(Wizard->OkButton()->text(), u"&Udfør"_s);
    Wizard->Next();
    EXPECT_EQ(Wizard->GetActivePage()->Caption(), u"Færdig"_s);
    EXPECT_EQ(Wizard->DoneLabel()->text(), u"Din Quorva er nu blevet opdateret."_s);
    EXPECT_TRUE(QFile::exists(Local.filePath(u"new.sch"_s)));
    EXPECT_FALSE(QFile::exists(Local.filePath(u"gone.sch"_s)));
}

// Answers the offer of a catalogue with Answer once it shows, and notes what it showed: its
// title, whether it informs, its text and its buttons.
void AnswerOffer(QMessageBox::StandardButton Answer, QStringList& Shown)
{
    // Shown is held by reference and must outlive the dialog. A modal window that is no message
    // box is neither noted nor answered.
    WhenModal([Answer, &Shown](QWidget& Modal) {
        auto* Box = qobject_cast<QMessageBox*>(&Modal);
        if (!Box)
            return;
        QStringList Buttons;
        for (QAbstractButton* Button : Box->buttons())
            Buttons << Button->text();
        // Sorted, because the order of the buttons can differ between platforms and styles.
        Buttons.sort();
        Shown << QStringList{Box->windowTitle(), Box->icon() == QMessageBox::Information ? u"i"_s : u"?"_s,
                             Box->text(), Buttons.join(u',')}
                     .join(u'|');
        Box->button(Answer)->click();
    });
}

// The start-up's offer for a missing catalogue, with the program's own steps, the patch
// program's stand-in and a catalogue file in a folder of the test.
TEST(DatabaseDownloadOffer, AMissingCatalogueIsFetchedWhenTheUserAgrees)
{
    // The download is checked as a catalogue before it is taken into use.
    RegisterModelClasses();
    TScriptedInteraction User;
    TTestHttpServer Server;
    QTemporaryDir Folder;
    const QString Path = Folder.filePath(DefaultDatabaseFileName());
    QFile Demo(QStringLiteral(TEST_BIN_DIR "/Quorva.qdb"));
    ASSERT_TRUE(Demo.open(QIODevice::ReadOnly));
    const QByteArray Catalogue = Demo.readAll();
    // The service names the catalogue by the program's (here the test program's) name.
    const QString Name = DefaultDatabaseFileName();
    // Only the first and last levels are served for now. The catalogue itself, under "/full", is
    // added later, so that an accepted offer can fail first.
    Server.AddFile(Name + u"/first"_s, "1");
    Server.AddFile(Name + u"/last"_s, "4");

    TPreferences& Preferences = GlobalObjects().GetPreferences();
    TDatabaseProfile& Profile = Preferences.GetSystemDatabaseProfile();
    const QString SavedPath = Profile.FDatabasePath;
    Profile.FDatabasePath = Path;
    TAppSettings& Settings = Preferences.GetAppSettings();
    Settings.FPatchClientPath = QStringLiteral(TEST_BIN_DIR "/QuorvaPatch");
    TStartupUpdateSteps Steps;
    IUpdateSteps* Previous = SetUpdateSteps(&Steps);
    // The level goes to the test program's own ini beside it, which no other test has.
    const auto Restore = qScopeGuard([&] {
        // Steps is a local object that is registered globally. The guard is declared after it and
        // so runs before it is destroyed, also when an ASSERT leaves the test early.
        SetUpdateSteps(Previous);
        Profile.FDatabasePath = SavedPath;
        QFile::remove(IniFileName());
    });
    // Everything below relies on the redirected path, so the test stops here if the profile's
    // change did not reach it.
    ASSERT_EQ(GlobalObjects().GetPublicDatabasePath(), Path);
    const auto Failure = [] {
        try {
            CheckDatabaseInstalled();
            return u"<none>"_s;
        } catch (const Exception& Error) {
            return Error.Message();
        }
    };

    Settings.FPatchServiceUrl.clear();
    EXPECT_EQ(Failure(), u"Filen findes ikke: "_s + Path) << "no patch service, no offer";
    Settings.FPatchServiceUrl = Server.Url(u"/"_s);
    QStringList Shown;
    AnswerOffer(QMessageBox::Cancel, Shown);
    // Declining ends the program through THaltProgram, and the server has seen no request: the
    // question comes before any network traffic.
    EXPECT_THROW(CheckDatabaseInstalled(), THaltProgram);
    EXPECT_TRUE(Server.Requests().isEmpty());
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_EQ(Shown[0],
              u"Information|i|Der er ikke installeret nogen database.\n\nKlik på OK for at hente en "
              u"aktuel database via internettet.|Annuller,OK"_s);
    AnswerOffer(QMessageBox::Ok, Shown);
    EXPECT_EQ(Failure(),
              u"Databasen \"%1\" kunne ikke hentes via internettet: Overførslen mislykkedes."_s.arg(Path))
        << "the service has none";
    // A failed download leaves no partial file behind in the catalogue's folder.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList());

    Server.AddFile(Name + u"/full"_s, Catalogue);
    AnswerOffer(QMessageBox::Ok, Shown);
    EXPECT_EQ(Failure(), u"<none>"_s);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{Name});
    QFile Fetched(Path);
    ASSERT_TRUE(Fetched.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print the whole catalogue.
    EXPECT_TRUE(Fetched.readAll() == Catalogue);
    // The level stored for the new catalogue is the 4 served under "/last", not the 1 under
    // "/first".
    EXPECT_EQ(Preferences.ReadPatchLevel(Name), 4);
    // One offer each for the refusal, the failed download and the successful one.
    EXPECT_EQ(Shown.size(), 3);

    // A catalogue in place is not asked about again.
    const QStringList Before = User.Log;
    CheckDatabaseInstalled();
    EXPECT_EQ(User.Log, Before);
    EXPECT_EQ(Shown.size(), 3);
}

} // namespace
