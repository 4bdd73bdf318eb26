// An update killed at any moment leaves an installation that starts wholly old or wholly new.
// The update runs in a child process (this very program, as UpdateKillsDriver.Run) against the
// local server, and is killed at a random moment: anywhere, during the commit of its 3,000
// files, or while its package's command runs. Then the launcher starts the installation's
// program (a script that starts a probe), which first does what the program's start does, then
// reports its own version and the contents of the 3,000 files.
//
// The suite kills 9 updates; QUORVA_UPDATE_KILLS=100 (or any other count) kills that many:
//
//     QUORVA_UPDATE_KILLS=100 build-rel/bin/UpdatesTests --gtest_filter='UpdateKills.*'
#include "updates/ProbeReports.h"
#include "updates/TestArchive.h"
#include "updates/TestSigningKey.h"
#include "updates/WebUpdate.h"

#include "platform/rtl/Halt.h"
#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int FileCount = 3000;
const char* const FolderVariable = "QUORVA_KILL_DRIVER_FOLDER";
const char* const UrlVariable = "QUORVA_KILL_DRIVER_URL";

void Put(const QString& Path, const QByteArray& Content, bool Executable = false)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
    File.close();
    if (Executable)
        File.setPermissions(File.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// The installation's program: a script that starts the probe Name of the build.
QByteArray Starter(const char* Name)
{
    return "#!/bin/sh\nexec " + QByteArray(TEST_BIN_DIR) + '/' + Name + " \"$@\"\n";
}

QString DataFile(int Index)
{
    return u"data/d%1/f%2.txt"_s.arg(Index % 30).arg(Index);
}

// The moments a run is killed at.
enum TKillMoment { kmAnywhere, kmCommit, kmCommand };

int KillCount()
{
    bool Ok = false;
    const int Count = qEnvironmentVariableIntValue("QUORVA_UPDATE_KILLS", &Ok);
    return Ok && Count > 0 ? Count : 9;
}

class UpdateKills : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old installation, kept aside to start each run from.
        Put(Pristine.filePath(u"Quorva.upd"_s), "[Files]\nCore=core.zip;1\n");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva"), Pristine.filePath(u"Quorva"_s)));
        Put(Pristine.filePath(u"Quorva.bin"_s), Starter("QuorvaProbeOld"), true);
        QList<TTestEntry> Entries;
        for (int Index = 0; Index < FileCount; ++Index) {
            Put(Pristine.filePath(DataFile(Index)), "v1");
            Entries.append({DataFile(Index).toUtf8(), "v2"});
        }
        // The new version: its files, its program and a command that takes a while.
        Entries.append({"Quorva.bin", Starter("QuorvaProbeNew")});
        Entries.append({"setup.sh",
                        "#!/bin/sh\ntouch \"$1/command-started\"\nsleep 0.3\ntouch \"$1/command-done\"\n",
                        false, 0100755});
        Entries.append(
            {"_package.ini", "[Package]\nRunCommand=setup.sh " + Program.toUtf8() + "\nRunMode=Silent\n"});
        Server.AddFile(u"u/_Packages.upd"_s, "[Files]\nCore=core.zip;2\n");
        Server.AddFile(u"u/core.zip"_s, MakeSignedArchive(Entries, {u"Core"_s, 2}));
        Environment.insert(u"QUORVA_PROBE_SOCKET"_s, Work.filePath(u"probe.sock"_s));
        Environment.insert(u"QUORVA_PROBE_FILES"_s, u"data"_s);
        Environment.insert(u"QUORVA_PROBE_INSTALLATION"_s, Program);
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY"})
            Environment.remove(QString::fromLatin1(Name));
    }

    // The old installation again, its files linked to the pristine ones: an update never writes
    // into a file, it renames new ones over them.
    void Reset() const
    {
        QDir(Program).removeRecursively();
        QDirIterator It(Pristine.path(), QDir::Files, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            const QString From = It.next();
            const QString To = Program + From.mid(Pristine.path().size());
            QDir().mkpath(QFileInfo(To).path());
            ASSERT_EQ(::link(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()), 0);
        }
    }

    // The staging folder of the running update, once there is one.
    QString StagingFolder() const
    {
        const QStringList Found =
            QDir(Program).entryList({u".quorva-update-*"_s}, QDir::Dirs | QDir::Hidden);
        return Found.isEmpty() ? QString() : Program + u'/' + Found.first();
    }

    // Starts the update in a child process, in a process group of its own: a kill takes the
    // update and the command it runs, as a power cut would.
    void StartUpdate(QProcess& Child) const
    {
        Child.setChildProcessModifier([] { ::setpgid(0, 0); });
        QProcessEnvironment Variables = QProcessEnvironment::systemEnvironment();
        Variables.insert(QString::fromLatin1(FolderVariable), Program);
        Variables.insert(QString::fromLatin1(UrlVariable), Server.Url(u"/u"_s));
        Child.setProcessEnvironment(Variables);
        Child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Child.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=UpdateKillsDriver.Run"_s});
        ASSERT_TRUE(Child.waitForStarted());
    }

    // Removes the test home of a killed child.
    static void RemoveHome(QProcess& Child)
    {
        const QByteArray Output = Child.readAllStandardOutput();
        const qsizetype At = Output.indexOf("home ");
        if (At < 0)
            return;
        const QString Home = QString::fromLocal8Bit(Output.mid(At + 5, Output.indexOf('\n', At) - At - 5));
        if (Home.startsWith(u"/tmp/quorva-test-"_s))
            QDir(Home).removeRecursively();
    }

    // Waits until Ready or the child ends; false when it ended first.
    static bool WaitFor(QProcess& Child, const std::function<bool()>& Ready)
    {
        while (!Ready()) {
            if (Child.state() == QProcess::NotRunning || Child.waitForFinished(1))
                return false;
        }
        return true;
    }

    // Starts the launcher until the program runs; the probe's report of the files.
    QStringList StartProgram(const TProbeReports& Reports) const
    {
        for (int Start = 0; Start < 3; ++Start) {
            QProcess Launcher;
            Launcher.setProcessEnvironment(Environment);
            Launcher.start(Program + u"/Quorva"_s, {});
            EXPECT_TRUE(Launcher.waitForFinished(30000));
            const QStringList Report = Reports.Next();
            if (Report.value(1) != u"[restart]"_s)
                return Report;
            // The old program put its replacement in place and ended: start again, as the user does.
            QThread::msleep(50);
        }
        return {u"<no start>"_s};
    }

    QTemporaryDir Work;
    QTemporaryDir Pristine;
    QString Program = Work.filePath(u"app"_s);
    TTestHttpServer Server;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
};

} // namespace

// Runs only as the child of the test below: the web update as the program's dialog runs it.
TEST(UpdateKillsDriver, Run)
{
    const QString Folder = qEnvironmentVariable(FolderVariable);
    if (Folder.isEmpty())
        GTEST_SKIP() << "run by KilledUpdatesLeaveAWholeVersion";
    // A killed program removes nothing: the parent removes the test home it names.
    std::printf("home %s\n", qgetenv("HOME").constData());
    std::fflush(stdout);
    TWebUpdate Update(qEnvironmentVariable(UrlVariable), Folder + u"/Quorva.upd"_s,
                      Folder + u"/Quorva.bin"_s);
    Update.SetPublicKey(QString::fromLatin1(TestPublicKey));
    try {
        if (Update.CheckForUpdates())
            Update.DoUpdate();
        Update.DeleteDownloadedList();
        if (!Update.PendingReplacement().isEmpty())
            ApplySelfUpdate(Update.PendingReplacement(), true, Folder + u"/Quorva.bin"_s);
    } catch (const THaltProgram&) {
    }
    std::fputs("done\n", stdout);
}

TEST_F(UpdateKills, KilledUpdatesLeaveAWholeVersion)
{
    const TProbeReports Reports(Work.filePath(u"probe.sock"_s));
    const QStringList Old{u"old"_s, u"[v1=%1]"_s.arg(FileCount)};
    const QStringList New{u"new"_s, u"[v2=%1]"_s.arg(FileCount)};

    // One whole run first, to learn how long a run and its commit take.
    Reset();
    QElapsedTimer Clock;
    Clock.start();
    QProcess Whole;
    StartUpdate(Whole);
    qint64 CommitStart = -1;
    qint64 CommitEnd = -1;
    while (!Whole.waitForFinished(1)) {
        const QString Staging = StagingFolder();
        const bool Committing = !Staging.isEmpty() && QFile::exists(Staging + u"/journal"_s);
        if (Committing && CommitStart < 0)
            CommitStart = Clock.elapsed();
        if (!Committing && CommitStart >= 0 && CommitEnd < 0)
            CommitEnd = Clock.elapsed();
    }
    const qint64 RunTime = Clock.elapsed();
    ASSERT_EQ(Whole.exitCode(), 0);
    ASSERT_TRUE(QFile::exists(Program + u"/command-done"_s));
    ASSERT_EQ(StartProgram(Reports), New);
    const qint64 CommitTime = std::max<qint64>(CommitEnd - CommitStart, 1);

    QRandomGenerator Random(20260531);
    const int Runs = KillCount();
    // The kills anywhere fall each into its own slice of the run, the first ones early.
    const int Anywhere = (Runs + 2) / 3;
    int Outcomes[2] = {0, 0};
    for (int Run = 0; Run < Runs; ++Run) {
        SCOPED_TRACE(Run);
        Reset();
        const auto Moment = TKillMoment(Run % 3);
        QProcess Child;
        StartUpdate(Child);
        bool Reached = true;
        qint64 Delay = 0;
        if (Moment == kmAnywhere) {
            const qint64 Slice = RunTime / Anywhere;
            Delay = Slice * (Run / 3) + Random.bounded(Slice + 1);
        } else if (Moment == kmCommit) {
            Reached = WaitFor(Child, [this] {
                const QString Staging = StagingFolder();
                return !Staging.isEmpty() && QFile::exists(Staging + u"/journal"_s);
            });
            Delay = Random.bounded(CommitTime + 1);
        } else {
            Reached = WaitFor(Child, [this] { return QFile::exists(Program + u"/command-started"_s); });
            Delay = Random.bounded(300);
        }
        ASSERT_TRUE(Reached) << "the update ended before the moment to kill it";
        QThread::msleep(quint64(Delay));
        ::kill(-pid_t(Child.processId()), SIGKILL);
        Child.waitForFinished();
        RemoveHome(Child);

        const QStringList Started = StartProgram(Reports);
        EXPECT_TRUE(Started == Old || Started == New) << Started.join(u' ').toStdString();
        ++Outcomes[Started == New];
        // The list is adopted only once the command has ended: else the update is offered again.
        TWebUpdate Again(Server.Url(u"/u"_s), Program + u"/Quorva.upd"_s, Program + u"/Quorva.bin"_s);
        const bool Offered = Again.CheckForUpdates();
        EXPECT_TRUE(Offered || QFile::exists(Program + u"/command-done"_s));
    }
    std::printf("killed %d updates: %d started the old version, %d the new\n", Runs, Outcomes[0],
                Outcomes[1]);
    // The moments reached both sides.
    EXPECT_GT(Outcomes[0], 0);
    EXPECT_GT(Outcomes[1], 0);
}
