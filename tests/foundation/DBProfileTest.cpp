/*
 * Checks how database profiles are kept in the registry and how the system profile is kept in an
 * ini section. A list writes its count, its current index and one numbered subkey per profile, and
 * a fresh list is loaded to see what was really stored. Values equal to the defaults are left out
 * in both stores, so a changed default also changes what existing stores mean. The registry tests
 * work below a key of their own, which the fixture hands to its base class.
 */
#include "foundation/DBProfile.h"
#include "foundation/AppUtils.h"
#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "support/RegistryKeyTest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"Software\\Tolvance\\ProfileTest\\Database Profiles"_s;

class ProfilesTest : public TRegistryKeyTest
{
protected:
    ProfilesTest()
        : TRegistryKeyTest({u"Software\\Tolvance\\ProfileTest"_s})
    {
    }

    // Gives an empty list when the key does not exist, so a missing key and one without subkeys
    // look the same here.
    static QStringList SubKeys()
    {
        TRegistry Registry;
        return Registry.OpenKeyReadOnly(Key) ? Registry.GetKeyNames() : QStringList();
    }
    // Reads the stored state into a new object, so nothing left in the memory of the saving list
    // can hide a value that was not written. Errors from loading pass through to the test.
    static std::unique_ptr<TDatabaseProfiles> Loaded()
    {
        auto Profiles = std::make_unique<TDatabaseProfiles>(Key);
        Profiles->LoadFromRegistry();
        return Profiles;
    }
};

// Sets just the name and the path. The test of the stored value names relies on this, because
// another changed field would add a value to the subkey.
void AddProfile(TDatabaseProfiles& Profiles, const QString& Name)
{
    TDatabaseProfile& Profile = Profiles.Add();
    Profile.SetName(Name);
    Profile.FDatabasePath = u"/data/"_s + Name + u".qdb"_s;
}

} // namespace

TEST_F(ProfilesTest, RemovedProfilesDisappearAndNumbersStayWithoutGaps)
{
    TDatabaseProfiles Profiles(Key);
    for (const QString& Name : {u"Kontor"_s, u"Lager"_s, u"Hjem"_s})
        AddProfile(Profiles, Name);
    Profiles.Items(2).FUpdateEnabled = false;
    Profiles.SetCurrentIndex(2);
    Profiles.SaveToRegistry();
    EXPECT_EQ(SubKeys(), (QStringList{u"Profile0"_s, u"Profile1"_s, u"Profile2"_s}));

    // Deleting the first profile moves Lager from 1 to 0 and Hjem from 2 to 1, so the index is set
    // to 1 to keep Hjem current. Saving must then rewrite both subkeys and remove Profile2.
    Profiles.Delete(0);
    Profiles.SetCurrentIndex(1);
    Profiles.SaveToRegistry();
    EXPECT_EQ(SubKeys(), (QStringList{u"Profile0"_s, u"Profile1"_s}));

    const auto Reread = Loaded();
    ASSERT_EQ(Reread->Count(), 2);
    EXPECT_EQ(Reread->Items(0).GetName(), u"Lager"_s);
    EXPECT_EQ(Reread->GetCurrent()->GetName(), u"Hjem"_s);
    EXPECT_FALSE(Reread->GetCurrent()->FUpdateEnabled);
    // The search ignores case and gives a pointer to the profile inside the list, not to a copy.
    EXPECT_EQ(Reread->FindByName(u"LAGER"_s), &Reread->Items(0));
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKeyReadOnly(Key));
    EXPECT_EQ(Registry.ReadInteger(u"ProfileCount"_s), 2);
    EXPECT_EQ(Registry.ReadInteger(u"ProfileIndex"_s), 1);
    // Values equal to a fresh profile's are left out.
    ASSERT_TRUE(Registry.OpenKeyReadOnly(u"Profile0"_s));
    EXPECT_EQ(Registry.GetValueNames(), (QStringList{u"DatabasePath"_s, u"Name"_s}));
}

TEST_F(ProfilesTest, AnEmptyListDeletesTheKey)
{
    TDatabaseProfiles Profiles(Key);
    AddProfile(Profiles, u"Kontor"_s);
    Profiles.SaveToRegistry();
    Profiles.Clear();
    Profiles.SaveToRegistry();
    EXPECT_FALSE(TRegistry().KeyExists(Key));
    // Loading from a key that does not exist is no error: the list is empty, its index 0 and its
    // current profile null.
    const auto Reread = Loaded();
    EXPECT_EQ(Reread->Count(), 0);
    EXPECT_EQ(Reread->CurrentIndex(), 0);
    EXPECT_EQ(Reread->GetCurrent(), nullptr);
}

// A list with profiles always has a current one, whatever index the store holds.
TEST_F(ProfilesTest, AStoredIndexOutsideTheListSelectsTheFirst)
{
    // The indexes are one past what two profiles allow, one below zero, and none stored.
    for (const std::optional<int> Stored :
         {std::optional<int>(5), std::optional<int>(-3), std::optional<int>()}) {
        TRegistry Registry;
        // Starting from a deleted key matters for the last round, where an index left by the round
        // before would stand in for the missing one.
        Registry.DeleteKey(Key);
        ASSERT_TRUE(Registry.OpenKey(Key, true));
        Registry.WriteInteger(u"ProfileCount"_s, 2);
        if (Stored)
            Registry.WriteInteger(u"ProfileIndex"_s, *Stored);
        Registry.CreateKey(u"Profile0"_s);
        Registry.CreateKey(u"Profile1"_s);
        Registry.CloseKey();
        const auto Profiles = Loaded();
        EXPECT_EQ(Profiles->Count(), 2);
        EXPECT_EQ(Profiles->CurrentIndex(), 0);
        EXPECT_NE(Profiles->GetCurrent(), nullptr);
    }
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKey(Key, false));
    // A key that exists without its count is an error, unlike a missing key, which loads as an
    // empty list.
    Registry.DeleteValue(u"ProfileCount"_s);
    Registry.CloseKey();
    EXPECT_THROW(Loaded(), EConvertError);
}

TEST(DatabaseProfile, UpdateTimesAndCopies)
{
    TDatabaseProfile Profile;
    const QDateTime Last(QDate(2026, 12, 1), QTime(6, 0));
    Profile.SetUpdateLastTime(Last);
    Profile.FUpdateNextTime = Last.addDays(7);
    // Setting the same time again keeps the planned next update; a different time clears it, so
    // that it has to be worked out anew. The next time must therefore be set after the last one.
    Profile.SetUpdateLastTime(Last);
    EXPECT_EQ(Profile.FUpdateNextTime, Last.addDays(7));
    Profile.SetUpdateLastTime(Last.addDays(1));
    EXPECT_FALSE(Profile.FUpdateNextTime.isValid());

    Profile.FUpdatePrivate = false;
    TDatabaseProfile Copy;
    Copy.Assign(Profile);
    EXPECT_FALSE(Copy.FUpdatePrivate);
    EXPECT_EQ(Copy.GetUpdateLastTime(), Last.addDays(1));
    EXPECT_TRUE(Profile.HasNoUpdatePath());
}

TEST(SystemDatabaseProfile, LivesInTheConnectionSectionWithoutItsDefaults)
{
    auto Ini = TIniFile::FromText(u"[Connection]\nReadOnly=1\n"_s);
    TSystemDatabaseProfile System;
    EXPECT_EQ(System.GetName(), u"Standard database"_s);
    EXPECT_EQ(System.GetDatabasePath(), AppFileName(u"FoundationTests.qdb"_s));
    // A profile that still has its defaults writes nothing, and ReadOnly, which is not one of its
    // values, must survive the saving.
    System.SaveToIni(Ini, u"Connection"_s);
    EXPECT_EQ(Ini.ReadSection(u"Connection"_s), QStringList{u"ReadOnly"_s});

    System.SetUpdateLastTime(QDateTime(QDate(2026, 11, 30), QTime(23, 15)));
    System.FDatabasePath = u"/data/Other.qdb"_s;
    System.SaveToIni(Ini, u"Connection"_s);
    // Now the two changed values are stored, the time in ISO form, behind the line that was there
    // already.
    EXPECT_EQ(Ini.ReadSectionValues(u"Connection"_s),
              (QStringList{u"ReadOnly=1"_s, u"DatabasePath=/data/Other.qdb"_s,
                           u"UpdateLastTime=2026-11-30T23:15:00"_s}));
    TSystemDatabaseProfile Reread;
    Reread.LoadFromIni(Ini, u"Connection"_s);
    EXPECT_EQ(Reread.GetDatabasePath(), u"/data/Other.qdb"_s);
    EXPECT_EQ(Reread.GetUpdateLastTime(), QDateTime(QDate(2026, 11, 30), QTime(23, 15)));
}
