/*
 * Runs the built launcher and two probe programs as child processes and follows one self-update
 * from end to end. Launcher and old probe are copied to an app folder, the new probe to a master
 * folder. Exit codes, files on disk and the probes' socket reports show what happened. The runs
 * build on each other: the first leaves the pending file, the second puts it in place, and the
 * third starts from that result.
 */
#include "updates/ProbeReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray ReadAll(const QString& FileName)
{
    QFile File(FileName);
    // A file that cannot be opened gives a marker text, so that it never passes for an empty one.
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

class SelfUpdateProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty name gives the app folder itself, which must exist before the copies, as
        // QFile::copy makes no folders.
        ASSERT_TRUE(QDir().mkpath(App(u""_s)));
        ASSERT_TRUE(QDir().mkpath(Dir.filePath(u"master"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva"), App(u"Quorva"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/QuorvaProbeOld"), App(u"Quorva.bin"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/QuorvaProbeNew"), Master));
        Environment.insert(u"QUORVA_PROBE_SOCKET"_s, Dir.filePath(u"probe.sock"_s));
        // The children get no display, even when the tests run inside a desktop session.
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY"})
            Environment.remove(QString::fromLatin1(Name));
    }

    QString App(const QString& Name) const { return Dir.filePath(u"app/"_s + Name); }

    // Runs Program to its end; its exit code.
    int Run(const QString& Program, const QStringList& Arguments) const
    {
        QProcess Process;
        Process.setProcessEnvironment(Environment);
        Process.setProcessChannelMode(QProcess::ForwardedChannels);
        Process.start(Program, Arguments);
        EXPECT_TRUE(Process.waitForFinished(30000)) << Program.toStdString();
        // A crash gives -1, which no normal exit code on Linux can equal.
        return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    }

    // Dir must stay first: members are initialised in order, and Master and Reports build their
    // paths from it.
    QTemporaryDir Dir;
    QString Master = Dir.filePath(u"master/Quorva.bin"_s);
    TProbeReports Reports{Dir.filePath(u"probe.sock"_s)};
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(SelfUpdateProcessTest, TheProgramLeavesItsReplacementAndTheLauncherStartsIt)
{
    // The running program takes its newer copy and ends with exit code 1.
    EXPECT_EQ(Run(App(u"Quorva.bin"_s), {u"--update-from"_s, Master}), 1);
    EXPECT_EQ(Reports.Next(), (QStringList{u"old"_s, u"[--update-from]"_s, u'[' + Master + u']'}));
    EXPECT_EQ(ReadAll(App(u"Quorva.bin.update"_s)), ReadAll(Master));
    EXPECT_TRUE(QFileInfo(App(u"Quorva.bin.update"_s)).isExecutable());
    EXPECT_TRUE(QFile::exists(Master));

    // The next start through the launcher puts it in place and starts it, without waiting.
    EXPECT_EQ(Run(App(u"Quorva"_s), {u"Tilbud"_s, u"2024.prj"_s}), 0);
    // The launcher may end before the program it started has reported, so Next waits for the
    // connection.
    EXPECT_EQ(Reports.Next(), (QStringList{u"new"_s, u"[Tilbud 2024.prj]"_s}));
    EXPECT_EQ(ReadAll(App(u"Quorva.bin"_s)), ReadAll(Master));
    EXPECT_FALSE(QFile::exists(App(u"Quorva.bin.update"_s)));

    // Nothing is pending any more: the same program starts again.
    EXPECT_EQ(Run(App(u"Quorva"_s), {}), 0);
    EXPECT_EQ(Reports.Next(), (QStringList{u"new"_s, u"[]"_s}));
}

} // namespace
