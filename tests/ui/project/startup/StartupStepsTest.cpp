/*
 * Tests the steps taken before the program's windows open: moving old ini settings and file lists
 * to their present form, reading the debug switches, and demanding the ini file. The migration
 * tests write a real file, let a TIniFile change it, and compare the bytes read back, so key order
 * and untouched lines count too. The internet switches are global state, which the test that
 * changes them saves and restores.
 */
#include "ui/project/startup/StartupSteps.h"

#include "foundation/AppUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, which is why it stands in QString's global
// namespace and not in the unnamed one. Failures then print readable text.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

using namespace Qt::StringLiterals;

namespace {

class IniMigrationTest : public ::testing::Test
{
protected:
    // An ini file of Text, migrated, read back whole.
    QString Migrated(const QString& Text)
    {
        const QString Name = Folder.filePath(u"Quorva.ini"_s);
        QFile File(Name);
        // Truncate matters because the cases of one test share the folder and the name; a longer
        // earlier text would otherwise leave its tail.
        EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Text.toUtf8());
        File.close();
        {
            // The inner scope ends the ini object before the file is read back, so that what it
            // writes on the way out is seen.
            TIniFile Ini(Name);
            MigrateIniSettings(Ini);
            MigrateUpdateFileList(Ini);
        }
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return QString::fromUtf8(File.readAll());
    }

    QTemporaryDir Folder;
};

TEST_F(IniMigrationTest, OldKeysOfThePreviousVersionAreTakenOver)
{
    // The four empty proxy keys are expected where [WebUpdate] is missing or holds no key. One key
    // is enough to keep them out, which is why some cases below carry A=1.
    const QString Proxy = u"[WebUpdate]\nProxyServer=\nProxyPort=\nProxyUsername=\nProxyPassword=\n"_s;
    struct TCase
    {
        // The match is by case: an address ending in Quorva15 moves to Quorva16, one ending in
        // quorva15 stays, and b.PRV stays while a.prv becomes a.prvdb.
        QString Before;
        QString After;
    } Cases[] = {
        {u"[Connection]\nPath=X\n[WebUpdate]\nA=1\n"_s,
         u"[Connection]\nDatabasePath=X\n[WebUpdate]\nA=1\n"_s},
        {u"[Connection]\nDatabasePath=Y\n"_s, u"[Connection]\nDatabasePath=Y\n"_s + Proxy},
        {u"[WebUpdate]\n"_s, Proxy},
        {u"[WebUpdate]\nProxyServer=p\n"_s, u"[WebUpdate]\nProxyServer=p\n"_s},
        {u"[WebUpdate]\nUpdateUrl=https://update.tolvance.dk/Update/Quorva15\n"_s,
         u"[WebUpdate]\nUpdateUrl=https://update.tolvance.dk/Update/Quorva16\n"_s},
        {u"[WebUpdate]\nUpdateUrl=https://update.tolvance.dk/Update/quorva15\n"_s,
         u"[WebUpdate]\nUpdateUrl=https://update.tolvance.dk/Update/quorva15\n"_s},
        {u"[Settings]\nUpdateFiles=a.prv;b.PRV;c.prvdb\n[WebUpdate]\nA=1\n"_s,
         u"[Settings]\nUpdateFiles=a.prvdb;b.PRV;c.prvdb\n[WebUpdate]\nA=1\n"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Before.toStdString());
        EXPECT_EQ(Migrated(Case.Before), Case.After);
    }
}

TEST(FileListTest, OnlyItemsEndingExactlyInTheOldExtensionChange)
{
    // A changed list is also written anew: quotes around a name with a space are kept, but the
    // space between two items becomes a semicolon. Lists with nothing to rename come back as they
    // were.
    struct TCase
    {
        QString Before;
        bool Changed;
        QString After;
    } Cases[] = {
        {u"a.prv;b.PRV;c.prvdb"_s, true, u"a.prvdb;b.PRV;c.prvdb"_s},
        {u"x.txt;y.prvdb"_s, false, u"x.txt;y.prvdb"_s},
        {u"\"mine filer.prv\" z.prv"_s, true, u"\"mine filer.prvdb\";z.prvdb"_s},
        {QString(), false, QString()},
    };
    for (const TCase& Case : Cases) {
        // The function edits its argument in place, so it works on a copy; the result tells
        // whether anything was renamed.
        QString List = Case.Before;
        EXPECT_EQ(RenameFileListExtensions(List, u".prv"_s, u".prvdb"_s), Case.Changed)
            << Case.Before.toStdString();
        EXPECT_EQ(List, Case.After);
    }
}

TEST(FileListTest, TheFileListIsWrittenOnlyWhenAValueChanged)
{
    QTemporaryDir Folder;
    const QString Name = Folder.filePath(u"Quorva.inf"_s);
    const QByteArray Text = "[Files]\nA=x.prv;y.txt\nB=z.txt\n";
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text);
    File.close();
    {
        TIniFile Inf(Name);
        MigrateInfFileList(Inf);
    }
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "[Files]\nA=x.prvdb;y.txt\nB=z.txt\n");
    File.close();

    // The list is already migrated, so a second run must not write. File times can be too coarse
    // to show a quick rewrite, hence the check of Modified() as well.
    const QDateTime Written = QFileInfo(Name).lastModified();
    TIniFile Again(Name);
    MigrateInfFileList(Again);
    EXPECT_EQ(QFileInfo(Name).lastModified(), Written);
    EXPECT_FALSE(Again.Modified());
}

TEST(StartupSwitchesTest, TheOptionsSectionSetsTheSwitchesAndAvoidingTheInternetWins)
{
    // An empty ini gives the defaults: news and updates on, the other switches off. The text read
    // next turns each of the six round, so a key that was not read would show.
    const TStartupSwitches Defaults = ReadDebugOptions(TIniFile::FromText(QString()));
    EXPECT_FALSE(Defaults.Debug);
    EXPECT_TRUE(Defaults.DisplayNews);
    EXPECT_TRUE(Defaults.AllowUpdate);
    EXPECT_FALSE(Defaults.SimulateProjectSaveError);
    EXPECT_FALSE(Defaults.Internet.IgnoreInternetConnection);
    EXPECT_FALSE(Defaults.Internet.AvoidInternetConnection);

    const TStartupSwitches Read = ReadDebugOptions(
        TIniFile::FromText(u"[Options]\nDebug=1\nDisplayNews=0\nAllowUpdate=0\nSimulateProjectSaveError=1\n"
                           u"IgnoreInternetConnection=1\nAvoidInternetConnection=1\n"_s));
    EXPECT_TRUE(Read.Debug);
    EXPECT_FALSE(Read.DisplayNews);
    EXPECT_FALSE(Read.AllowUpdate);
    EXPECT_TRUE(Read.SimulateProjectSaveError);
    EXPECT_TRUE(Read.Internet.IgnoreInternetConnection);
    EXPECT_TRUE(Read.Internet.AvoidInternetConnection);

    // Ignoring the connection makes the answer true without asking the network, and avoiding it
    // then turns the answer to false although both are set.
    const TInternetSwitches Saved = InternetSwitches();
    InternetSwitches().IgnoreInternetConnection = true;
    EXPECT_TRUE(IsInternetAvailable());
    InternetSwitches().AvoidInternetConnection = true;
    EXPECT_FALSE(IsInternetAvailable());
    InternetSwitches() = Saved;
}

TEST(RequireIniFileTest, AMissingProgramIniNamesTheFile)
{
    // States the precondition; with an ini file present the call below would not throw.
    ASSERT_FALSE(QFile::exists(IniFileName()));
    try {
        RequireIniFile();
        FAIL() << "no error";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"Filen \""_s + IniFileName() + u"\" mangler"_s);
    }
}

} // namespace
