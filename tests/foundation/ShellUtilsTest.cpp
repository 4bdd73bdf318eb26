/*
 * Checks how programs are quoted, started, awaited and killed, and where temporary and special
 * folders lie. The process tests run small Unix commands and judge them by exit code or by side
 * effects on disk. Failure to start is an exception from ExecuteProgram but a null result from
 * StartProgram. The folder tests check access rights and the XDG environment variables.
 */
#include "foundation/ShellUtils.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

TEST(QuoteCommandLine, QuotesTheProgramOnly)
{
    EXPECT_EQ(QuoteCommandLine(u"C:\\x y\\p.exe"_s, {}), u"\"C:\\x y\\p.exe\""_s);
    // The argument text is appended as it stands after one blank, so the caller has to quote
    // arguments that need it.
    EXPECT_EQ(QuoteCommandLine(u"C:\\x y\\p.exe"_s, u"/a \"b c\""_s), u"\"C:\\x y\\p.exe\" /a \"b c\""_s);
}

TEST(ExecuteProgram, ArgumentsNeverReachAShell)
{
    QTemporaryDir Folder;
    const QString Marker = Folder.filePath(u"ran"_s);
    // A file name that a shell would split into a second command and expand.
    const QString Name =
        u"a; touch "_s + Marker + u"; $(touch "_s + Marker + u") `touch "_s + Marker + u"`"_s;
    // The command exits with 0 if it receives the odd name as one non-empty argument. Had the name
    // been split or expanded, the exit code would differ or the marker file would exist.
    EXPECT_EQ(ExecuteProgram(u"test"_s, {u"-n"_s, Name}, true, true), 0u);
    EXPECT_EQ(ExecuteProgram(u"test"_s, {Name, u"="_s, Name}, true, true), 0u);
    EXPECT_FALSE(QFileInfo::exists(Marker));
}

TEST(ExecuteProgram, ExitCodesAndFailures)
{
    EXPECT_EQ(ExecuteProgram(u"sh"_s, {u"-c"_s, u"exit 7"_s}, true, false), 7u);
    // The shell kills itself with a signal and so has no exit code of its own; CrashExitCode
    // stands in for it.
    EXPECT_EQ(ExecuteProgram(u"sh"_s, {u"-c"_s, u"kill -9 $$"_s}, true, false), CrashExitCode);
    EXPECT_EQ(ExecuteProgram(u"sh"_s, {u"-c"_s, u"exit 3"_s}, false, false), 0u); // not waited for
    try {
        ExecuteProgram(u"/nonexistent/program"_s, {}, true, false);
        ADD_FAILURE();
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"Unable to execute /nonexistent/program"_s);
    }
    // A program that cannot be started is reported even when its end is not waited for.
    EXPECT_THROW(ExecuteProgram(u"/nonexistent/program"_s, {}, false, false), Exception);
}

TEST(StartProgram, StartsAndKills)
{
    EXPECT_EQ(StartProgram(u"/nonexistent/program"_s, {}, false), nullptr);
    std::unique_ptr<QProcess> Process = StartProgram(u"sleep"_s, {u"30"_s}, false);
    ASSERT_NE(Process, nullptr);
    EXPECT_EQ(Process->state(), QProcess::Running);
    QElapsedTimer Timer;
    Timer.start();
    // KillProcess also resets the caller's pointer. The time limit of 10 seconds is well below the
    // 30 seconds of sleep, so a mere wait for the natural end would fail.
    KillProcess(Process);
    EXPECT_EQ(Process, nullptr);
    EXPECT_LT(Timer.elapsed(), 10000);
    KillProcess(Process); // nothing left: no effect

    TProcessInfo Info;
    ASSERT_TRUE(StartProcess(u"true"_s, {}, true, Info));
    EXPECT_GT(Info.ProcessId, 0);
    EXPECT_TRUE(Info.Process->waitForFinished(10000));
}

TEST(TempFolder, PrivateFreshAndReused)
{
    const QString Folder = GetTempFolder();
    EXPECT_TRUE(Folder.endsWith(u'/'));
    EXPECT_NE(QDir::cleanPath(Folder), QDir::cleanPath(QDir::tempPath()));
    EXPECT_EQ(GetTempFolder(), Folder);
    const QFileInfo Info(Folder);
    EXPECT_TRUE(Info.isDir());
    // Qt reports the rights of the file's owner and of the current user in separate bits. The mask
    // 0x0FFF drops the owner bits and the second mask the user bits, which leaves group and
    // others; these must have no access.
    EXPECT_EQ(Info.permissions() & 0x0FFF & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), 0)
        << std::hex << Info.permissions();
    EXPECT_EQ(Info.ownerId(), getuid());

    const QString A = CreateTempFile();
    const QString B = CreateTempFile();
    EXPECT_NE(A, B);
    EXPECT_TRUE(A.startsWith(Folder));
    EXPECT_TRUE(A.endsWith(u".tmp"_s));
    EXPECT_EQ(QFileInfo(A).size(), 0);
    EXPECT_EQ(QFileInfo(A).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(GetSpecialFolder, MapsToTheXdgFolders)
{
    // The test main points the XDG variables at a private folder.
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), qEnvironmentVariable("XDG_CONFIG_HOME") + u"/"_s);
    EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA), qEnvironmentVariable("XDG_DATA_HOME") + u"/"_s);
    const QByteArray Saved = qgetenv("XDG_DATA_DIRS");
    // The relative entry is passed over and the first absolute one is taken.
    qputenv("XDG_DATA_DIRS", "relative/x:/opt/share:/usr/share");
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), u"/opt/share/"_s);
    qunsetenv("XDG_DATA_DIRS");
    // Without the variable, the first default folder of the XDG specification applies.
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), u"/usr/local/share/"_s);
    qputenv("XDG_DATA_DIRS", Saved);
    EXPECT_TRUE(GetSpecialFolder(CSIDL_PERSONAL).endsWith(u'/'));
    // An unknown folder number gives an empty string, not an error.
    EXPECT_EQ(GetSpecialFolder(0x7777), QString());
}
