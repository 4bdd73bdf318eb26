/*
 * Checks how program names, registry keys, folders and file paths follow from the name and place
 * of the running executable, how a product name is read from an ini file, and how system versions
 * compare. The expected names are literals, so the first two tests hold for a test program called
 * FoundationTests. The ini test works on a file in a temporary folder and leaves the program's own
 * folder alone.
 */
#include "foundation/AppValues.h"
#include "foundation/AppUtils.h"
#include "foundation/WinUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The test program has no ini file beside it, so it is its own product.
TEST(AppValues, NamesDeriveFromTheProgramWithoutIniFile)
{
    EXPECT_EQ(ExeBaseName(), u"FoundationTests"_s);
    EXPECT_EQ(GetProductName(), u"FoundationTests"_s);
    // The version is part of the key, so these two literals must move together when the program's
    // version changes.
    EXPECT_EQ(ProgramRegistryKey(), u"Software\\Tolvance\\FoundationTests 1.6"_s);
    EXPECT_EQ(PreviousProgramRegistryKey(), u"Software\\Tolvance\\FoundationTests 1.5"_s);
    EXPECT_EQ(DefaultDatabaseFileName(), u"FoundationTests.qdb"_s);
    EXPECT_FALSE(IsSecondEdition());
    EXPECT_EQ(ExeFolder(), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_EQ(AppDataFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                   u"/Tolvance/FoundationTests/"_s);
    EXPECT_EQ(AppDataFileName(u"UserInfo.dat"_s), AppDataFolder() + u"UserInfo.dat"_s);
}

TEST(AppValues, FilesBesideTheProgramKeepOnlyTheirName)
{
    const struct
    {
        // An extension alone is put behind the program's base name, while a path loses its
        // folders, whichever slash it uses. An empty name gives the folder itself.
        QString Name;
        QString Expected;
    } Cases[] = {
        {u".ini"_s, u"FoundationTests.ini"_s},
        {u"C:\\Elsewhere\\Notes.txt"_s, u"Notes.txt"_s},
        {u"/elsewhere/Notes.txt"_s, u"Notes.txt"_s},
        {u"Quorva.sch"_s, u"Quorva.sch"_s},
        {QString(), QString()},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(AppFileName(Case.Name), ExeFolder() + Case.Expected) << Case.Name.toStdString();
    EXPECT_EQ(IniFileName(), ExeFolder() + u"FoundationTests.ini"_s);
}

TEST(AppValues, ProductNameComesFromSystemSectionWhenGiven)
{
    QTemporaryDir Dir;
    const struct
    {
        // Section and key match in any case and blanks around the value go: "productname = Ulx "
        // gives "Ulx". An empty value and a key in another section both read as empty.
        QByteArray Text;
        QString Expected;
    } Cases[] = {
        {"[System]\nProductName=Other\n", u"Other"_s},
        {"[system]\nproductname = Ulx \n", u"Ulx"_s},
        {"[System]\nProductName=\n", QString()},
        {"[Settings]\nProductName=Other\n", QString()},
    };
    const QString FileName = Dir.filePath(u"Quorva.ini"_s);
    // Nothing has been written yet, so this covers a missing file, which reads as empty instead of
    // failing.
    EXPECT_EQ(ReadIniProductName(FileName), QString());
    for (const auto& Case : Cases) {
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Case.Text);
        File.close();
        EXPECT_EQ(ReadIniProductName(FileName), Case.Expected) << Case.Text.constData();
    }
}

TEST(WinUtils, VersionsCompareMajorMinorBuildInOrder)
{
    const struct
    {
        // The first part that differs decides: 10.0.1 passes 6.1.7600 on its major number,
        // although its minor and build are lower.
        TSystemVersion Running;
        bool Expected;
    } Cases[] = {
        {{6, 1, 7601}, true},  {{6, 2, 0}, true},     {{10, 0, 1}, true},
        {{6, 1, 7000}, false}, {{6, 0, 6002}, false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(IsVersionAtLeast(Case.Running, 6, 1, 7600), Case.Expected)
            << Case.Running.Major << '.' << Case.Running.Minor << '.' << Case.Running.Build;
    EXPECT_TRUE(IsWindows7OrLater());
    EXPECT_TRUE(IsWindows8OrLater());
}
