/*
 * Runs the built launcher as a process of its own inside a temporary folder, with small shell
 * scripts in place of the main program. A test lays out scripts, calls Run to start the launcher,
 * then Started to wait for the log in which the script that ran left its mark and arguments. The
 * environment given to the launcher points its configuration and data folders into the temporary
 * folder. The log must be removed between two runs in one test, or Started would return the
 * earlier one.
 */
#include "launcher/Launcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A main program that writes its name and its arguments, one per line, to $LAUNCH_LOG.
QByteArray FakeProgram(const QByteArray& Mark)
{
    // The script writes to a second file and renames it when complete, because Started reads the
    // log as soon as it exists. The argument count and the brackets make an empty argument visible
    // as "[]".
    return "#!/bin/sh\n{ echo " + Mark +
           "; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } "
           "> \"$LAUNCH_LOG.tmp\" && mv \"$LAUNCH_LOG.tmp\" \"$LAUNCH_LOG\"\n";
}

// Missing folders on the path are created. The file is not executable unless asked for, which the
// test of replacements relies on. A failed assertion leaves only this function, not the calling
// test.
void WriteFile(const QString& Path, const QByteArray& Content, bool Executable = false)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
    File.close();
    if (Executable)
        File.setPermissions(File.permissions() | QFile::ExeOwner);
}

class LauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The launcher looks beside itself, so each test works on a copy in a folder whose
        // contents it decides.
        Launcher = Dir.filePath(u"app/Quorva"_s);
        QDir().mkpath(Dir.filePath(u"app"_s));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva"), Launcher));
        Environment.insert(u"LAUNCH_LOG"_s, Log());
        // These folders are searched in a fixed order; the tests mark their programs "roaming" for
        // config, "local" for data and "common" for the first entry of the data dirs.
        for (const auto& [Name, Sub] : {std::pair{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}})
            Environment.insert(QString::fromLatin1(Name), Dir.filePath(QString::fromLatin1(Sub)));
        Environment.insert(u"XDG_DATA_DIRS"_s, Dir.filePath(u"common"_s) + u":/usr/share"_s);
        // With no display to connect to, the launcher's messages are read from its standard error.
        Environment.remove(u"DISPLAY"_s);
        Environment.remove(u"WAYLAND_DISPLAY"_s);
    }

    QString Log() const { return Dir.filePath(u"launch.log"_s); }

    // Runs the launcher; its standard error, and the exit code in Code.
    QString Run(const QStringList& Arguments, int& Code, const QString& Program = {})
    {
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        Process.start(Program.isEmpty() ? Launcher : Program, Arguments);
        EXPECT_TRUE(Process.waitForFinished(30000));
        Code = Process.exitCode();
        return QString::fromLocal8Bit(Process.readAllStandardError());
    }

    // What the started program wrote, once it has; empty when nothing started.
    QStringList Started(int WaitMs = 15000) const
    {
        QElapsedTimer Timer;
        Timer.start();
        // The launcher may have ended before the program it started has written anything, so its
        // exit says nothing about the log and the file is polled for.
        while (!QFile::exists(Log()) && Timer.elapsed() < WaitMs)
            QThread::msleep(20);
        QFile File(Log());
        if (!File.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after the last line break. An empty argument is not
        // lost, since it is logged with its brackets.
        return QString::fromUtf8(File.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir Dir;
    QString Launcher;
    // Starts from the environment of the test run, so that the scripts still find the shell's
    // commands; the changes reach only the launcher and what it starts.
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
};

TEST(LauncherCommandLine, JoinsWithBlanksOnlyAfterText)
{
    EXPECT_EQ(LauncherCommandLine({}), QString());
    EXPECT_EQ(LauncherCommandLine({u"a"_s, u"b"_s, u"c"_s}), u"a b c"_s);
    // Empty arguments before the first text leave no trace, but a later one still adds its blank,
    // which gives two between a and b.
    EXPECT_EQ(LauncherCommandLine({QString(), QString(), u"a"_s, QString(), u"b"_s}), u"a  b"_s);
}

TEST_F(LauncherTest, StartsTheProgramBesideItWithOneArgument)
{
    WriteFile(Dir.filePath(u"app/Quorva.bin"_s), FakeProgram("own"), true);
    int Code = -1;
    // The three arguments arrive as a single one, so the blank inside "b c" can no longer be told
    // from those that join.
    EXPECT_EQ(Run({u"a"_s, u"b c"_s, u"d"_s}, Code), QString());
    EXPECT_EQ(Code, 0);
    EXPECT_EQ(Started(), (QStringList{u"own"_s, u"1"_s, u"[a b c d]"_s}));

    QFile::remove(Log());
    EXPECT_EQ(Run({}, Code), QString());
    // Without arguments the program still gets one, which is empty.
    EXPECT_EQ(Started(), (QStringList{u"own"_s, u"1"_s, u"[]"_s}));
}

TEST_F(LauncherTest, APendingReplacementTakesThePlaceOfTheProgram)
{
    const QString Program = Dir.filePath(u"app/Quorva.bin"_s);
    WriteFile(Program, FakeProgram("old"), true);
    WriteFile(Program + u".update"_s, FakeProgram("new"), true);
    int Code = -1;
    Run({}, Code);
    EXPECT_EQ(Started().value(0), u"new"_s);
    EXPECT_FALSE(QFile::exists(Program + u".update"_s));

    // The replacement was renamed over the program, and no copy of the old one stays behind under
    // a similar name.
    EXPECT_EQ(QDir(Dir.filePath(u"app"_s)).entryList({u"Quorva.bin*"_s}), QStringList{u"Quorva.bin"_s});

    // A replacement that could not start (one unpacked without modes, a folder, a link) leaves
    // the old program to start.
    const auto NotExecutable = [&] {
        // Written without the executable flag.
        WriteFile(Program + u".update"_s, FakeProgram("broken"));
    };
    const auto AFolder = [&] {
        QDir().mkpath(Program + u".update"_s);
    };
    const auto ALink = [&] {
        WriteFile(Dir.filePath(u"elsewhere"_s), FakeProgram("linked"), true);
        QFile::link(Dir.filePath(u"elsewhere"_s), Program + u".update"_s);
    };
    for (const std::function<void()>& Make :
         {std::function<void()>(NotExecutable), std::function<void()>(AFolder),
          std::function<void()>(ALink)}) {
        QFile::remove(Log());
        Make();
        Run({}, Code);
        // The program in place is by now the one from the first part, so "new" means that the
        // candidate was passed over.
        EXPECT_EQ(Started().value(0), u"new"_s);
        // The first call removes a file or a link, the second a folder; whichever does not apply
        // has no effect. Without this the next candidate could not be made under the same name.
        QFile::remove(Program + u".update"_s);
        QDir(Program + u".update"_s).removeRecursively();
    }
}

TEST_F(LauncherTest, LooksInTheApplicationDataFoldersInOrder)
{
    const QString SubFolder = u"/Tolvance/Quorva 1.6/Quorva.bin"_s;
    WriteFile(Dir.filePath(u"common"_s) + SubFolder, FakeProgram("common"), true);
    // Both folders hold a program, so the mark tells which is searched first. The config folder,
    // filled below, comes before both.
    WriteFile(Dir.filePath(u"data"_s) + SubFolder, FakeProgram("local"), true);
    int Code = -1;
    EXPECT_EQ(Run({}, Code), QString());
    EXPECT_EQ(Started().value(0), u"local"_s);

    QFile::remove(Log());
    WriteFile(Dir.filePath(u"config"_s) + SubFolder, FakeProgram("roaming"), true);
    Run({}, Code);
    EXPECT_EQ(Started().value(0), u"roaming"_s);
}

TEST_F(LauncherTest, NoProgramAnywhereListsEveryFolder)
{
    int Code = -1;
    const QString Errors = Run({u"x"_s}, Code);
    // Finding nothing is not reported through the exit code, so a caller has only the messages to
    // go by.
    EXPECT_EQ(Code, 0);
    const QString SubFolder = u"/Tolvance/Quorva 1.6/Quorva.bin"_s;
    // The folders appear in search order, beginning with the launcher's own. Of the two entries in
    // XDG_DATA_DIRS only the first is listed.
    const QString Expected = QStringList{u"File not found: \n"_s + Dir.filePath(u"app/Quorva.bin"_s),
                                         u"File not found: \n"_s + Dir.filePath(u"config"_s) + SubFolder,
                                         u"File not found: \n"_s + Dir.filePath(u"data"_s) + SubFolder,
                                         u"File not found: \n"_s + Dir.filePath(u"common"_s) + SubFolder}
                                 .join(u'\n') +
                             u'\n';
    EXPECT_EQ(Errors, Expected);
    // Nothing is expected here, and the default wait would be spent in full, so a short one is
    // used.
    EXPECT_TRUE(Started(200).isEmpty());
}

TEST_F(LauncherTest, ARenamedLauncherStartsItsOwnNameOrTheIniFilesProduct)
{
    const QString Renamed = Dir.filePath(u"app/Other"_s);
    ASSERT_TRUE(QFile::copy(Launcher, Renamed));
    WriteFile(Dir.filePath(u"app/Other.bin"_s), FakeProgram("other"), true);
    // Both programs are present, so it is the launcher's own file name that decides.
    WriteFile(Dir.filePath(u"app/Quorva.bin"_s), FakeProgram("quorva"), true);
    int Code = -1;
    Run({}, Code, Renamed);
    EXPECT_EQ(Started().value(0), u"other"_s);

    QFile::remove(Log());
    // The settings file is named after the launcher too. Its product name wins although Other.bin
    // is still there.
    WriteFile(Dir.filePath(u"app/Other.ini"_s), "[System]\nProductName=Quorva\n");
    Run({}, Code, Renamed);
    EXPECT_EQ(Started().value(0), u"quorva"_s);
}

} // namespace
