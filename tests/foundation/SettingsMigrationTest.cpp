/*
 * Checks that the first run copies the settings of the previous version from its registry key to
 * the current one, and that later runs leave the current key alone. The existence of the program
 * key decides whether a migration takes place. The result is read both through TPreferences and
 * directly from the registry. A separate test covers the helpers that list and delete registry
 * keys.
 */
#include "foundation/SettingsMigration.h"
#include "foundation/AppValues.h"
#include "foundation/Preferences.h"
#include "foundation/RegistryUtils.h"
#include "platform/registry/Registry.h"
#include "support/RegistryKeyTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MigrationTest : public TRegistryKeyTest
{
protected:
    MigrationTest()
        : TRegistryKeyTest({ProgramRegistryKey(), PreviousProgramRegistryKey()})
    {
    }
};

} // namespace

TEST_F(MigrationTest, TheFirstRunTakesOverTheSettingsOfVersion15Once)
{
    {
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey(PreviousProgramRegistryKey() + u"\\Preferences"_s, true));
        Registry.WriteString(u"FullName"_s, u"Jens Hansen"_s);
        Registry.WriteInteger(u"BackupGenerations"_s, 4);
        Registry.WriteInteger(u"BackupInterval"_s, 15);
        // Preferences is still the open key, so the leading backslash is needed to make the path
        // start at the root instead of below it.
        ASSERT_TRUE(
            Registry.OpenKey(u"\\"_s + PreviousProgramRegistryKey() + u"\\Shortcuts\\Group0"_s, true));
        Registry.WriteString(u"Caption"_s, u"Projekter"_s);
        Registry.WriteBinaryData(u"Layout"_s, QByteArray("\x01\x02", 2));
    }
    // A program key left over from elsewhere would make the migration a no-op, so its absence is a
    // precondition of the test.
    ASSERT_FALSE(HasProgramRegistryKey());
    EXPECT_TRUE(MigrateRegistrySettings());
    EXPECT_TRUE(HasProgramRegistryKey());

    QTemporaryDir Dir;
    // No key is passed, so TPreferences uses its default, which must be the key just filled.
    TPreferences Preferences(Dir.filePath(u"Quorva.ini"_s));
    EXPECT_EQ(Preferences.UserFullName(), u"Jens Hansen"_s);
    EXPECT_EQ(Preferences.BackupGenerations(), 4);
    TRegistry Registry;
    ASSERT_TRUE(Registry.OpenKeyReadOnly(ProgramRegistryKey() + u"\\Preferences"_s));
    // The default interval is not carried over as a stored value.
    EXPECT_FALSE(Registry.ValueExists(u"BackupInterval"_s));
    ASSERT_TRUE(Registry.OpenKeyReadOnly(u"\\"_s + ProgramRegistryKey() + u"\\Shortcuts\\Group0"_s));
    EXPECT_EQ(Registry.ReadString(u"Caption"_s), u"Projekter"_s);
    EXPECT_EQ(Registry.ReadBinaryData(u"Layout"_s), QByteArray("\x01\x02", 2));

    Preferences.SetUserFullName(u"Ny"_s);
    Preferences.Save();
    // A second copy would bring back "Jens Hansen" over the user's new name.
    EXPECT_FALSE(MigrateRegistrySettings());
    EXPECT_EQ(TPreferences(Dir.filePath(u"Quorva.ini"_s)).UserFullName(), u"Ny"_s);
}

TEST_F(MigrationTest, WithoutAnOldVersionTheProgramKeyIsStillCreated)
{
    // The result is true even with nothing to copy: the new key marks the migration as done, so
    // the next call returns false.
    EXPECT_TRUE(MigrateRegistrySettings());
    EXPECT_TRUE(HasProgramRegistryKey());
    EXPECT_FALSE(MigrateRegistrySettings());
}

TEST(RegistryUtils, SubKeysAreListedAndDeletedWithTheirChildren)
{
    const QString Key = u"Software\\Tolvance\\UtilsTest"_s;
    ASSERT_TRUE(TRegistry().CreateKey(Key + u"\\Layouts\\Grid\\Columns"_s));
    ASSERT_TRUE(TRegistry().CreateKey(Key + u"\\Extensions"_s));
    QStringList Names{u"stale"_s};
    GetRegistrySubKeys(Key, Names);
    // Just the direct children are listed, so Grid and Columns are missing; the stale entry is
    // gone.
    EXPECT_EQ(Names, (QStringList{u"Extensions"_s, u"Layouts"_s}));
    EXPECT_TRUE(DeleteRegistryKey(Key + u"\\Layouts"_s));
    EXPECT_FALSE(TRegistry().KeyExists(Key + u"\\Layouts\\Grid"_s));
    // Deleting a key that no longer exists reports false instead of raising an error.
    EXPECT_FALSE(DeleteRegistryKey(Key + u"\\Layouts"_s));
    GetRegistrySubKeys(Key + u"\\Missing"_s, Names);
    EXPECT_TRUE(Names.isEmpty());
    // This test has no registry fixture, so it removes its own key.
    DeleteRegistryKey(Key);
}
