#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectSaveFile.h"
#include "Common/Model/files/ProjectValidator.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"

#include "exchange/projects/ProjectSample.h"
#include "support/ErrorMessage.h"
#include "support/ScriptedInteraction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <csignal>
#include <map>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Content(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

void WriteContent(const QString& FileName, const QByteArray& Data)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Data);
}

// Makes writes beyond Size bytes fail as on a full disk, for the life of the object.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t Size)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit Limit = FOld;
        Limit.rlim_cur = Size;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FSignal);
    }

private:
    rlimit FOld{};
    void (*FSignal)(int);
};

class ProjectFiles : public ProjectFileTest
{
protected:
    void SetUp() override
    {
        ProjectFileTest::SetUp();
        FProject = SampleProject();
        FFile = PathOf(u"p.prj"_s);
    }
    void TearDown() override
    {
        TProjectValidator::WaitForAll();
        FProject.reset();
        ProjectSaveFault() = nullptr;
        ProjectFileTest::TearDown();
    }
    // The project saved to p.prj, which it then owns, and every file of the folder but the
    // databases as they are then.
    std::map<QString, QByteArray> SavedWithBackups()
    {
        FProject->SaveToFile(FFile);
        for (const QString& Backup : {u"p.bk1"_s, u"p.bk2"_s, u"p.bk3"_s, u"p.bk$"_s})
            WriteContent(PathOf(Backup), "old " + Backup.toUtf8());
        return Files();
    }
    std::map<QString, QByteArray> Files() const
    {
        std::map<QString, QByteArray> Result;
        for (const QString& Name : QDir(PathOf(QString())).entryList(QDir::Files))
            if (!Name.startsWith(u"Quorva."_s))
                Result[Name] = Content(PathOf(Name));
        return Result;
    }
    static void SetGenerations(int Generations)
    {
        GlobalObjects().GetPreferences().SetBackupGenerations(Generations);
    }

    TInstantPtr<TProject> FProject;
    QString FFile;
};

} // namespace

TEST_F(ProjectFiles, LoadingAndSavingOwnAndLockTheFile)
{
    FProject->SaveToFile(FFile);
    EXPECT_EQ(FProject->FileName(), FFile);
    EXPECT_TRUE(FProject->OwnsFile());
    EXPECT_TRUE(FProject->HoldsLock());
    EXPECT_FALSE(FProject->IsChanged());
    EXPECT_TRUE(FProject->IsNativeFile());

    auto Read = InstantCreate<TProject>();
    Read->LoadFromFile(true, FFile);
    EXPECT_EQ(StreamOf(Read.get()), StreamOf(FProject.get()));
    EXPECT_EQ(Read->FileName(), FFile);
    EXPECT_TRUE(Read->OwnsFile());
    EXPECT_TRUE(Read->HoldsLock());
    EXPECT_TRUE(Read->OpenedReadOnly()) << "the saving project holds the file";
    EXPECT_TRUE(Read->LockedByAnother());

    Read->SetFileName(PathOf(u"q.prj"_s));
    EXPECT_FALSE(Read->OwnsFile());

    // Another name for the format: a copy named .tmp read as the standard format.
    ASSERT_TRUE(QFile::copy(FFile, PathOf(u"p.tmp"_s)));
    auto Renamed = InstantCreate<TProject>();
    Renamed->LoadFromFile(false, PathOf(u"p.tmp"_s), u".prj"_s);
    EXPECT_EQ(StreamOf(Renamed.get()), StreamOf(FProject.get()));
}

TEST_F(ProjectFiles, SavingOverItsOwnFileRotatesTheBackupsOfThePreferences)
{
    const struct
    {
        int Generations;
        std::map<QString, QString> Expected; // file: where its content came from
    } Cases[] = {
        {0, {{u"p.bk1"_s, u"p.bk1"_s}, {u"p.bk2"_s, u"p.bk2"_s}, {u"p.bk3"_s, u"p.bk3"_s}}},
        {1, {{u"p.bk1"_s, u"p.prj"_s}, {u"p.bk2"_s, u"p.bk2"_s}, {u"p.bk3"_s, u"p.bk3"_s}}},
        {2, {{u"p.bk1"_s, u"p.prj"_s}, {u"p.bk2"_s, u"p.bk1"_s}, {u"p.bk3"_s, u"p.bk3"_s}}},
        {3, {{u"p.bk1"_s, u"p.prj"_s}, {u"p.bk2"_s, u"p.bk1"_s}, {u"p.bk3"_s, u"p.bk2"_s}}},
    };
    for (const auto& Case : Cases) {
        SetGenerations(Case.Generations);
        const std::map<QString, QByteArray> Before = SavedWithBackups();
        FProject->SetText(u"Ændret %1"_s.arg(Case.Generations));
        FProject->SaveToFile(QString());

        std::map<QString, QByteArray> Expected = Before;
        Expected[u"p.prj"_s] = StreamOf(FProject.get());
        for (const auto& [File, Source] : Case.Expected)
            Expected[File] = Before.at(Source);
        EXPECT_EQ(Files(), Expected) << Case.Generations << " generations";
        EXPECT_TRUE(FProject->HoldsLock());
    }

    // Save as: no backup of the old file nor of the new one.
    SetGenerations(3);
    const std::map<QString, QByteArray> Before = SavedWithBackups();
    WriteContent(PathOf(u"ny.prj"_s), "old ny");
    FProject->SaveToFile(PathOf(u"ny.prj"_s));
    EXPECT_EQ(Content(PathOf(u"ny.prj"_s)), StreamOf(FProject.get()));
    EXPECT_FALSE(QFile::exists(PathOf(u"ny.bk1"_s)));
    std::map<QString, QByteArray> After = Files();
    After.erase(u"ny.prj"_s);
    EXPECT_EQ(After, Before);
}

// The rotation stops at the first generation missing; a backup opened and saved under its own
// name keeps what was saved, with the other backups as they were.
TEST_F(ProjectFiles, TheRotationStopsAtAGapAndABackupSavedAsItselfKeepsTheNewContent)
{
    SetGenerations(3);
    std::map<QString, QByteArray> Before = SavedWithBackups();
    ASSERT_TRUE(QFile::remove(PathOf(u"p.bk1"_s)));
    Before.erase(u"p.bk1"_s);
    FProject->SetText(u"Ændret"_s);
    FProject->SaveToFile(QString());
    std::map<QString, QByteArray> Expected = Before;
    Expected[u"p.prj"_s] = StreamOf(FProject.get());
    Expected[u"p.bk1"_s] = Before.at(u"p.prj"_s);
    EXPECT_EQ(Files(), Expected);

    for (const int Generations : {1, 2}) {
        SetGenerations(Generations);
        FProject.reset();
        Before = Files();
        auto Backup = InstantCreate<TProject>();
        Backup->LoadFromFile(true, PathOf(u"p.bk1"_s));
        Backup->SetText(u"Fra sikkerhedskopien %1"_s.arg(Generations));
        Backup->SaveToFile(QString());
        Expected = Before;
        Expected[u"p.bk1"_s] = StreamOf(Backup.get());
        EXPECT_EQ(Files(), Expected) << Generations << " generations";
    }
}

TEST_F(ProjectFiles, AFailedRotationReachesTheCallerAndLeavesTheNewFileWithoutAStrayCopy)
{
    SetGenerations(2);
    SavedWithBackups();
    ProjectSaveFault() = [](TProjectSaveStep Step) {
        if (Step == TProjectSaveStep::Rotate)
            throw Exception(u"Injiceret fejl"_s);
    };
    FProject->SetText(u"Ændret"_s);
    EXPECT_EQ(ErrorMessage([&] { FProject->SaveToFile(QString()); }), u"Injiceret fejl"_s);
    EXPECT_EQ(Content(FFile), StreamOf(FProject.get()));
    for (const auto& [Name, Data] : Files())
        EXPECT_FALSE(Name.endsWith(u'~')) << Name.toStdString();
}

TEST_F(ProjectFiles, ANameNearTheFileSystemsLimitIsSavedWithItsBackups)
{
    SetGenerations(2);
    // 125 two-byte letters and the extension: 254 of the 255 bytes a name may have.
    const QString Long = PathOf(QString(125, u'æ') + u".prj"_s);
    FProject->SaveToFile(Long);
    FProject->SetText(u"Ændret"_s);
    FProject->SaveToFile(QString());
    EXPECT_EQ(Content(Long), StreamOf(FProject.get()));
    EXPECT_TRUE(QFile::exists(ChangeFileExtension(Long, u".bk1"_s)));
}

TEST_F(ProjectFiles, ANewFileGetsThePermissionsTheUmaskLeaves)
{
    const mode_t Old = ::umask(077);
    FProject->SaveToFile(FFile);
    ::umask(Old);
    struct stat Info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(FFile).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0600u);
}

TEST_F(ProjectFiles, AFailedOrCancelledSaveLeavesTheFileAndItsBackupsAsTheyWere)
{
    SetGenerations(3);
    const std::map<QString, QByteArray> Before = SavedWithBackups();
    const auto ExpectUntouched = [&](const char* What) {
        EXPECT_EQ(Files(), Before) << What << ": no file changed, no temporary file left";
        EXPECT_TRUE(FProject->HoldsLock()) << What;
        EXPECT_EQ(FProject->FileName(), FFile) << What;
    };
    for (const TProjectSaveStep Failing : {TProjectSaveStep::Link, TProjectSaveStep::Rename}) {
        ProjectSaveFault() = [Failing](TProjectSaveStep Step) {
            if (Step == Failing)
                throw Exception(u"Injiceret fejl"_s);
        };
        FProject->SetText(u"Ændret"_s);
        EXPECT_EQ(ErrorMessage([&] { FProject->SaveToFile(QString()); }), u"Injiceret fejl"_s);
        ExpectUntouched(Failing == TProjectSaveStep::Link ? "link" : "rename");
        EXPECT_TRUE(FProject->IsChanged());
    }
    ProjectSaveFault() = nullptr;

    {
        const TFileSizeLimit Full(rlim_t(Before.at(u"p.prj"_s).size() / 2));
        EXPECT_TRUE(ErrorMessage([&] { FProject->SaveToFile(QString()); }).contains(u"p.prj"_s));
    }
    ExpectUntouched("full disk");

    FProject->OnProgress = [](int, bool& Continue) {
        Continue = false;
    };
    EXPECT_THROW(FProject->SaveToFile(QString()), EAbort);
    ExpectUntouched("cancelled");
    FProject->OnProgress = nullptr;

    // A failed save as keeps the lock on the project's own file.
    ProjectSaveFault() = [](TProjectSaveStep) {
        throw Exception(u"Injiceret fejl"_s);
    };
    EXPECT_EQ(ErrorMessage([&] { FProject->SaveToFile(PathOf(u"ny.prj"_s)); }), u"Injiceret fejl"_s);
    ExpectUntouched("save as");
}

TEST_F(ProjectFiles, ACancelledOrFailedLoadKeepsWhatWasReadWithoutFileNorLock)
{
    FProject->SaveToFile(FFile);
    const QByteArray Saved = Content(FFile);
    FProject.reset();

    auto Read = InstantCreate<TProject>();
    Read->OnProgress = [](int Percent, bool& Continue) {
        Continue = Percent < 50;
    };
    EXPECT_THROW(Read->LoadFromFile(true, FFile), EAbort);
    EXPECT_EQ(Read->FileName(), QString());
    EXPECT_FALSE(Read->HoldsLock());
    EXPECT_EQ(Read->GetText(), u"Tilbud på køkken"_s) << "what was read stays";

    Read->OnProgress = nullptr;
    WriteContent(PathOf(u"kaput.prj"_s), Saved.left(Saved.size() / 2));
    EXPECT_FALSE(ErrorMessage([&] { Read->LoadFromFile(true, PathOf(u"kaput.prj"_s)); }).isEmpty());
    EXPECT_EQ(Read->FileName(), QString());
    EXPECT_FALSE(Read->HoldsLock());
    EXPECT_EQ(Content(FFile), Saved);
    EXPECT_EQ(Content(PathOf(u"kaput.prj"_s)), Saved.left(Saved.size() / 2));
}

TEST_F(ProjectFiles, ASecondOpenOfAHeldFileIsReadOnly)
{
    FProject->SaveToFile(FFile);
    auto Second = InstantCreate<TProject>();
    Second->LoadFromFile(true, FFile);
    ASSERT_TRUE(Second->OpenedReadOnly());
    EXPECT_TRUE(Second->LockedByAnother());
    EXPECT_EQ(ErrorMessage([&] { Second->SaveToFile(QString()); }),
              u"Filen \"%1\" er skrivebeskyttet"_s.arg(FFile));
    EXPECT_TRUE(Second->HoldsLock());

    // Save as elsewhere works; over the held file another instance's lock refuses it.
    Second->SaveToFile(PathOf(u"kopi.prj"_s));
    EXPECT_FALSE(Second->OpenedReadOnly());
    auto Third = InstantCreate<TProject>();
    EXPECT_EQ(ErrorMessage([&] { Third->SaveToFile(FFile); }), u"Sharing Violation"_s);
    EXPECT_EQ(Content(FFile), StreamOf(FProject.get()));

    // Once the holder has gone, the file opens for writing again.
    FProject.reset();
    auto Fourth = InstantCreate<TProject>();
    Fourth->LoadFromFile(true, FFile);
    EXPECT_FALSE(Fourth->OpenedReadOnly()) << "the second project holds only a shared lock on kopi.prj";
}

TEST_F(ProjectFiles, AFileThatMayNotBeWrittenIsOpenedReadOnlyAndRefusedForSaving)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    FProject->SaveToFile(FFile);
    FProject.reset();
    QFile::setPermissions(FFile, QFileDevice::ReadOwner);
    auto Read = InstantCreate<TProject>();
    Read->LoadFromFile(true, FFile);
    EXPECT_TRUE(Read->OpenedReadOnly());
    EXPECT_FALSE(Read->LockedByAnother());
    auto Other = InstantCreate<TProject>();
    EXPECT_EQ(ErrorMessage([&] { Other->SaveToFile(FFile); }), u"Access Denied"_s);
}

TEST_F(ProjectFiles, TheSafetyCopyIsWrittenBesideTheFileOrForAnUnnamedProjectInTheApplicationData)
{
    auto Unnamed = SampleProject();
    Unnamed->SaveSafetyCopy();
    const QString Copy = Unnamed->SafetyCopyFileName();
    EXPECT_TRUE(Copy.startsWith(AppDataFolder()));
    EXPECT_TRUE(Copy.endsWith(u".bk$"_s));
    EXPECT_EQ(Content(Copy), StreamOf(Unnamed.get()));
    EXPECT_NE(SampleProject()->SafetyCopyFileName(), Copy) << "each unnamed project has its own";
    Unnamed->SaveToFile(PathOf(u"navngivet.prj"_s));
    EXPECT_FALSE(QFile::exists(Copy)) << "removed once the project is saved";
    Unnamed = SampleProject();
    Unnamed->SaveSafetyCopy();
    const QString Closed = Unnamed->SafetyCopyFileName();
    ASSERT_TRUE(QFile::exists(Closed));
    TProjectValidator::WaitForAll();
    Unnamed.reset();
    EXPECT_FALSE(QFile::exists(Closed)) << "removed when the project is closed";

    FProject->SaveToFile(FFile);
    FProject->SaveSafetyCopy();
    EXPECT_EQ(FProject->SafetyCopyFileName(), PathOf(u"p.bk$"_s));
    auto Read = InstantCreate<TProject>();
    Read->LoadFromFile(true, PathOf(u"p.bk$"_s));
    EXPECT_EQ(StreamOf(Read.get()), StreamOf(FProject.get()));
    Read.reset();

    // A failed safety copy keeps the last good one.
    const QByteArray Good = Content(PathOf(u"p.bk$"_s));
    FProject->SetText(u"Ændret"_s);
    ProjectSaveFault() = [](TProjectSaveStep) {
        throw Exception(u"Injiceret fejl"_s);
    };
    EXPECT_EQ(ErrorMessage([&] { FProject->SaveSafetyCopy(); }), u"Injiceret fejl"_s);
    EXPECT_EQ(Content(PathOf(u"p.bk$"_s)), Good);
}

TEST_F(ProjectFiles, TheValidatorReadsWhatWasSavedAndReportsAFailureOnTheGuiThread)
{
    FProject->SaveToFile(FFile);
    const QByteArray Saved = Content(FFile);
    const int OpenProjects = GlobalObjects().OpenProjectCount();
    EXPECT_EQ(TProjectValidator::Validate(Saved, false), QString());
    EXPECT_EQ(TProjectValidator::Validate(Saved, true), u"Simulated Error"_s);
    EXPECT_TRUE(TProjectValidator::Validate(Saved.left(Saved.size() - 3), false)
                    .startsWith(u"Invalid object stream"_s));
    EXPECT_EQ(GlobalObjects().OpenProjectCount(), OpenProjects) << "the private project joins no list";

    TScriptedInteraction User;
    GlobalObjects().SimulateProjectSaveError = true;
    FProject->SaveToFile(QString());
    TProjectValidator::WaitForAll();
    EXPECT_EQ(User.Log, QStringList{u"error: Simulated Error"_s});
    EXPECT_EQ(Content(FFile), StreamOf(FProject.get())) << "the file stays as saved";
}

TEST_F(ProjectFiles, ThePriceBookIsReadAsAStandardProject)
{
    TGlobalObjects State(PathOf(QString()));
    FProject->SaveToFile(State.ProgramFileName(u".prb"_s), DefaultProjectFiler());
    ASSERT_NE(State.GetPriceBook(), nullptr);
    EXPECT_EQ(StreamOf(State.GetPriceBook()), StreamOf(FProject.get()));
}
