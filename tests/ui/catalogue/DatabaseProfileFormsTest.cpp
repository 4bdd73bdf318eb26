/*
 * Drives the database profile screens and the copying of a catalogue file from end to end,
 * checking each step against files on disk and the profile objects. A fixture hands the tests the
 * path of the open catalogue and a temporary folder for copies. Copying is tested first on its
 * own, then through the wizard, the list frame and the question at start-up. Dialogs that block
 * are answered by a handler set with WhenModal before the call that opens them. The preferences
 * are shared by the tests, so changes to them are undone by the fixture or by the test itself.
 */
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/DatabaseProfileEditForm.h"
#include "ui/catalogue/DatabaseProfileUpdateFrame.h"
#include "ui/catalogue/DatabaseProfileWizardForm.h"
#include "ui/catalogue/DatabaseProfilesEditFrame.h"
#include "ui/catalogue/DatabaseReplica.h"
#include "ui/catalogue/PickDatabaseDialogForm.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/startup/DatabaseSteps.h"

#include "Common/Model/data/System.h"
#include "foundation/DBProfile.h"
#include "foundation/Preferences.h"
#include "foundation/forms/SaveDialogScript.h"
#include "platform/rtl/Exceptions.h"
#include "support/ScriptedInteraction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array when the file cannot be opened, which no real SHA-256 value of 32 bytes
// equals. A comparison before and after therefore also holds for a file that is absent both times.
QByteArray Digest(const QString& File)
{
    QFile Input(File);
    if (!Input.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(Input.readAll(), QCryptographicHash::Sha256);
}

// The hashed text must stay the same as the one the tests pass to WriteFile for their old target,
// or the comparisons fail for the wrong reason.
QByteArray OldTarget()
{
    return QCryptographicHash::hash("the old target", QCryptographicHash::Sha256);
}

// Opening with WriteOnly truncates, so an existing file is replaced as a whole. Output closes when
// the function ends, so callers can read the file at once. A failed ASSERT leaves only this
// function, not the test that called it.
void WriteFile(const QString& File, const QByteArray& Content)
{
    QFile Output(File);
    ASSERT_TRUE(Output.open(QIODevice::WriteOnly));
    Output.write(Content);
}

class DatabaseProfileFormsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallCatalogueForms();
        FSource = GlobalObjects().GetPublicDatabasePath();
    }
    // The preferences belong to the global objects, not to the fixture. The start-up test turns
    // personal databases on and adds two profiles there, and both would carry over into the next
    // test.
    void TearDown() override
    {
        TPreferences& Preferences = GlobalObjects().GetPreferences();
        Preferences.SetUsePersonalDatabase(false);
        Preferences.GetDatabaseProfiles().Clear();
    }
    QString Spare(const QString& Name) const { return FFolder.filePath(Name); }
    // The files of the spare folder: a failed copy leaves none of its own.
    QStringList SpareFiles() const
    {
        // Hidden and system entries are asked for so that a leftover with a leading dot would show
        // too. QDir sorts by name unless told otherwise, so expected lists are written in that
        // order. Subfolders and their files are not seen.
        return QDir(FFolder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // Add returns a reference to the entry inside the list, so the new profile is filled in place
    // and comes last.
    static void AddProfile(TDatabaseProfiles& Profiles, const QString& Name, const QString& Path)
    {
        TDatabaseProfile& Profile = Profiles.Add();
        Profile.SetName(Name);
        Profile.FDatabasePath = Path;
    }
    // Opens the file through a data context of its own, apart from the global one. An empty result
    // means that no system data could be had from it, so a version that is not empty shows that
    // the file works as a catalogue.
    static QString CatalogueVersion(const QString& File)
    {
        TPublicDataContext Context(nullptr, File, true, false);
        Context.Connect();
        return Context.GetSystem() ? Context.GetSystem()->DatabaseVersion() : QString();
    }
    // The wizard from the start page to the finish page over a copy of Source into Target.
    static void WalkCopy(TDatabaseProfileWizardForm& Wizard, const QString& Source, const QString& Target)
    {
        // Stops on the finish page without pressing its button, because that last click is what
        // starts the copy and callers want to watch it. A failed ASSERT returns from here only,
        // and the caller's handler goes on.
        Wizard.CopyRadioButton()->setChecked(true);
        Wizard.OkButton()->click();
        ASSERT_EQ(Wizard.GetActivePage(), Wizard.CopySheet());
        Wizard.SourceDatabaseEdit()->setText(Source);
        Wizard.TargetDatabaseEdit()->setText(Target);
        // Each entry is the page expected after the click, not the one being left. UpdateActions
        // comes first because it brings the button's state up to date, and click() on a disabled
        // button does nothing.
        for (TWizardSheet* Page : {Wizard.UpdateSheet(), Wizard.NameSheet(), Wizard.FinishSheet()}) {
            Wizard.UpdateActions();
            ASSERT_TRUE(Wizard.OkButton()->isEnabled());
            Wizard.OkButton()->click();
            ASSERT_EQ(Wizard.GetActivePage(), Page);
        }
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TDemoCatalogueState State;
    // Removed with its contents when the fixture goes, so tests need not delete their copies.
    QTemporaryDir FFolder;
    QString FSource;
};

TEST_F(DatabaseProfileFormsTest, TheCopyOfTheOpenCatalogueOpensAsACatalogueAndLeavesTheSourceUnchanged)
{
    // The source is the catalogue the program has open, so the copy is made beside a live
    // connection, and the digest shows that not a byte of it changed.
    const QByteArray Before = Digest(FSource);
    const QString Target = Spare(u"Kopi.qdb"_s);
    WriteFile(Target, "an older file in the way");
    int Steps = 0;
    CreateDatabaseReplica(FSource, Target, [&Steps](int Done, int Total) {
        EXPECT_LE(Done, Total);
        ++Steps;
    });
    EXPECT_GT(Steps, 0);
    EXPECT_EQ(Digest(FSource), Before);
    EXPECT_EQ(SpareFiles(), QStringList{u"Kopi.qdb"_s}) << "no temporary file or journal stays";
    // The version is checked for being empty before it is compared, since CatalogueVersion also
    // returns an empty string when it fails, and two empty strings would pass as equal.
    const QString Version = GlobalObjects().GetPublicDataContext().GetSystem()->DatabaseVersion();
    ASSERT_FALSE(Version.isEmpty());
    EXPECT_EQ(CatalogueVersion(Target), Version);
}

TEST_F(DatabaseProfileFormsTest, ARefusedOrFailedCopyLeavesTheTargetAsItWasAndNothingBeside)
{
    const QString Target = Spare(u"Gammel.qdb"_s);
    const QString NotDatabase = Spare(u"Tekst.qdb"_s);
    // A file of plain x characters lacks the header every SQLite database begins with, so it
    // exists and can be read but is no database.
    WriteFile(NotDatabase, QByteArray(8192, 'x'));
    struct TCase
    {
        const char* What;
        QString Source;
        QString Target;
        QString Message;
    };
    const QString InUse = GlobalObjects().GetUserDatabasePath();
    // Messages are matched as prefixes. The second case therefore leaves out the path, so that the
    // test does not depend on which spelling of it is reported. Its file name is written out and
    // has to be the name of the catalogue in FSource.
    const TCase Cases[] = {
        {"target is the source", FSource, FSource,
         u"Den nye database kan ikke være den samme fil som den eksisterende: "_s + FSource},
        {"target is the source by another spelling", FSource, QFileInfo(FSource).path() + u"/./Quorva.qdb"_s,
         u"Den nye database kan ikke være den samme fil som den eksisterende: "_s},
        {"target is the user database in use", FSource, InUse,
         u"Databasen \""_s + InUse + u"\" er i brug og kan ikke overskrives"_s},
        {"missing source", Spare(u"Findes.ikke"_s), Target,
         u"Filen \""_s + Spare(u"Findes.ikke"_s) + u"\" findes ikke"_s},
        {"source no database", NotDatabase, Target,
         u"Filen \""_s + NotDatabase + u"\" er ikke en database"_s},
        {"target folder missing", FSource, Spare(u"mangler/Ny.qdb"_s),
         u"Databasen \""_s + Spare(u"mangler/Ny.qdb"_s) + u"\" kan ikke oprettes"_s},
    };
    for (const TCase& Case : Cases) {
        // Written afresh for each case, so damage done by one case is not counted against the
        // next. This must come before the digests are taken.
        WriteFile(Target, "the old target");
        // For the missing source the digest is empty here, and the check after the copy then shows
        // that no readable file was made under that name.
        const QByteArray Source = Digest(Case.Source), Catalogue = Digest(FSource), User = Digest(InUse);
        try {
            CreateDatabaseReplica(Case.Source, Case.Target);
            ADD_FAILURE() << Case.What << ": no error";
        } catch (const Exception& Error) {
            EXPECT_TRUE(Error.Message().startsWith(Case.Message))
                << Case.What << ": " << Error.Message().toStdString();
        }
        // Checked in every case, also where the copy was aimed at another file, so a refusal may
        // not touch the old target by any route.
        EXPECT_EQ(Digest(Target), OldTarget()) << Case.What;
        EXPECT_EQ(Digest(Case.Source), Source) << Case.What;
        EXPECT_EQ(Digest(FSource), Catalogue) << Case.What;
        EXPECT_EQ(Digest(InUse), User) << Case.What;
        EXPECT_EQ(SpareFiles(), (QStringList{u"Gammel.qdb"_s, u"Tekst.qdb"_s})) << Case.What;
    }
}

// Each source holds rows the copy must have and a row it must not: a database in WAL mode whose
// rows are still in its log only, and one with a rollback journal; in both another connection
// has a write under way that it has not committed.
TEST_F(DatabaseProfileFormsTest, TheCopyHoldsWhatTheSourceCommittedInEitherJournalMode)
{
    for (const char* Mode : {"WAL", "DELETE"}) {
        const QString Source = Spare(QString::fromLatin1(Mode) + u".qdb"_s);
        const QString Target = Spare(QString::fromLatin1(Mode) + u"-kopi.qdb"_s);
        sqlite3* Writer = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Source).constData(), &Writer), SQLITE_OK);
        // EXPECT rather than ASSERT, so a failing statement is reported with its SQL and the
        // connection still reaches its rollback and close.
        const auto Run = [Writer](const QByteArray& Sql) {
            EXPECT_EQ(sqlite3_exec(Writer, Sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
                << Sql.constData() << ": " << sqlite3_errmsg(Writer);
        };
        Run("PRAGMA journal_mode=" + QByteArray(Mode));
        // Without automatic checkpoints the committed rows stay in the log beside a WAL database.
        // A copy of the main file's bytes alone would miss them. The setting has no effect in the
        // rollback journal mode.
        Run("PRAGMA wal_autocheckpoint=0");
        Run("CREATE TABLE Rows(Value INTEGER)");
        Run("INSERT INTO Rows VALUES (1), (2)");
        // IMMEDIATE takes the write lock at once, while other connections can still read. The
        // transaction stays open until after the copy, so the value 40 is pending at the moment
        // the source is read.
        Run("BEGIN IMMEDIATE");
        Run("INSERT INTO Rows VALUES (40)");
        CreateDatabaseReplica(Source, Target);
        Run("ROLLBACK");
        sqlite3_close(Writer);
        sqlite3* Copy = nullptr;
        // Opened for reading only, so the check neither creates a missing copy nor changes its
        // journal mode.
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(Target).constData(), &Copy, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        QStringList Read;
        // The committed rows 1 and 2 give "2 3". Had the pending 40 been copied too, the result
        // would be "3 43". The second query shows that the copy uses a rollback journal even when
        // its source was in WAL mode.
        for (const char* Sql : {"SELECT count(*) || ' ' || sum(Value) FROM Rows", "PRAGMA journal_mode"}) {
            sqlite3_stmt* Statement = nullptr;
            sqlite3_prepare_v2(Copy, Sql, -1, &Statement, nullptr);
            // If preparing fails, Statement stays null and the step returns an error instead of a
            // row. Nothing is then added to Read, and the comparison below fails because the list
            // is too short.
            if (sqlite3_step(Statement) == SQLITE_ROW)
                Read << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, 0)));
            sqlite3_finalize(Statement);
        }
        sqlite3_close(Copy);
        EXPECT_EQ(Read, QStringList({u"2 3"_s, u"delete"_s})) << Mode;
    }
}

TEST_F(DatabaseProfileFormsTest, AFailureDuringTheCopyKeepsTheOldTarget)
{
    const QString Target = Spare(u"Gammel.qdb"_s);
    WriteFile(Target, "the old target");
    int Calls = 0;
    // The first progress report comes while the copy is written and not yet in place.
    EXPECT_THROW(CreateDatabaseReplica(FSource, Target,
                                       [&Calls](int, int) {
                                           ++Calls;
                                           throw Exception(u"disk full"_s);
                                       }),
                 Exception);
    // One call means that the exception ended the copy at the first report, with no second attempt
    // and no further progress.
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Digest(Target), OldTarget());
    EXPECT_EQ(SpareFiles(), QStringList{u"Gammel.qdb"_s});
}

TEST_F(DatabaseProfileFormsTest, TheUpdateFrameEnablesItsControlsByTheChoices)
{
    TDatabaseProfileUpdateEditFrame Frame;
    TDatabaseProfile Profile;
    Frame.SetProfile(&Profile);
    struct TCase
    {
        bool Enabled;
        bool FromFile;
        QString Path;
        bool ChoicesOn, PathOn, Valid;
    };
    // An empty path is valid while updates are off or come from the central source, and is refused
    // only in the third row, where a file is chosen. The path controls need both updates on and
    // the file choice, the others only updates on.
    const TCase Cases[] = {
        {false, true, {}, false, false, true},
        {true, false, {}, true, false, true},
        {true, true, {}, true, true, false},
        {true, true, u"/srv/master.qdb"_s, true, true, true},
    };
    for (const TCase& Case : Cases) {
        Frame.EnabledCheckBox()->setChecked(Case.Enabled);
        (Case.FromFile ? Frame.FromFileRadioButton() : Frame.FromCentralRadioButton())->setChecked(true);
        Frame.PathEdit()->setText(Case.Path);
        // The index comes from the distance between the addresses, so the loop must go by
        // reference. The case with the path /srv/master.qdb gives 3.
        const int Row = int(&Case - Cases);
        EXPECT_EQ(Frame.FromCentralRadioButton()->isEnabled(), Case.ChoicesOn) << Row;
        EXPECT_EQ(Frame.IntervalEdit()->isEnabled(), Case.ChoicesOn) << Row;
        EXPECT_EQ(Frame.PathEdit()->isEnabled(), Case.PathOn) << Row;
        EXPECT_EQ(Frame.PrivateCheckBox()->isEnabled(), Case.PathOn) << Row;
        EXPECT_EQ(Frame.IsValid(), Case.Valid) << Row;
        // A closed edit shows the button face, an open one the window colour, whether the window
        // is active or not.
        const QPalette Standard = Frame.style()->standardPalette();
        // Runs through the three colour groups, because a palette set for one group alone would
        // change its look when the window loses focus or the edit is disabled.
        for (const auto& [Edit, On] :
             {std::pair{Frame.PathEdit(), Case.PathOn}, std::pair{Frame.IntervalEdit(), Case.ChoicesOn}})
            for (const QPalette::ColorGroup Group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                EXPECT_EQ(Edit->palette().color(Group, QPalette::Base),
                          Standard.color(On ? QPalette::Base : QPalette::Button))
                    << Row << " " << Group;
    }
    // The path counts only while the other database is chosen; an interval that is no number is none.
    Frame.FromCentralRadioButton()->setChecked(true);
    Frame.IntervalEdit()->setText(u"ugentlig"_s);
    // The edit still holds /srv/master.qdb from the last case, so an empty path in the profile
    // shows that Apply went by the radio button and not by the text.
    Frame.Apply();
    EXPECT_TRUE(Profile.FUpdatePath.isEmpty());
    EXPECT_EQ(Profile.FUpdateInterval, 0);
}

TEST_F(DatabaseProfileFormsTest, TheEditorOpensFromTheRegistryKeepsTheStandardNameAndCancelRestores)
{
    TDatabaseProfile& System = GlobalObjects().GetPreferences().GetSystemDatabaseProfile();
    // Kept by hand because TearDown clears the list of profiles but does not put back the path of
    // the system profile.
    const QString SystemPath = System.FDatabasePath;
    // Set before EditObject is called, since that call returns only when the editor has closed.
    WhenModal([](QWidget& Modal) {
        auto& Form = dynamic_cast<TDatabaseProfileEditForm&>(Modal);
        EXPECT_EQ(Form.windowTitle(), u"Database Profil"_s);
        EXPECT_EQ(Form.NameEdit()->text(), u"Standard database"_s);
        EXPECT_FALSE(Form.NameEdit()->isEnabled());
        EXPECT_TRUE(Form.UpdateFrame()->SourceGroup()->isHidden());
        // A disabled edit still takes text from code, so this stands for a changed name reaching
        // the form. The standard name must be unchanged after OK, while the path from the same
        // form is taken over.
        Form.NameEdit()->setText(u"Andet navn"_s);
        Form.DatabasePathEdit()->setText(u"/srv/andet.qdb"_s);
        Form.UpdateActions();
        Form.OkButton()->click();
        // An editor left open would keep EditObject from returning, so it is rejected here and the
        // test fails instead of hanging.
        if (Form.isVisible()) {
            ADD_FAILURE() << "OK did not close the editor";
            Form.reject();
        }
    });
    ASSERT_TRUE(TCustomEditForm::EditObject(&System, false));
    EXPECT_EQ(System.GetName(), u"Standard database"_s);
    EXPECT_EQ(System.FDatabasePath, u"/srv/andet.qdb"_s);
    System.FDatabasePath = SystemPath;

    TDatabaseProfile Profile;
    Profile.SetName(u"Kontor"_s);
    Profile.FDatabasePath = u"/srv/kontor.qdb"_s;
    Profile.FUpdatePath = u"/srv/master.qdb"_s;
    WhenModal([](QWidget& Modal) {
        auto& Form = dynamic_cast<TDatabaseProfileEditForm&>(Modal);
        EXPECT_TRUE(Form.NameEdit()->isEnabled());
        Form.NameEdit()->setText(u"Hjemme"_s);
        Form.UpdateFrame()->PathEdit()->clear();
        Form.UpdateActions();
        EXPECT_FALSE(Form.OkButton()->isEnabled()) << "another database chosen without its path";
        // The path is put back before the name is cleared, so that the empty name is the only
        // reason left for OK to be disabled.
        Form.UpdateFrame()->PathEdit()->setText(u"/srv/master.qdb"_s);
        Form.NameEdit()->clear();
        Form.UpdateActions();
        EXPECT_FALSE(Form.OkButton()->isEnabled()) << "no name";
        Form.CancelButton()->click();
    });
    // The form held an empty name when it was cancelled and the profile had a name and a path
    // before, so both must still have their first values.
    EXPECT_FALSE(TCustomEditForm::EditObject(&Profile, false));
    EXPECT_EQ(Profile.GetName(), u"Kontor"_s);
    EXPECT_EQ(Profile.FUpdatePath, u"/srv/master.qdb"_s);
}

TEST_F(DatabaseProfileFormsTest, TheWizardCopiesTheCatalogueIntoANewProfilePageByPage)
{
    const std::unique_ptr<TDatabaseProfileWizardForm> Wizard = CreateForm<TDatabaseProfileWizardForm>();
    TDatabaseProfile Profile;
    Wizard->SetProfile(&Profile);
    Wizard->show();
    EXPECT_EQ(Wizard->HeaderLabel()->text(), u"Opret ny database profil"_s);
    EXPECT_TRUE(Wizard->ExistingRadioButton()->isChecked());
    Wizard->CopyRadioButton()->setChecked(true);
    Wizard->OkButton()->click();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->CopySheet()) << "the existing page is left out";
    Wizard->UpdateActions();
    // With the copy page empty there is neither source nor target, and the wizard may not go on.
    EXPECT_FALSE(Wizard->OkButton()->isEnabled());
    const QString Target = Spare(u"Filial Nord.qdb"_s);
    Wizard->SourceDatabaseEdit()->setText(FSource);
    Wizard->TargetDatabaseEdit()->setText(Target);
    Wizard->UpdateActions();
    Wizard->OkButton()->click();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->UpdateSheet());
    EXPECT_TRUE(Wizard->UpdateFrame()->FromFileRadioButton()->isChecked()) << "updates from the source";
    EXPECT_EQ(Wizard->UpdateFrame()->PathEdit()->text(), FSource);
    // Going back and forward again must not lose the two files. From the copy page the two clicks
    // after UpdateActions lead over the update page to the name page.
    Wizard->BackButton()->click();
    EXPECT_EQ(Wizard->GetActivePage(), Wizard->CopySheet());
    Wizard->UpdateActions();
    Wizard->OkButton()->click();
    Wizard->OkButton()->click();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->NameSheet());
    // The proposed name is the target's file name without folder and extension, so "Filial
    // Nord.qdb" gives "Filial Nord".
    EXPECT_EQ(Wizard->NameEdit()->text(), u"Filial Nord"_s);
    Wizard->OkButton()->click();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->FinishSheet());
    EXPECT_EQ(Wizard->OkButton()->text(), u"&Afslut"_s);
    // Taken just before the last click, because the copy is made there and not while the pages are
    // turned.
    const QByteArray Before = Digest(FSource);
    Wizard->OkButton()->click();
    EXPECT_EQ(Wizard->result(), int(mrOk));
    EXPECT_EQ(Profile.GetName(), u"Filial Nord"_s);
    EXPECT_EQ(Profile.FDatabasePath, Target);
    EXPECT_EQ(Profile.FUpdatePath, FSource);
    // The copy counts as an update, so the time is set. The wizard over an existing database
    // leaves it invalid.
    EXPECT_TRUE(Profile.GetUpdateLastTime().isValid());
    EXPECT_EQ(Digest(FSource), Before);
    EXPECT_FALSE(CatalogueVersion(Target).isEmpty());
}

// The browse dialog of a new database gives a name with a dot the database's extension.
TEST_F(DatabaseProfileFormsTest, ANewDatabaseNamedWithADotGetsTheDatabaseExtension)
{
    QTemporaryDir Folder;
    QLineEdit Edit;
    AnswerSaveDialog({.Folder = Folder.path(), .Typed = u"Filial 2.1"_s});
    BrowseDatabaseFile(Edit, true);
    // The ".1" must not pass for an extension: "Filial 2.1" becomes "Filial 2.1.qdb", not "Filial
    // 2.qdb" and not the bare name.
    EXPECT_EQ(Edit.text(), Folder.filePath(u"Filial 2.1.qdb"_s));
}

TEST_F(DatabaseProfileFormsTest, TheWizardOverAnExistingDatabaseTakesUpdatesFromTheCentralServer)
{
    const std::unique_ptr<TDatabaseProfileWizardForm> Wizard = CreateForm<TDatabaseProfileWizardForm>();
    TDatabaseProfile Profile;
    // A path left from before, which the wizard has to clear when the central server is chosen.
    Profile.FUpdatePath = u"/srv/left.qdb"_s;
    Wizard->SetProfile(&Profile);
    // The existing database is the choice the wizard starts with, so no radio button is set before
    // this click.
    Wizard->OkButton()->click();
    ASSERT_EQ(Wizard->GetActivePage(), Wizard->ExistingSheet());
    Wizard->DatabasePathEdit()->setText(FSource);
    Wizard->UpdateActions();
    Wizard->OkButton()->click();
    EXPECT_TRUE(Wizard->UpdateFrame()->FromCentralRadioButton()->isChecked());
    EXPECT_TRUE(Wizard->UpdateFrame()->PathEdit()->text().isEmpty());
    Wizard->OkButton()->click();
    EXPECT_EQ(Wizard->NameEdit()->text(), u"Quorva"_s);
    // The first of these clicks leaves the name page for the finish page, the second ends the
    // wizard and fills the profile.
    Wizard->OkButton()->click();
    Wizard->OkButton()->click();
    EXPECT_EQ(Profile.FDatabasePath, FSource);
    EXPECT_TRUE(Profile.FUpdatePath.isEmpty());
    EXPECT_FALSE(Profile.GetUpdateLastTime().isValid()) << "nothing was copied";
}

TEST_F(DatabaseProfileFormsTest, AddingAProfileWhoseCopyFailsLeavesNoProfileAndNoFile)
{
    TDatabaseProfiles Profiles;
    AddProfile(Profiles, u"Kontor"_s, FSource);
    TDatabaseProfilesEditFrame Frame;
    Frame.SetProfiles(&Profiles);
    // Counts over both attempts: it must still be 0 after the failed one and 1 after the good one.
    QSignalSpy Changed(&Frame, &TDatabaseProfilesEditFrame::Changed);
    const QString NotDatabase = Spare(u"Tekst.qdb"_s);
    WriteFile(NotDatabase, QByteArray(8192, 'x'));
    TScriptedInteraction User;
    WhenModal([this, NotDatabase](QWidget& Modal) {
        auto& Wizard = dynamic_cast<TDatabaseProfileWizardForm&>(Modal);
        WalkCopy(Wizard, NotDatabase, Spare(u"Ny.qdb"_s));
        // The copy runs inside this click. Its error goes to the scripted user's log, and the
        // wizard stays open, so it has to be cancelled for the click on the add button to return.
        Wizard.OkButton()->click();
        EXPECT_TRUE(Wizard.isVisible()) << "a failed copy keeps the wizard open";
        Wizard.CancelButton()->click();
    });
    Frame.AddButton()->click();
    EXPECT_TRUE(User.Log.contains(u"error: Filen \""_s + NotDatabase + u"\" er ikke en database"_s))
        << User.Log.join(u'\n').toStdString();
    EXPECT_EQ(Profiles.Count(), 1);
    EXPECT_EQ(Frame.ProfileCount(), 1);
    EXPECT_EQ(Changed.count(), 0);
    EXPECT_EQ(SpareFiles(), QStringList{u"Tekst.qdb"_s});

    // The same target name is used again, which also shows that the failed attempt left nothing
    // that stands in its way.
    WhenModal([this](QWidget& Modal) {
        auto& Wizard = dynamic_cast<TDatabaseProfileWizardForm&>(Modal);
        WalkCopy(Wizard, FSource, Spare(u"Ny.qdb"_s));
        Wizard.OkButton()->click();
    });
    Frame.AddButton()->click();
    ASSERT_EQ(Profiles.Count(), 2);
    EXPECT_EQ(Profiles.Items(1).GetName(), u"Ny"_s);
    EXPECT_EQ(Frame.ProfileListBox()->currentRow(), 1);
    EXPECT_EQ(Changed.count(), 1);
}

TEST_F(DatabaseProfileFormsTest, RemovingTheCurrentProfileAndCancellingBringsItBack)
{
    // Declared before the frame, which is given its address, so the list outlives the frame.
    TDatabaseProfiles Profiles;
    AddProfile(Profiles, u"Kontor"_s, u"/srv/kontor.qdb"_s);
    AddProfile(Profiles, u"Hjemme"_s, u"/srv/hjemme.qdb"_s);
    Profiles.SetCurrentIndex(1);
    TDatabaseProfilesEditFrame Frame;
    Frame.SetProfiles(&Profiles);
    EXPECT_EQ(Frame.ProfileListBox()->currentRow(), 1);
    TScriptedInteraction User;
    // The answer is laid ready first, because the click asks the question before it returns.
    User.AnswerConfirm(true);
    Frame.RemoveButton()->click();
    EXPECT_TRUE(User.Log.contains(u"confirm: Fjern \"Hjemme\"?"_s));
    ASSERT_EQ(Profiles.Count(), 1);
    // The removal had already reached Profiles, as the count of 1 shows, so Cancel has to restore
    // both the entry and the current index.
    Frame.Cancel();
    ASSERT_EQ(Profiles.Count(), 2);
    EXPECT_EQ(Profiles.Items(1).GetName(), u"Hjemme"_s);
    EXPECT_EQ(Profiles.CurrentIndex(), 1);

    // Removing an earlier entry keeps the same profile current; Apply takes the list's choice.
    User.AnswerConfirm(true);
    // Selecting a row changes only the list's choice. Once "Kontor" is gone, "Hjemme" moves from
    // index 1 to 0 and must be followed there, instead of index 1 being kept past the end.
    Frame.ProfileListBox()->setCurrentRow(0);
    Frame.RemoveButton()->click();
    EXPECT_EQ(Profiles.GetCurrent()->GetName(), u"Hjemme"_s);
    EXPECT_EQ(Frame.ProfileListBox()->currentItem()->text(), u"Hjemme"_s);
    Frame.Apply();
    EXPECT_EQ(Profiles.CurrentIndex(), 0);
    Frame.setEnabled(false);
    EXPECT_FALSE(Frame.AddButton()->isEnabled());
    EXPECT_FALSE(Frame.EditButton()->isEnabled());
}

TEST_F(DatabaseProfileFormsTest, ThePickDialogSelectsTheCurrentProfileAndOkSetsTheChoice)
{
    TDatabaseProfiles Profiles;
    TPickDatabaseDialogForm Dialog;
    Dialog.AfterConstruction();
    Dialog.SetProfiles(&Profiles);
    Dialog.UpdateActions();
    EXPECT_FALSE(Dialog.OkButton()->isEnabled()) << "nothing to pick";
    AddProfile(Profiles, u"Kontor"_s, u"/srv/kontor.qdb"_s);
    AddProfile(Profiles, u"Hjemme"_s, u"/srv/hjemme.qdb"_s);
    Profiles.SetCurrentIndex(1);
    // The profiles were added after SetProfiles, so the dialog has to be told to read them again.
    Dialog.ProfilesChanged();
    EXPECT_EQ(Dialog.DatabaseEdit()->currentText(), u"Hjemme"_s);
    Dialog.UpdateActions();
    EXPECT_TRUE(Dialog.OkButton()->isEnabled());
    // Called directly, as the dialog is never shown here.
    Dialog.OkButtonClick();
    EXPECT_EQ(Profiles.CurrentIndex(), 1) << "OK without a change keeps the current profile";
    Dialog.DatabaseEdit()->setCurrentIndex(0);
    Dialog.OkButtonClick();
    EXPECT_EQ(Profiles.CurrentIndex(), 0);
}

TEST_F(DatabaseProfileFormsTest, TheStartUpAsksForTheDatabaseOnlyWithSeveralProfilesInUse)
{
    TPreferences& Preferences = GlobalObjects().GetPreferences();
    AddProfile(Preferences.GetDatabaseProfiles(), u"Kontor"_s, FSource);
    AddProfile(Preferences.GetDatabaseProfiles(), u"Hjemme"_s, FSource);
    // No handler is set for this call, so a dialog opening here would have nobody to answer it.
    EXPECT_NO_THROW(PickDatabaseProfile()) << "personal databases are off: no dialog";
    Preferences.SetUsePersonalDatabase(true);
    bool Shown = false;
    WhenModal([&Shown](QWidget& Modal) {
        auto& Dialog = dynamic_cast<TPickDatabaseDialogForm&>(Modal);
        // Shown turns true only if both the title and the number of entries fit, so it stays false
        // for a wrong dialog text as well as for no dialog.
        Shown = Dialog.windowTitle() == u"Vælg database"_s && Dialog.DatabaseEdit()->count() == 2;
        Dialog.DatabaseEdit()->setCurrentIndex(1);
        Dialog.OkButton()->click();
    });
    PickDatabaseProfile();
    EXPECT_TRUE(Shown);
    EXPECT_EQ(Preferences.GetDatabaseProfiles().CurrentIndex(), 1);
    WhenModal([](QWidget& Modal) { dynamic_cast<TPickDatabaseDialogForm&>(Modal).CancelButton()->click(); });
    // Cancelling does not fall back on the current profile but ends the start-up step with EAbort.
    EXPECT_THROW(PickDatabaseProfile(), EAbort);
}

} // namespace
