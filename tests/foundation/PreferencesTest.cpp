/*
 * Checks which values TPreferences shows when settings are missing, changed or out of range, and
 * what it then leaves in storage. The fixture opens it over a test registry key and an ini file in
 * a temporary folder. A typical test changes values, calls Save and opens a second instance, so
 * that what it sees has come back from storage. Other tests look at the raw registry names and ini
 * lines to prove that defaults are not written. One test follows the change event through a
 * message publisher to a counting subscriber.
 */
#include "foundation/Preferences.h"
#include "foundation/AppUtils.h"
#include "foundation/Messaging.h"
#include "foundation/NetUtils.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "support/RegistryKeyTest.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString ProgramKey = u"Software\\Tolvance\\PreferencesTest 1.6"_s;

class PreferencesTest : public TRegistryKeyTest
{
protected:
    PreferencesTest()
        : TRegistryKeyTest({ProgramKey})
    {
    }
    void TearDown() override
    {
        // QLocale::setDefault acts on the whole process, so the locale has to be put back here, or
        // the Danish or US default set by a test would leak into the tests that run after it.
        TRegistryKeyTest::TearDown();
        QLocale::setDefault(FLocale);
    }

    // Each call builds a new instance that the caller owns. Calling it again after Save shows what
    // was stored rather than what an earlier instance still holds in memory.
    std::unique_ptr<TPreferences> Open() const
    {
        return std::make_unique<TPreferences>(IniFile(), ProgramKey);
    }
    QString IniFile() const { return FDir.filePath(u"Quorva.ini"_s); }
    // A key that cannot be opened gives an empty list, so a missing key and a key without values
    // look the same to the caller.
    static QStringList StoredNames(const QString& SubKey)
    {
        TRegistry Registry;
        return Registry.OpenKeyReadOnly(ProgramKey + u'\\' + SubKey) ? Registry.GetValueNames()
                                                                     : QStringList();
    }

    QTemporaryDir FDir;
    // Default construction copies the default locale in force when the fixture is built, which is
    // before the test body can change it.
    QLocale FLocale;
};

// Counts deliveries and keeps the Data pointer of the latest one without owning it, so a test can
// check both how often and for which object a message came.
class TCounter : public IMessageSubscriber
{
public:
    void HandleMessage(const QString&, QObject*, QObject* Data) override
    {
        ++Count;
        LastData = Data;
    }
    int Count = 0;
    QObject* LastData = nullptr;
};

} // namespace

TEST_F(PreferencesTest, ANewUserGetsTheInitialValuesAndNothingIsWritten)
{
    const auto Preferences = Open();
    EXPECT_EQ(Preferences->BackupGenerations(), 2);
    EXPECT_EQ(Preferences->BackupInterval(), 15);
    EXPECT_EQ(Preferences->SearchResultMaxCount(), 100);
    // With nothing stored, both the full name and the signature fall back to the login name.
    EXPECT_EQ(Preferences->UserFullName(), GetLoginUserName());
    EXPECT_EQ(Preferences->UserSignature(), GetLoginUserName());
    EXPECT_TRUE(Preferences->OptionUseExtrasQuantity());
    EXPECT_EQ(Preferences->ReportCompanyName(), QString());
    EXPECT_EQ(Preferences->PathSubst(), ExeFolder() + u"Erstat"_s);
    EXPECT_EQ(Preferences->PatchClientPath(), AppFileName(u"QuorvaPatch"_s));
    EXPECT_EQ(Preferences->LegacyHourPrice(), 132.0);
    EXPECT_EQ(Preferences->GetViewSettings().GetProjectExplorerWidth(), 200);
    // The addresses are compared: without personal profiles the current profile is the system
    // profile itself, not an equal copy.
    EXPECT_EQ(&Preferences->GetCurrentDatabaseProfile(), &Preferences->GetSystemDatabaseProfile());
    // Opening and reading must leave no trace; the key may not appear merely because somebody
    // looked at the settings.
    EXPECT_FALSE(TRegistry().KeyExists(ProgramKey));
    EXPECT_FALSE(QFile::exists(IniFile()));

    // Saving all defaults writes nothing either.
    Preferences->Save();
    EXPECT_FALSE(TRegistry().KeyExists(ProgramKey + u"\\Preferences"_s));
    EXPECT_FALSE(TRegistry().KeyExists(ProgramKey + u"\\Database Profiles"_s));
    EXPECT_FALSE(QFile::exists(IniFile()));
}

TEST_F(PreferencesTest, ChangesRoundTripAsTheUserLeftThem)
{
    // Danish writes a decimal comma. Saving under it and reading under US English shows that
    // stored numbers do not depend on the locale: 145.5 must be in the ini file with a point.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    {
        auto Preferences = Open();
        // An empty name differs from the login name used as default, so it has to be stored as a
        // value of its own; otherwise the next start would show the login name again.
        Preferences->SetUserFullName(QString());
        Preferences->SetBackupGenerations(5);
        Preferences->SetReportCompanyName(u"Elektro-Jensen ApS"_s);
        Preferences->SetUpdatePath(u"/srv/quorva"_s);
        Preferences->GetAppSettings().FLegacyHourPrice = 145.5;
        Preferences->GetViewSettings().FProjectExplorerWidth = 340;
        Preferences->Save();
    }
    // The whole lists are compared, so a default written along with the changes would fail the
    // test. The hour price and update path go to the ini file, the other values to the registry.
    EXPECT_EQ(TIniFile(IniFile()).ReadSectionValues(u"Settings"_s),
              (QStringList{u"LegacyHourPrice=145.5"_s, u"UpdatePath=/srv/quorva"_s}));
    EXPECT_EQ(StoredNames(u"Preferences"_s),
              (QStringList{u"BackupGenerations"_s, u"FullName"_s, u"ReportCompanyName"_s}));

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto Preferences = Open();
    EXPECT_EQ(Preferences->UserFullName(), QString());
    EXPECT_EQ(Preferences->BackupGenerations(), 5);
    EXPECT_EQ(Preferences->ReportCompanyName(), u"Elektro-Jensen ApS"_s);
    EXPECT_EQ(Preferences->LegacyHourPrice(), 145.5);
    EXPECT_EQ(Preferences->GetViewSettings().GetProjectExplorerWidth(), 340);

    // A legacy hour price of 0 is the user's choice, not the default 132.
    Preferences->GetAppSettings().FLegacyHourPrice = 0;
    Preferences->Save();
    EXPECT_EQ(Open()->LegacyHourPrice(), 0.0);
}

TEST_F(PreferencesTest, TheChangeEventFiresOncePerChangeAndReachesSubscribers)
{
    auto Preferences = Open();
    TMessagePublisher Publisher;
    TCounter Subscriber;
    Publisher.Subscribe(u"DataChange"_s, &Subscriber);
    // Preferences passes itself as the Data argument, which is what LastData is compared with
    // below. Publisher is the context object, so the connection ends when it is destroyed.
    QObject::connect(
        Preferences.get(), &TPreferences::OnChange, &Publisher,
        [&Publisher](TPreferences* Sender) { Publisher.Publish(u"DataChange"_s, nullptr, Sender); });

    // These four calls set values that are already in force, such as 2 backup generations, so they
    // must neither raise the event nor ask for a recalculation.
    Preferences->SetBackupGenerations(2);
    Preferences->SetOptionUseRounding(false);
    Preferences->SetOptionUseExtrasQuantity(false);
    Preferences->SetPathSubst(ExeFolder() + u"Erstat"_s);
    EXPECT_EQ(Subscriber.Count, 0);
    EXPECT_FALSE(Preferences->OptionUseRounding());
    EXPECT_FALSE(Preferences->NeedsRecalculation());

    Preferences->SetBackupGenerations(3);
    Preferences->SetBackupGenerations(3);
    EXPECT_EQ(Subscriber.Count, 1);
    EXPECT_EQ(Subscriber.LastData, Preferences.get());

    // Switching automatic calculation off leaves existing results alone; switching it on requests
    // a recalculation.
    Preferences->SetOptionAutoCalc(false);
    EXPECT_FALSE(Preferences->NeedsRecalculation());
    Preferences->SetOptionAutoCalc(true);
    EXPECT_TRUE(Preferences->NeedsRecalculation());
    Preferences->SetNeedsRecalculation(false);
    Preferences->SetOptionIgnoreDiscount(true);
    EXPECT_TRUE(Preferences->NeedsRecalculation());
    Preferences->SetPathSubst(u"/data/erstat"_s);
    Preferences->SetLastDatabaseUpdate(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    Preferences->SetLastDatabaseUpdate(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    // One change came from the backup generations, two from AutoCalc and one each from the
    // discount, the path and the date, which makes 6. The repeated date and the reset of
    // NeedsRecalculation add nothing.
    EXPECT_EQ(Subscriber.Count, 6);
    // Subscriber is destroyed before Publisher at the end of the scope, so it is taken off the
    // list while both exist.
    Publisher.Unsubscribe(u"DataChange"_s, &Subscriber);
}

TEST_F(PreferencesTest, AnOutOfRangeWidthReadsAsDefaultAndIsRemoved)
{
    {
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey(ProgramKey + u"\\Views"_s, true));
        // 5000 is outside the accepted range, so it reads as the default 200 and Save deletes the
        // stored value. The 250 beside it is acceptable and must survive.
        Registry.WriteInteger(u"ProjectExplorerWidth"_s, 5000);
        Registry.WriteInteger(u"PricebookExplorerWidth"_s, 250);
    }
    auto Preferences = Open();
    EXPECT_EQ(Preferences->GetViewSettings().GetProjectExplorerWidth(), 200);
    Preferences->Save();
    EXPECT_EQ(StoredNames(u"Views"_s), QStringList{u"PricebookExplorerWidth"_s});
}

TEST_F(PreferencesTest, PersonalProfilesAreUsedOnlyWhenSwitchedOn)
{
    auto Preferences = Open();
    for (const QString& Name : {u"Kontor"_s, u"Lager"_s}) {
        TDatabaseProfile& Profile = Preferences->GetDatabaseProfiles().Add();
        Profile.SetName(Name);
    }
    // Kontor has index 0 and Lager index 1. The choice is remembered but has no effect until
    // personal databases are switched on.
    Preferences->GetDatabaseProfiles().SetCurrentIndex(1);
    EXPECT_EQ(&Preferences->GetCurrentDatabaseProfile(), &Preferences->GetSystemDatabaseProfile());
    EXPECT_FALSE(Preferences->HasSeveralDatabaseProfiles());
    Preferences->SetUsePersonalDatabase(true);
    EXPECT_EQ(Preferences->GetCurrentDatabaseProfile().GetName(), u"Lager"_s);
    EXPECT_TRUE(Preferences->HasSeveralDatabaseProfiles());
    // Names are matched without regard to case, for the system profile as well as the personal
    // ones; an unknown name gives null.
    EXPECT_EQ(Preferences->FindDatabaseProfile(u"STANDARD DATABASE"_s),
              &Preferences->GetSystemDatabaseProfile());
    EXPECT_EQ(Preferences->FindDatabaseProfile(u"kontor"_s), &Preferences->GetDatabaseProfiles().Items(0));
    EXPECT_EQ(Preferences->FindDatabaseProfile(u"Hjem"_s), nullptr);
    Preferences->Save();

    const auto Reread = Open();
    EXPECT_EQ(Reread->GetCurrentDatabaseProfile().GetName(), u"Lager"_s);
    // A second Load has to replace the profiles already read. If it appended them, the count would
    // be 4 instead of 2.
    Reread->Load();
    EXPECT_EQ(Reread->GetDatabaseProfiles().Count(), 2);
}

TEST_F(PreferencesTest, PatchLevelsAndTheUpdateFileList)
{
    const auto Preferences = Open();
    EXPECT_EQ(Preferences->ReadPatchLevel(u"Quorva.qdb"_s), 0);
    Preferences->WritePatchLevel(u"Quorva.qdb"_s, 17);
    // No Save comes before this, so WritePatchLevel must store the level at once.
    EXPECT_EQ(Open()->ReadPatchLevel(u"Quorva.qdb"_s), 17);

    QFile Inf(FDir.filePath(u"Quorva.inf"_s));
    ASSERT_TRUE(Inf.open(QIODevice::WriteOnly));
    Inf.write("[Files]\nQuorva.bin=1.6.0.0\nQuorva.prvdb=\n[Other]\nx=y\n");
    Inf.close();
    // The old entry shows that the list is replaced, not extended. Lines of other sections are
    // left out, and a name with an empty value keeps its equals sign.
    QStringList Files{u"stale"_s};
    Preferences->ReadUpdateFiles(Files);
    EXPECT_EQ(Files, (QStringList{u"Quorva.bin=1.6.0.0"_s, u"Quorva.prvdb="_s}));
}

// The program folder may not take the installation's values; the user's own still get saved.
TEST_F(PreferencesTest, SavingReportsWhatFailedAndWritesTheRest)
{
    auto Preferences = Open();
    // A folder with content now stands where the ini file belongs, so writing the installation's
    // settings fails. It is made after Open, so that just the saving is disturbed.
    ASSERT_TRUE(QDir(FDir.path()).mkpath(u"Quorva.ini/blocked"_s));
    Preferences->SetUpdatePath(u"/srv/quorva"_s);
    Preferences->SetBackupInterval(30);
    try {
        Preferences->Save();
        FAIL() << "no error reported";
    } catch (const Exception& Error) {
        EXPECT_TRUE(Error.Message().startsWith(u"Nogle indstillinger kunne ikke gemmes:\r"_s));
        EXPECT_TRUE(Error.Message().contains(u"Installationens indstillinger"_s));
        EXPECT_FALSE(Error.Message().contains(u"Brugerens indstillinger"_s));
    }
    // The interval was stored although Save raised an error, so one failing part does not stop the
    // other.
    EXPECT_EQ(Open()->BackupInterval(), 30);
}
