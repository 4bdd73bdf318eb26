/*
 * Round-trips a settings object through the registry and an INI file by way of its Qt properties.
 * Loading starts from the defaults and lays stored values over them, while saving keeps only what
 * differs from the defaults and removes the rest. The tests therefore change members, save, and
 * check both the raw names in storage and a freshly opened object. The static switch in the
 * settings class is shared by all tests and has to be reset between them.
 */
#include "Common/Trenqo/TestSettings.h"

#include "platform/registry/Registry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "support/RegistryKeyTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Location = u"Software\\Tolvance\\TrenqoTest"_s;

class ConfigObjectTest : public TRegistryKeyTest
{
protected:
    ConfigObjectTest()
        : TRegistryKeyTest({Location})
    {
    }
    void TearDown() override
    {
        // The flag is static and outlives the test; left on, it would change the defaults for
        // later tests in the same process.
        TTestSettings::SwitchStartsOff = false;
        TRegistryKeyTest::TearDown();
    }

    // An empty list means either a missing key or a key without values; a test that must tell them
    // apart asks KeyExists.
    static QStringList StoredNames()
    {
        TRegistry Registry;
        if (!Registry.OpenKeyReadOnly(Location + u"\\Preferences"_s))
            return {};
        return Registry.GetValueNames();
    }

    // Builds a new object from storage on each call, so values seen after a reopen have passed
    // through the registry.
    static std::unique_ptr<TTestSettings> Open()
    {
        return TTrenqoConfigObject::Create<TTestSettings>(Location, TConfigStorage::CurrentUser,
                                                          u"Preferences"_s);
    }
};

} // namespace

TEST_F(ConfigObjectTest, ANewUserGetsTheDefaultsAndNothingIsCreated)
{
    const auto Settings = Open();
    // The class info gives 2 and true, overriding the member initialisers 0 and false; the name
    // and price come from SetDefaults.
    EXPECT_EQ(Settings->FCount, 2);
    EXPECT_TRUE(Settings->FSwitch);
    EXPECT_EQ(Settings->FName, u"login"_s);
    EXPECT_EQ(Settings->FPrice, 132.0);
    EXPECT_FALSE(TRegistry().KeyExists(Location));
}

TEST_F(ConfigObjectTest, ChangedValuesRoundTripAndDefaultsAreRemoved)
{
    auto Settings = Open();
    Settings->FCount = 5;
    Settings->FPrice = 99.95;
    Settings->FWhen = QDateTime(QDate(2026, 12, 15), QTime(7, 30, 15, 250));
    // The property is declared STORED false, so its name is missing from the list below and
    // reopening brings back the default text.
    Settings->FDerived = u"changed"_s;
    Settings->Save();
    EXPECT_EQ(StoredNames(), (QStringList{u"Count"_s, u"Price"_s, u"When"_s}));

    Settings = Open();
    EXPECT_EQ(Settings->FCount, 5);
    EXPECT_EQ(Settings->FPrice, 99.95);
    EXPECT_EQ(Settings->FWhen, QDateTime(QDate(2026, 12, 15), QTime(7, 30, 15, 250)));
    EXPECT_EQ(Settings->FDerived, u"never stored"_s);

    // 2 is the declared default, so Save has to delete the stored Count; merely skipping it would
    // let the old 5 load again.
    Settings->FCount = 2;
    Settings->Save();
    EXPECT_EQ(StoredNames(), (QStringList{u"Price"_s, u"When"_s}));
}

TEST_F(ConfigObjectTest, SavingOnlyDefaultsDeletesTheKeyUnlessItHasSubKeys)
{
    auto Settings = Open();
    Settings->FCount = 9;
    Settings->Save();
    ASSERT_TRUE(TRegistry().KeyExists(Location + u"\\Preferences"_s));

    Settings->FCount = 2;
    Settings->Save();
    EXPECT_FALSE(TRegistry().KeyExists(Location + u"\\Preferences"_s));
    EXPECT_TRUE(TRegistry().KeyExists(Location));

    ASSERT_TRUE(TRegistry().CreateKey(Location + u"\\Preferences\\Child"_s));
    Settings->Save();
    EXPECT_TRUE(TRegistry().KeyExists(Location + u"\\Preferences"_s));
}

// A cleared text, a zero price and a switch set against a changed initial value are no
// defaults: each must come back as the user left it.
TEST_F(ConfigObjectTest, OnlyTheDefaultsObjectDecidesWhatIsLeftOut)
{
    // Now the default is false although the class info still says true. Comparing with the class
    // info would leave out the true set below, and reopening would then give false.
    TTestSettings::SwitchStartsOff = true;
    auto Settings = Open();
    ASSERT_FALSE(Settings->FSwitch);
    Settings->FName.clear();
    Settings->FPrice = 0;
    Settings->FSwitch = true;
    Settings->Save();

    Settings = Open();
    EXPECT_EQ(Settings->FName, QString());
    EXPECT_EQ(Settings->FPrice, 0.0);
    EXPECT_TRUE(Settings->FSwitch);
}

TEST_F(ConfigObjectTest, RegistryValuesAreReadByTheirKind)
{
    {
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey(Location + u"\\Preferences"_s, true));
        Registry.WriteInteger(u"Switch"_s, 5);
        Registry.WriteInteger(u"Name"_s, 1);
    }
    // A number where a text belongs is the registry's type error, passed on.
    EXPECT_THROW(Open(), EConvertError);
    {
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey(Location + u"\\Preferences"_s, false));
        Registry.DeleteValue(u"Name"_s);
    }
    // The stored integer 5 reads as true, so any check against exactly 1 would break this.
    EXPECT_TRUE(Open()->FSwitch);
}

TEST(IniConfigObject, ValuesLiveInTheirSectionAndUnreadableNumbersReadAsZero)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"Quorva.ini"_s);
    auto Settings =
        TTrenqoConfigObject::Create<TTestSettings>(FileName, TConfigStorage::IniFile, u"Settings"_s);
    Settings->FPrice = 0.5;
    Settings->FCount = 3;
    Settings->Save();
    TIniFile Ini(FileName);
    EXPECT_EQ(Ini.ReadSectionValues(u"Settings"_s), (QStringList{u"Count=3"_s, u"Price=0.5"_s}));

    Ini.WriteString(u"Settings"_s, u"Count"_s, u"abc"_s);
    Ini.UpdateFile();
    Settings = TTrenqoConfigObject::Create<TTestSettings>(FileName, TConfigStorage::IniFile, u"Settings"_s);
    // A value that is present but unreadable becomes 0, not the default 2 that a missing one would
    // give.
    EXPECT_EQ(Settings->FCount, 0);
    EXPECT_EQ(Settings->FPrice, 0.5);

    Settings->FCount = 2;
    Settings->FPrice = 132.0;
    Settings->Save();
    EXPECT_TRUE(TIniFile(FileName).ReadSection(u"Settings"_s).isEmpty());
}
