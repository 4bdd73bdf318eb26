// A save killed at any moment loses nothing: the project and each of its backups load whole, and
// the next save removes what the killed one left; a killed safety copy leaves the last good one.
// The driver is this very program, run as a child process that saves a project (or writes its
// safety copy) over and over until it is killed.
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
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const char* const DriverVariable = "QUORVA_SAVE_DRIVER_FILE";
// Set: the driver writes safety copies of the file, named as this file name, instead of saves.
const char* const SafetyCopyVariable = "QUORVA_SAVE_DRIVER_SAFETY_NAME";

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
    // Runs the driver on FileName Runs times, killing it after its first save somewhere within
    // the next few; Check looks at what each kill left.
    void KillDriver(const QString& FileName, const QString& SafetyName, int Runs,
                    const std::function<void()>& Check)
    {
        QRandomGenerator Random(20261216);
        int Kills = 0;
        for (int Run = 0; Run < Runs; ++Run) {
            QProcess Driver;
            QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
            Environment.insert(QString::fromLatin1(DriverVariable), FileName);
            if (!SafetyName.isEmpty())
                Environment.insert(QString::fromLatin1(SafetyCopyVariable), SafetyName);
            Driver.setProcessEnvironment(Environment);
            Driver.start(QCoreApplication::applicationFilePath(),
                         {u"--gtest_filter=ProjectSaveKills.Driver"_s});
            ASSERT_TRUE(Driver.waitForStarted());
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
            Check();
        }
        EXPECT_EQ(Kills, Runs);
    }
};

QStringList Leftovers(const QString& FileName)
{
    const QString Prefix = TProjectSaveFile::TemporaryPrefix(FileName);
    return QDir(QFileInfo(FileName).absolutePath()).entryList({Prefix + u'*'}, QDir::Files);
}

// The file loads whole as a standard project, with a text one of the driver's saves gave it.
void ExpectWhole(const QString& Name)
{
    auto Read = InstantCreate<TProject>();
    EXPECT_NO_THROW(Read->LoadFromFile(false, Name, u".prj"_s)) << Name.toStdString();
    EXPECT_TRUE(Read->GetText().startsWith(u"Gemt"_s) || Read->GetText() == u"Tilbud på køkken"_s)
        << Name.toStdString();
}

} // namespace

// Runs only as the child of the tests below: saves the project named by the environment, or
// writes its safety copy, until it is killed, writing a line to standard output after each.
TEST_F(ProjectSaveKills, Driver)
{
    const QString FileName = qEnvironmentVariable(DriverVariable);
    if (FileName.isEmpty())
        GTEST_SKIP() << "run by the tests that kill it";
    // A killed program removes nothing: the parent removes the test home it names.
    std::printf("home %s\n", qgetenv("HOME").constData());
    auto Project = InstantCreate<TProject>();
    Project->LoadFromFile(false, FileName);
    const QString SafetyName = qEnvironmentVariable(SafetyCopyVariable);
    if (!SafetyName.isEmpty())
        Project->SetFileName(SafetyName);
    for (int Count = 1;; ++Count) {
        Project->SetText(u"Gemt %1"_s.arg(Count));
        if (SafetyName.isEmpty())
            Project->SaveToFile(QString());
        else
            Project->SaveSafetyCopy();
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}

TEST_F(ProjectSaveKills, KilledSavesLoseNothing)
{
    const QString FileName = PathOf(u"dræbt.prj"_s);
    SampleProject()->SaveToFile(FileName);
    KillDriver(FileName, QString(), 100, [&] {
        // What one killed save can leave: its temporary file and the kept previous content.
        EXPECT_LE(Leftovers(FileName).size(), 2) << Leftovers(FileName).join(u' ').toStdString();
        for (const QString& Name :
             {FileName, ChangeFileExtension(FileName, u".bk1"_s), ChangeFileExtension(FileName, u".bk2"_s),
              ChangeFileExtension(FileName, u".bk3"_s)})
            if (Name == FileName || QFile::exists(Name))
                ExpectWhole(Name);
    });
    auto Last = InstantCreate<TProject>();
    Last->LoadFromFile(false, FileName);
    Last->SaveToFile(QString());
    EXPECT_EQ(Leftovers(FileName), QStringList());
}

// The safety copies of a project whose file is of a format that writes nothing to a stream
// (wdx) or that cannot hold it (xls): a copy killed at any moment leaves the last good one.
TEST_F(ProjectSaveKills, KilledSafetyCopiesKeepTheLastGoodOne)
{
    const QString FileName = PathOf(u"dræbt.prj"_s);
    SampleProject()->SaveToFile(FileName);
    for (const QString& Name : {PathOf(u"gammel.wdx"_s), PathOf(u"regneark.xls"_s)}) {
        SCOPED_TRACE(Name.toStdString());
        const QString Copy = ChangeFileExtension(Name, u".bk$"_s);
        KillDriver(FileName, Name, 25, [&] {
            EXPECT_GT(QFileInfo(Copy).size(), 0);
            ExpectWhole(Copy);
            EXPECT_LE(Leftovers(Copy).size(), 1) << Leftovers(Copy).join(u' ').toStdString();
        });
    }
}
