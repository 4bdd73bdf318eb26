// A save killed at any moment loses nothing: the project and each of its backups load whole, and
// the next save removes what the killed one left. The driver is this very program, run as a child
// process that saves a project over and over until it is killed.
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/files/ProjectSaveFile.h"
#include "Common/Model/files/ProjectValidator.h"
#include "foundation/Preferences.h"

#include "exchange/projects/ProjectSample.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const char* const DriverVariable = "QUORVA_SAVE_DRIVER_FILE";

class ProjectSaveKills : public ProjectFileTest
{
protected:
    void SetUp() override
    {
        ProjectFileTest::SetUp();
        GlobalObjects().GetPreferences().SetBackupGenerations(3);
    }
    void TearDown() override
    {
        TProjectValidator::WaitForAll();
        ProjectFileTest::TearDown();
    }
};

QStringList Leftovers(const QString& FileName)
{
    const QString Prefix = TProjectSaveFile::TemporaryPrefix(FileName);
    return QDir(QFileInfo(FileName).absolutePath()).entryList({Prefix + u'*'}, QDir::Files);
}

} // namespace

// Runs only as the child of the test below: saves the project named by the environment until it
// is killed, writing a line to standard output after each save.
TEST_F(ProjectSaveKills, Driver)
{
    const QString FileName = qEnvironmentVariable(DriverVariable);
    if (FileName.isEmpty())
        GTEST_SKIP() << "run by KilledSavesLoseNothing";
    // A killed program removes nothing: the parent removes the test home it names.
    std::printf("home %s\n", qgetenv("HOME").constData());
    auto Project = InstantCreate<TProject>();
    Project->LoadFromFile(false, FileName);
    for (int Count = 1;; ++Count) {
        Project->SetText(u"Gemt %1"_s.arg(Count));
        Project->SaveToFile(QString());
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}

TEST_F(ProjectSaveKills, KilledSavesLoseNothing)
{
    const QString FileName = PathOf(u"dræbt.prj"_s);
    SampleProject()->SaveToFile(FileName);
    QRandomGenerator Random(20261216);
    int Kills = 0;
    for (int Run = 0; Run < 100; ++Run) {
        QProcess Driver;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QString::fromLatin1(DriverVariable), FileName);
        Driver.setProcessEnvironment(Environment);
        Driver.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=ProjectSaveKills.Driver"_s});
        ASSERT_TRUE(Driver.waitForStarted());
        // Killed after its first save, somewhere within the next few.
        QByteArray Output;
        while (!Output.contains("saved\n")) {
            ASSERT_TRUE(Driver.waitForReadyRead(60000)) << Driver.readAllStandardError().toStdString();
            Output += Driver.readAllStandardOutput();
        }
        QThread::usleep(Random.bounded(50000));
        ::kill(pid_t(Driver.processId()), SIGKILL);
        ASSERT_TRUE(Driver.waitForFinished());
        const qsizetype Home = Output.indexOf("home /tmp/quorva-test-");
        ASSERT_GE(Home, 0);
        QDir(QString::fromLocal8Bit(Output.mid(Home + 5, Output.indexOf('\n', Home) - Home - 5)))
            .removeRecursively();
        ++Kills;
        SCOPED_TRACE(Run);
        // What one killed save can leave: its temporary file and the kept previous content.
        EXPECT_LE(Leftovers(FileName).size(), 2) << Leftovers(FileName).join(u' ').toStdString();
        for (const QString& Name :
             {FileName, ChangeFileExtension(FileName, u".bk1"_s), ChangeFileExtension(FileName, u".bk2"_s),
              ChangeFileExtension(FileName, u".bk3"_s)}) {
            if (Name != FileName && !QFile::exists(Name))
                continue;
            auto Read = InstantCreate<TProject>();
            EXPECT_NO_THROW(Read->LoadFromFile(false, Name)) << Name.toStdString();
            EXPECT_TRUE(Read->GetText().startsWith(u"Gemt"_s) || Read->GetText() == u"Tilbud på køkken"_s)
                << Name.toStdString();
        }
    }
    EXPECT_EQ(Kills, 100);
    auto Last = InstantCreate<TProject>();
    Last->LoadFromFile(false, FileName);
    Last->SaveToFile(QString());
    EXPECT_EQ(Leftovers(FileName), QStringList());
}
