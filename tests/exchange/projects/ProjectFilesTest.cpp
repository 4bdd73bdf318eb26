/*
 * Drives project saves and loads against real files in a test folder and checks what each leaves
 * on disk, down to the bytes. The fixture builds a sample project and the path of p.prj; a test
 * saves it, changes it, saves again, and compares a map of file names and contents with one worked
 * out beforehand, where StreamOf gives the bytes a project should have. Failures are provoked
 * through the global hook ProjectSaveFault, a size limit, a progress callback or file permissions.
 * The hook and the number of backup generations are global state, so tests set them before the
 * save they are meant for, and TearDown clears the hook.
 */
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/files/ProjectSaveFile.h"
#include "Common/Model/files/ProjectValidator.h"
#include "foundation/AppUtils.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantConnector.h"

#include "exchange/projects/ProjectSample.h"
#include "support/ErrorMessage.h"
#include "support/FullDisk.h"
#include "support/ScriptedInteraction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives "(missing)" instead of empty bytes, so a comparison tells an
// absent file from an empty one and shows which it was when it fails.
QByteArray Content(const QString& FileName)
{
    QFile File(FileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

// Replaces whatever the file held. A failed ASSERT here leaves just this helper, so the test goes
// on and its later comparisons fail as well. The data is on disk when the function returns, as the
// QFile closes on destruction.
void WriteContent(const QString& FileName, const QByteArray& Data)
{
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Data);
}

void SetModified(const QString& FileName, const QDateTime& When)
{
    QFile File(FileName);
    // Setting the time needs an open file, and Append opens it without truncating, so the content
    // stays. Nothing is written after the time is set, which would move it again.
    ASSERT_TRUE(File.open(QIODevice::Append));
    ASSERT_TRUE(File.setFileTime(When, QFileDevice::FileModificationTime));
}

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
        // Saves start validations that run on after SaveToFile returns. They are waited for first,
        // so none is still at work when the project and the base fixture's state go.
        TProjectValidator::WaitForAll();
        FProject.reset();
        // The hook is global and would otherwise make saves in the next test throw.
        ProjectSaveFault() = nullptr;
        ProjectFileTest::TearDown();
    }
    // The project saved to p.prj, which it then owns, and every file of the folder but the
    // databases as they are then.
    std::map<QString, QByteArray> SavedWithBackups()
    {
        FProject->SaveToFile(FFile);
        // The backups are written after the save, so each call gives the same start even when the
        // project already owned p.prj and that save rotated: p.bk1 holds "old p.bk1", p.bk2 "old
        // p.bk2" and so on. It also makes them slightly newer than p.prj, which matters where
        // modification times decide.
        for (const QString& Backup : {u"p.bk1"_s, u"p.bk2"_s, u"p.bk3"_s, u"p.bk$"_s})
            WriteContent(PathOf(Backup), "old " + Backup.toUtf8());
        return Files();
    }
    // Maps the name of each listed file to its content. Comparing two such maps finds a changed
    // file, a lost one and a stray temporary one at once. Folders are not listed, and the
    // databases are left out because their content is not what a save is judged by.
    std::map<QString, QByteArray> Files() const
    {
        std::map<QString, QByteArray> Result;
        for (const QString& Name : QDir(PathOf(QString())).entryList(QDir::Files))
            if (!Name.startsWith(u"Quorva."_s))
                Result[Name] = Content(PathOf(Name));
        return Result;
    }
    // The count sits in the global preferences, so it applies to every project that a test saves
    // afterwards, not just to FProject.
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
    // The lock is the writer's alone: the second project can read the file but gets it read-only,
    // and LockedByAnother tells this case from a file whose permissions forbid writing.
    EXPECT_FALSE(Read->HoldsLock()) << "a read-only viewer holds nothing that stops the writer";
    EXPECT_TRUE(Read->OpenedReadOnly()) << "the saving project holds the file";
    EXPECT_TRUE(Read->LockedByAnother());

    // A name given by SetFileName is just a name. Ownership comes from having loaded or saved the
    // file, so it is lost here although nothing on disk has changed.
    Read->SetFileName(PathOf(u"q.prj"_s));
    EXPECT_FALSE(Read->OwnsFile());

    // Another name for the format: a copy named .tmp read as the standard format.
    ASSERT_TRUE(QFile::copy(FFile, PathOf(u"p.tmp"_s)));
    auto Renamed = InstantCreate<TProject>();
    // The third argument picks the format by extension, since .tmp does not tell which one the
    // content has.
    Renamed->LoadFromFile(false, PathOf(u"p.tmp"_s), u".prj"_s);
    EXPECT_EQ(StreamOf(Renamed.get()), StreamOf(FProject.get()));
}

TEST_F(ProjectFiles, SavingOverItsOwnFileRotatesTheBackupsOfThePreferences)
{
    const struct
    {
        // Number of backups to keep. With 2, the old p.prj becomes p.bk1 and the old p.bk1 becomes
        // p.bk2, while the old p.bk2 is dropped; p.bk3 lies beyond the count and stays. With 0,
        // the old p.prj is not kept at all.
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
        // An empty name means the project's own file, which is the case that rotates backups.
        FProject->SaveToFile(QString());

        // Starting from the whole earlier folder means that files the case does not list, such as
        // p.bk$, must be unchanged, and that an extra file fails the comparison.
        std::map<QString, QByteArray> Expected = Before;
        Expected[u"p.prj"_s] = StreamOf(FProject.get());
        for (const auto& [File, Source] : Case.Expected)
            Expected[File] = Before.at(Source);
        EXPECT_EQ(Files(), Expected) << Case.Generations << " generations";
        // The save puts a new file under the name, so the lock has to be held on that one and not
        // on the file it replaced.
        EXPECT_TRUE(FProject->HoldsLock());
    }

    // Save as: no backup of the old file nor of the new one.
    SetGenerations(3);
    // Taken afresh, as the last case of the loop left the folder rotated.
    const std::map<QString, QByteArray> Before = SavedWithBackups();
    WriteContent(PathOf(u"ny.prj"_s), "old ny");
    FProject->SaveToFile(PathOf(u"ny.prj"_s));
    EXPECT_EQ(Content(PathOf(u"ny.prj"_s)), StreamOf(FProject.get()));
    EXPECT_FALSE(QFile::exists(PathOf(u"ny.bk1"_s)));
    std::map<QString, QByteArray> After = Files();
    // The target is the one file allowed to differ. With it removed, the rest, including p.prj
    // with its earlier content, must match what was there before.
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
    // The old p.prj fills the gap, so nothing has to move up: p.bk2 and p.bk3 keep their content
    // although three generations are allowed.
    Expected[u"p.bk1"_s] = Before.at(u"p.prj"_s);
    EXPECT_EQ(Files(), Expected);

    // For a project opened from p.bk1 the first backup name is the file itself. A plain rotation
    // would put the previous content back over what was just saved. Two counts are tried because
    // with 2 a rotation could also have changed p.bk2.
    for (const int Generations : {1, 2}) {
        SetGenerations(Generations);
        FProject.reset();
        // Read again on each pass, as the pass before it saved a new text into p.bk1.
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

// A rotation that fails once the new file is in place: the project is saved, the message says
// so and which backup could not be kept, and the previous content stays under its kept name
// until the next save makes it the first backup.
TEST_F(ProjectFiles, AFailedRotationReportsTheSaveAndKeepsThePreviousContent)
{
    SetGenerations(2);
    const std::map<QString, QByteArray> Before = SavedWithBackups();
    // Throws at the rotation step alone, so the earlier steps run normally and the new content is
    // already under p.prj when the save fails.
    ProjectSaveFault() = [](TProjectSaveStep Step) {
        if (Step == TProjectSaveStep::Rotate)
            throw Exception(u"Injiceret fejl"_s);
    };
    FProject->SetText(u"Ændret"_s);
    // SaveToFile throws although the project has been saved. Callers must therefore not take an
    // exception as proof that the file is unchanged; the text of the message tells the two cases
    // apart.
    const QString Message = ErrorMessage([&] { FProject->SaveToFile(QString()); });
    EXPECT_TRUE(
        Message.startsWith(u"Projektet er gemt i \"%1\", men den hidtidige udgave kunne ikke gemmes som "
                           u"\"%2\": Injiceret fejl\rDen ligger som \""_s.arg(FFile, PathOf(u"p.bk1"_s))))
        << Message.toStdString();
    EXPECT_EQ(Content(FFile), StreamOf(FProject.get()));
    EXPECT_FALSE(FProject->IsChanged()) << "the save stands";
    EXPECT_TRUE(FProject->HoldsLock());
    // Kept content is recognised by a name ending in a tilde. Exactly one such file must exist,
    // hold the p.prj from before the save, and be named in the message so that the user can find
    // it.
    QStringList Kept;
    for (const auto& [Name, Data] : Files())
        if (Name.endsWith(u'~')) {
            Kept << Name;
            EXPECT_EQ(Data, Before.at(u"p.prj"_s));
        }
    ASSERT_EQ(Kept.size(), 1);
    EXPECT_TRUE(Message.contains(Kept.first()));

    ProjectSaveFault() = nullptr;
    // As after real saves, the first backup is older than the content kept since.
    SetModified(PathOf(u"p.bk1"_s), QDateTime::currentDateTime().addDays(-1));
    const QByteArray Second = Content(FFile);
    FProject->SetText(u"Igen"_s);
    FProject->SaveToFile(QString());
    const std::map<QString, QByteArray> After = Files();
    // The next save works in two stages. First the kept content becomes p.bk1 and pushes "old
    // p.bk1" to p.bk2; then the normal rotation moves the kept content on to p.bk2 and puts the
    // second version in p.bk1. With two generations "old p.bk1" drops out.
    EXPECT_EQ(After.at(u"p.bk1"_s), Second);
    EXPECT_EQ(After.at(u"p.bk2"_s), Before.at(u"p.prj"_s)) << "no generation is skipped";
    EXPECT_FALSE(After.contains(Kept.first()));
}

// Copies that a killed save left beside the file go at the next save; previous content it kept
// that is newer than the first backup becomes the first backup on the way.
TEST_F(ProjectFiles, TheLeftoversOfAKilledSaveAreRemovedWithoutLosingAGeneration)
{
    // The first two saves leave p.prj with the second version and p.bk1 with the first. The
    // leftovers are then made by hand under the prefix that a save of this file would use for its
    // own temporary names.
    SetGenerations(3);
    FProject->SaveToFile(FFile);
    const QByteArray First = Content(FFile);
    FProject->SetText(u"Anden"_s);
    FProject->SaveToFile(QString());
    const QByteArray Second = Content(FFile);
    const QString Prefix = TProjectSaveFile::TemporaryPrefix(FFile);
    // Killed after the new file took the name: the previous content is only under its kept name.
    WriteContent(PathOf(Prefix + u"Ab12Cd"_s), "half written");
    WriteContent(PathOf(Prefix + u"Ef34Gh~"_s), "kept by the killed save");
    // Killed before: a link to the file as it still is, and an older kept copy.
    ASSERT_EQ(::link(QFile::encodeName(FFile).constData(),
                     QFile::encodeName(PathOf(Prefix + u"Ij56Kl~"_s)).constData()),
              0);
    WriteContent(PathOf(Prefix + u"Mn78Op~"_s), "older than the first backup");
    // The times decide what is rescued: this copy is ten days old and p.bk1 one day, so it is
    // simply removed, while the copy ending in Ef34Gh~ was written just now and counts as newer.
    SetModified(PathOf(Prefix + u"Mn78Op~"_s), QDateTime::currentDateTime().addDays(-10));
    SetModified(PathOf(u"p.bk1"_s), QDateTime::currentDateTime().addDays(-1));
    // Has the same ending as a leftover but belongs to another project's name, so the clean-up
    // must leave it.
    WriteContent(PathOf(u"other.prj.Ab12Cd"_s), "not ours");

    FProject->SetText(u"Tredje"_s);
    FProject->SaveToFile(QString());
    const std::map<QString, QByteArray> After = Files();
    EXPECT_EQ(After.at(u"p.prj"_s), StreamOf(FProject.get()));
    // Ef34Gh~ first becomes p.bk1 and moves the first version to p.bk2; then the second version
    // takes p.bk1 and pushes both one further. The hard link Ij56Kl~ is the current p.prj under
    // another name, so it must not count as a generation, or the second version would appear
    // twice.
    EXPECT_EQ(After.at(u"p.bk1"_s), Second);
    EXPECT_EQ(After.at(u"p.bk2"_s), "kept by the killed save");
    EXPECT_EQ(After.at(u"p.bk3"_s), First);
    for (const auto& [Name, Data] : After)
        EXPECT_FALSE(Name.startsWith(Prefix)) << Name.toStdString();
    EXPECT_TRUE(After.contains(u"other.prj.Ab12Cd"_s));
}

// A read-only window of a project holds no lock: the owner saves while it is open.
TEST_F(ProjectFiles, AViewerOpenWhileTheOwnerSavesStopsNothing)
{
    SetGenerations(1);
    FProject->SaveToFile(FFile);
    auto Viewer = InstantCreate<TProject>();
    Viewer->LoadFromFile(true, FFile);
    // An ASSERT, because the rest proves nothing unless the viewer really is a second, read-only
    // opening of the held file.
    ASSERT_TRUE(Viewer->OpenedReadOnly());
    FProject->SetText(u"Ændret af ejeren"_s);
    FProject->SaveToFile(QString());
    EXPECT_EQ(Content(FFile), StreamOf(FProject.get()));
    EXPECT_TRUE(ErrorMessage([&] { Viewer->SaveToFile(QString()); }).endsWith(u"er skrivebeskyttet"_s));
}

// Saving through a symbolic link saves the file it points to, with the backups beside that.
TEST_F(ProjectFiles, ASaveThroughALinkUpdatesTheRealFile)
{
    SetGenerations(2);
    ASSERT_TRUE(QDir(PathOf(QString())).mkdir(u"rigtig"_s));
    const QString Real = PathOf(u"rigtig/p.prj"_s);
    FProject->SaveToFile(Real);
    const QByteArray Old = Content(Real);
    const QString Link = PathOf(u"genvej.prj"_s);
    ASSERT_TRUE(QFile::link(Real, Link));
    auto Linked = InstantCreate<TProject>();
    // Releases the lock on the real file before it is opened through the link; otherwise Linked
    // would be read-only and its save refused.
    FProject.reset();
    Linked->LoadFromFile(true, Link);
    Linked->SetText(u"Gemt gennem genvejen"_s);
    Linked->SaveToFile(QString());
    // Renaming a new file onto the link's own path would replace the link with a regular file and
    // leave the real one with its old content.
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    EXPECT_EQ(Content(Real), StreamOf(Linked.get()));
    EXPECT_EQ(Content(PathOf(u"rigtig/p.bk1"_s)), Old);
    EXPECT_FALSE(QFileInfo::exists(PathOf(u"genvej.bk1"_s)));
    // Nothing but the link and the databases may lie beside the link: temporary files belong in
    // the folder of the real file, as do the backups.
    for (const QString& Name : QDir(PathOf(QString())).entryList(QDir::Files | QDir::System))
        EXPECT_TRUE(Name == u"genvej.prj"_s || Name.startsWith(u"Quorva."_s)) << Name.toStdString();
}

// Only a regular file of a project's size is read: a FIFO, a device, a folder and a huge file
// are refused at once, naming them.
TEST_F(ProjectFiles, AFifoADeviceAFolderOrAHugeFileIsRefusedAtOnce)
{
    // Opening a FIFO for reading blocks until a writer comes, and /dev/zero has no end. The kind
    // of file must thus be checked before reading, or this test would hang instead of fail.
    const QString Fifo = PathOf(u"rør.prj"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(PathOf(QString())).mkdir(u"mappe.prj"_s));
    const QString Huge = PathOf(u"stor.prj"_s);
    {
        QFile File(Huge);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // One byte over the limit: 1 << 30 is 1073741824 bytes, the 1024 MB of the message.
        ASSERT_TRUE(File.resize((qint64(1) << 30) + 1)); // sparse: no disk is filled
    }
    const struct
    {
        QString FileName;
        QString Message;
    } Cases[] = {
        {Fifo, u"\"%1\" er ikke en almindelig fil og kan ikke være et projekt"_s.arg(Fifo)},
        {u"/dev/zero"_s, u"\"/dev/zero\" er ikke en almindelig fil og kan ikke være et projekt"_s},
        {PathOf(u"mappe.prj"_s), u"\"%1\" er en mappe, ikke et projekt"_s.arg(PathOf(u"mappe.prj"_s))},
        {Huge, u"Filen \"%1\" er for stor til at være et projekt (1024 MB)"_s.arg(Huge)},
    };
    for (const auto& Case : Cases) {
        auto Read = InstantCreate<TProject>();
        // The format is given outright because /dev/zero has no extension to choose it by. The
        // message must then be about the kind or size of the file, not about an unknown format.
        EXPECT_EQ(ErrorMessage([&] { Read->LoadFromFile(true, Case.FileName, u".prj"_s); }), Case.Message);
        EXPECT_THROW(Read->SaveToFile(Case.FileName, DefaultProjectFiler()), Exception)
            << Case.FileName.toStdString();
    }
}

TEST_F(ProjectFiles, ANameNearTheFileSystemsLimitIsSavedWithItsBackups)
{
    SetGenerations(2);
    // 125 two-byte letters and the extension: 254 of the 255 bytes a name may have.
    const QString Long = PathOf(QString(125, u'æ') + u".prj"_s);
    // With one byte to spare, a temporary name cannot be the full name with a suffix added. The
    // second save is the one that makes a backup; .bk1 is as long as .prj, so that name fits too.
    FProject->SaveToFile(Long);
    FProject->SetText(u"Ændret"_s);
    FProject->SaveToFile(QString());
    EXPECT_EQ(Content(Long), StreamOf(FProject.get()));
    EXPECT_TRUE(QFile::exists(ChangeFileExtension(Long, u".bk1"_s)));
}

TEST_F(ProjectFiles, ANewFileGetsThePermissionsTheUmaskLeaves)
{
    // Takes all rights from group and others, so a new file created with 0666 ends up as 0600. The
    // umask belongs to the whole process, so it is put back straight after the save.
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
    // Shared by all the failures below. Comparing the whole folder also shows that temporary files
    // were removed, and the lock and name show that the project can still be saved to its own
    // file.
    const auto ExpectUntouched = [&](const char* What) {
        EXPECT_EQ(Files(), Before) << What << ": no file changed, no temporary file left";
        EXPECT_TRUE(FProject->HoldsLock()) << What;
        EXPECT_EQ(FProject->FileName(), FFile) << What;
    };
    // Both steps come before the new file takes the name, so their failure undoes the save
    // entirely, unlike one in the rotation, after which the save stands.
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
    // Cleared so that the next failure can come from the size limit alone.
    ProjectSaveFault() = nullptr;

    {
        // Half the size of the saved file: the new stream is about as long as the old, so writing
        // stops part of the way through. The limit is confined to this block and the folder
        // compared after it.
        const TFullDisk Full(rlim_t(Before.at(u"p.prj"_s).size() / 2));
        EXPECT_EQ(ErrorMessage([&] { FProject->SaveToFile(QString()); }),
                  u"Filen \"%1\" kan ikke gemmes: Filen er for stor"_s.arg(FFile));
    }
    ExpectUntouched("full disk");

    // Refuses at the first progress report. A cancelled save ends in EAbort, not in an error with
    // a message for the user.
    FProject->OnProgress = [](int, bool& Continue) {
        Continue = false;
    };
    EXPECT_THROW(FProject->SaveToFile(QString()), EAbort);
    ExpectUntouched("cancelled");
    // Without this the save below would end in EAbort before showing the injected error.
    FProject->OnProgress = nullptr;

    // A failed save as keeps the lock on the project's own file.
    ProjectSaveFault() = [](TProjectSaveStep) {
        throw Exception(u"Injiceret fejl"_s);
    };
    EXPECT_EQ(ErrorMessage([&] { FProject->SaveToFile(PathOf(u"ny.prj"_s)); }), u"Injiceret fejl"_s);
    // The comparison covers the target as well: ny.prj is not in the earlier map, so it must not
    // exist.
    ExpectUntouched("save as");
}

TEST_F(ProjectFiles, ACancelledOrFailedLoadKeepsWhatWasReadWithoutFileNorLock)
{
    FProject->SaveToFile(FFile);
    const QByteArray Saved = Content(FFile);
    FProject.reset();

    auto Read = InstantCreate<TProject>();
    // Lets the load run up to 50 percent and then stops it, late enough for the project's text to
    // have been read.
    Read->OnProgress = [](int Percent, bool& Continue) {
        Continue = Percent < 50;
    };
    EXPECT_THROW(Read->LoadFromFile(true, FFile), EAbort);
    // A partly read project has no name, so there is no file of its own that an ordinary save
    // could overwrite with the incomplete content.
    EXPECT_EQ(Read->FileName(), QString());
    EXPECT_FALSE(Read->HoldsLock());
    EXPECT_EQ(Read->GetText(), u"Tilbud på køkken"_s) << "what was read stays";

    Read->OnProgress = nullptr;
    // Half a stream is a damaged file. The same project object is used again, which also shows
    // that a load can follow a cancelled one. The test requires just that there is a message, not
    // its wording.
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
    // Refused because of how the project was opened. The third project below was not opened from
    // the file at all, so there it is the lock that stops the save, with another message.
    EXPECT_EQ(ErrorMessage([&] { Second->SaveToFile(QString()); }),
              u"Filen \"%1\" er skrivebeskyttet"_s.arg(FFile));
    EXPECT_FALSE(Second->HoldsLock());

    // Save as elsewhere works; over the held file another instance's lock refuses it.
    Second->SaveToFile(PathOf(u"kopi.prj"_s));
    EXPECT_FALSE(Second->OpenedReadOnly());
    auto Third = InstantCreate<TProject>();
    EXPECT_EQ(
        ErrorMessage([&] { Third->SaveToFile(FFile); }),
        u"Filen \"%1\" kan ikke gemmes: den er åben i et andet vindue eller en anden Quorva. Luk den dér, "
        u"eller gem under et andet navn."_s.arg(FFile));
    EXPECT_EQ(Content(FFile), StreamOf(FProject.get()));

    // Once the holder has gone, the file opens for writing again.
    FProject.reset();
    auto Fourth = InstantCreate<TProject>();
    Fourth->LoadFromFile(true, FFile);
    EXPECT_FALSE(Fourth->OpenedReadOnly()) << "the second project holds only a shared lock on kopi.prj";
}

TEST_F(ProjectFiles, AFileThatMayNotBeWrittenIsOpenedReadOnlyAndRefusedForSaving)
{
    // Permission bits do not bind root, so the refusals expected here would not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    FProject->SaveToFile(FFile);
    // Closed first, so that the permissions and not a lock are what make the file read-only;
    // LockedByAnother must then be false.
    FProject.reset();
    QFile::setPermissions(FFile, QFileDevice::ReadOwner);
    auto Read = InstantCreate<TProject>();
    Read->LoadFromFile(true, FFile);
    EXPECT_TRUE(Read->OpenedReadOnly());
    EXPECT_FALSE(Read->LockedByAnother());
    auto Other = InstantCreate<TProject>();
    // The folder may still be written, so renaming a new file over this one would succeed in spite
    // of its permissions. The save has to check the file itself.
    EXPECT_EQ(ErrorMessage([&] { Other->SaveToFile(FFile); }),
              u"Filen \"%1\" kan ikke gemmes: Adgang nægtet"_s.arg(FFile));

    // One that may not be read either is named, not called damaged.
    QFile::setPermissions(FFile, QFileDevice::WriteOwner);
    EXPECT_EQ(ErrorMessage([&] { Other->LoadFromFile(true, FFile); }),
              u"Filen \"%1\" kan ikke læses: Adgang nægtet"_s.arg(FFile));
}

TEST_F(ProjectFiles, TheSafetyCopyIsWrittenBesideTheFileOrForAnUnnamedProjectInTheApplicationData)
{
    auto Unnamed = SampleProject();
    Unnamed->SaveSafetyCopy();
    const QString Copy = Unnamed->SafetyCopyFileName();
    // It holds the project's password: the user's alone.
    struct stat Info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Copy).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(AppDataFolder()).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0700u);
    EXPECT_TRUE(Copy.startsWith(AppDataFolder()));
    EXPECT_TRUE(Copy.endsWith(u".bk$"_s));
    EXPECT_EQ(Content(Copy), StreamOf(Unnamed.get()));
    EXPECT_NE(SampleProject()->SafetyCopyFileName(), Copy) << "each unnamed project has its own";
    // The copy in the application data is tied to the unnamed state: once the content is in a
    // named file, the copy is redundant and goes.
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
    // For a named project the copy takes the file's name with the extension .bk$, so here it lies
    // beside p.prj.
    EXPECT_EQ(FProject->SafetyCopyFileName(), PathOf(u"p.bk$"_s));
    auto Read = InstantCreate<TProject>();
    Read->LoadFromFile(true, PathOf(u"p.bk$"_s));
    EXPECT_EQ(StreamOf(Read.get()), StreamOf(FProject.get()));
    Read.reset();

    // A failed safety copy keeps the last good one.
    const QByteArray Good = Content(PathOf(u"p.bk$"_s));
    FProject->SetText(u"Ændret"_s);
    // Throws at whichever step comes first. That the old copy survives shows that it is not opened
    // for overwriting before the new one is complete.
    ProjectSaveFault() = [](TProjectSaveStep) {
        throw Exception(u"Injiceret fejl"_s);
    };
    EXPECT_EQ(ErrorMessage([&] { FProject->SaveSafetyCopy(); }), u"Injiceret fejl"_s);
    EXPECT_EQ(Content(PathOf(u"p.bk$"_s)), Good);
}

// The copy is always in the standard format, which every backup name opens as: a project of
// a format that writes nothing to a stream, or of one that cannot hold it, gets a whole copy.
TEST_F(ProjectFiles, ASafetyCopyIsInTheStandardFormatWhateverTheProjectsFile)
{
    auto Plain = InstantCreate<TProject>();
    auto Room = InstantCreate<TFolder>();
    Room->SetText(u"Stue"_s);
    Plain->Add(Room.get());
    AddLine(Room.get(),
            TInstantConnector::DefaultConnector()->RetrieveObject(u"TProduct"_s, u"1001010000107"_s).get(),
            2);
    Plain->SaveToFile(PathOf(u"gammel.wdx"_s));
    // Checks that the save made this the project's own file and was not an export; otherwise the
    // first case of the loop would not test a project of this format.
    ASSERT_EQ(Plain->FileName(), PathOf(u"gammel.wdx"_s));
    // Only the name is set, and no .xls file is written. The safety copy goes by the name, so this
    // is enough to test the format.
    FProject->SetFileName(PathOf(u"regneark.xls"_s));
    for (TProject* Project : {Plain.get(), FProject.get()}) {
        SCOPED_TRACE(Project->FileName().toStdString());
        Project->SaveSafetyCopy();
        const QString Copy = ChangeFileExtension(Project->FileName(), u".bk$"_s);
        EXPECT_EQ(Project->SafetyCopyFileName(), Copy);
        EXPECT_EQ(Content(Copy), StreamOf(Project));
        auto Read = InstantCreate<TProject>();
        Read->LoadFromFile(true, Copy);
        EXPECT_EQ(StreamOf(Read.get()), StreamOf(Project));
    }
}

// A format that cannot give the project back writes an export: the project keeps its own file,
// its lock on it, its changes and how it was opened, and the next save goes to its own file.
TEST_F(ProjectFiles, AnExportLeavesTheProjectItsFileLockAndChanges)
{
    FProject->SaveToFile(FFile);
    FProject->SetText(u"Ændret"_s);
    ASSERT_TRUE(FProject->IsChanged());
    for (const QString& Name : {u"eksport.csv"_s, u"eksport.json"_s, u"eksport.pxf"_s}) {
        SCOPED_TRACE(Name.toStdString());
        TProjectFiler& Filer = GetProjectFiler(Name, TProjectFilerOperation::Save);
        // The losses are what make this an export: a filer that reports content it cannot hold
        // must not take over as the project's file.
        EXPECT_FALSE(Filer.Losses(*FProject).isEmpty()) << "the sample holds notes";
        FProject->SaveToFile(PathOf(Name));
        EXPECT_GT(QFileInfo(PathOf(Name)).size(), 0);
        EXPECT_EQ(FProject->FileName(), FFile);
        EXPECT_TRUE(FProject->OwnsFile());
        EXPECT_TRUE(FProject->HoldsLock());
        EXPECT_TRUE(FProject->IsChanged());
        EXPECT_FALSE(QFile::exists(PathOf(u"p.bk1"_s))) << "the project's own file is not touched";
        // Guards against an exporter that clears the password in the project itself in order to
        // leave it out of the file.
        EXPECT_EQ(ValueOf(FProject.get(), u"Password"_s), u"hemmelig"_s)
            << "the file has none, the project keeps its";
    }
    EXPECT_FALSE(Content(PathOf(u"eksport.pxf"_s)).contains("hemmelig"));
    // An unchanged project stays so.
    FProject->SaveToFile(FFile);
    FProject->SaveToFile(PathOf(u"eksport.pxf"_s));
    EXPECT_FALSE(FProject->IsChanged());
    EXPECT_EQ(ValueOf(FProject.get(), u"Password"_s), u"hemmelig"_s);

    // Opened read-only, it stays so: saving over its own file is still refused.
    auto Viewer = InstantCreate<TProject>();
    Viewer->LoadFromFile(true, FFile);
    ASSERT_TRUE(Viewer->OpenedReadOnly());
    // A save as in the standard format makes the project writable, as it gets a new file. An
    // export gives it none, so the read-only state must stay.
    Viewer->SaveToFile(PathOf(u"kopi.csv"_s));
    EXPECT_TRUE(Viewer->OpenedReadOnly());
    EXPECT_EQ(ErrorMessage([&] { Viewer->SaveToFile(QString()); }),
              u"Filen \"%1\" er skrivebeskyttet"_s.arg(FFile));

    // A project that the exchange format holds whole is saved as its file.
    auto Plain = InstantCreate<TProject>();
    Plain->SetText(u"Lille"_s);
    Plain->SaveToFile(PathOf(u"lille.pxf"_s));
    EXPECT_EQ(Plain->FileName(), PathOf(u"lille.pxf"_s));
    EXPECT_FALSE(Plain->IsChanged());
}

TEST_F(ProjectFiles, TheValidatorReadsWhatWasSavedAndReportsAFailureOnTheGuiThread)
{
    FProject->SaveToFile(FFile);
    const QByteArray Saved = Content(FFile);
    // Validation loads the bytes into a project of its own. The count before and after shows that
    // it does not join the open projects.
    const int OpenProjects = GlobalObjects().OpenProjectCount();
    EXPECT_EQ(TProjectValidator::Validate(Saved, false), QString());
    EXPECT_EQ(TProjectValidator::Validate(Saved, true), u"Simulated Error"_s);
    // Three bytes short is enough: the validator must read to the end of the stream to notice.
    EXPECT_TRUE(TProjectValidator::Validate(Saved.left(Saved.size() - 3), false)
                    .startsWith(u"Invalid object stream"_s));
    EXPECT_EQ(GlobalObjects().OpenProjectCount(), OpenProjects) << "the private project joins no list";

    // Must exist before the save, so that the error reported by the validation lands in its log.
    TScriptedInteraction User;
    GlobalObjects().SimulateProjectSaveError = true;
    FProject->SaveToFile(QString());
    // The validation runs apart from the save, so the log is complete only after this wait.
    // SaveToFile itself does not throw for it.
    TProjectValidator::WaitForAll();
    EXPECT_EQ(User.Log, QStringList{u"error: Simulated Error"_s});
    EXPECT_EQ(Content(FFile), StreamOf(FProject.get())) << "the file stays as saved";
}

TEST_F(ProjectFiles, ThePriceBookIsReadAsAStandardProject)
{
    TGlobalObjects State(PathOf(QString()));
    // Written before the price book is first asked for, through the standard filer given outright
    // instead of one chosen by the extension .prb. State is a separate set of global objects
    // placed in the test folder, so the application's own are not involved.
    FProject->SaveToFile(State.ProgramFileName(u".prb"_s), DefaultProjectFiler());
    ASSERT_NE(State.GetPriceBook(), nullptr);
    EXPECT_EQ(StreamOf(State.GetPriceBook()), StreamOf(FProject.get()));
}
