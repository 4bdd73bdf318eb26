// The commit of an update's files: all of them move into place, or none, also when the
// process dies on the way.
#include "updates/TestArchive.h"
#include "updates/UpdateStaging.h"
#include "updates/WebUpdate.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Thrown by a rename to stand for the process dying there: nothing after it runs.
struct TKilled
{
};

void Put(const QString& Path, const QByteArray& Content)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
}

// Holds the lock of a staging folder from a child process, as a running update does, until it
// is freed.
class TLockHolder
{
public:
    explicit TLockHolder(const QString& Folder)
    {
        const QByteArray Lock = QFile::encodeName(Folder + u"/lock"_s);
        int Ready[2];
        int Release[2];
        if (::pipe(Ready) != 0 || ::pipe(Release) != 0)
            return;
        FChild = ::fork();
        if (FChild == 0) {
            ::close(Ready[0]);
            ::close(Release[1]);
            const int File = ::open(Lock.constData(), O_RDONLY | O_CREAT, 0600);
            char Byte = File >= 0 && ::flock(File, LOCK_EX) == 0 ? 'y' : 'n';
            if (::write(Ready[1], &Byte, 1) == 1)
                while (::read(Release[0], &Byte, 1) > 0) {
                }
            ::_exit(0);
        }
        ::close(Ready[1]);
        ::close(Release[0]);
        FRelease = Release[1];
        char Byte = 0;
        FLocked = FChild > 0 && ::read(Ready[0], &Byte, 1) == 1 && Byte == 'y';
        ::close(Ready[0]);
    }
    ~TLockHolder()
    {
        ::close(FRelease);
        if (FChild > 0)
            ::waitpid(FChild, nullptr, 0);
    }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;
    bool Locked() const { return FLocked; }

private:
    pid_t FChild = -1;
    int FRelease = -1;
    bool FLocked = false;
};

class UpdateCommitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Put(Program.filePath(u"a.txt"_s), "old a");
        Put(Program.filePath(u"Quorva.bin"_s), "old program");
        Old = TreeHash(Program.path());
    }
    // Stages new a.txt, b/c.txt, d.txt and the program's replacement.
    static void Stage(const TUpdateStaging& Staging)
    {
        for (const QString& Name : {u"a.txt"_s, u"b/c.txt"_s, u"d.txt"_s, u"Quorva.bin.update"_s})
            Put(Staging.FilesFolder() + Name, "new");
    }
    // A commit whose process dies at its Rename-th rename, leaving its journal.
    void CommitKilledAtRename(int Rename) const
    {
        try {
            TUpdateStaging Staging(Program.path());
            Stage(Staging);
            int Renames = 0;
            Staging.Commit([&](const QString& From, const QString& To) {
                if (++Renames == Rename)
                    throw TKilled();
                return RenameFile(From, To);
            });
        } catch (const TKilled&) {
        }
    }
    QStringList ProgramFolder() const
    {
        QStringList Names =
            QDir(Program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        Names.sort();
        return Names;
    }

    QTemporaryDir Program;
    QByteArray Old;
};

TEST_F(UpdateCommitTest, ACommitThatFailsHalfwayPutsEverythingBack)
{
    {
        TUpdateStaging Staging(Program.path());
        Stage(Staging);
        // The third file's move fails, after two have moved.
        int Moves = 0;
        const TRenameFile Failing = [&Moves](const QString& From, const QString& To) {
            if (From.contains(u"/files/d.txt"_s) && ++Moves)
                return u"Disken er fuld"_s;
            return RenameFile(From, To);
        };
        EXPECT_THROW(Staging.Commit(Failing), Exception);
        EXPECT_EQ(Moves, 1);
    }
    EXPECT_EQ(TreeHash(Program.path()), Old);

    {
        TUpdateStaging Staging(Program.path());
        Stage(Staging);
        Staging.Commit();
    }
    EXPECT_EQ(ProgramFolder(),
              (QStringList{u"Quorva.bin"_s, u"Quorva.bin.update"_s, u"a.txt"_s, u"b"_s, u"d.txt"_s}));
    QFile Now(Program.filePath(u"a.txt"_s));
    ASSERT_TRUE(Now.open(QIODevice::ReadOnly));
    EXPECT_EQ(Now.readAll(), "new");
}

TEST_F(UpdateCommitTest, ACommitKilledAnywhereIsFinishedAtTheNextStart)
{
    const auto Reset = [this] {
        for (const QString& Name : {u"d.txt"_s, u"Quorva.bin.update"_s})
            QFile::remove(Program.filePath(Name));
        QDir(Program.filePath(u"b"_s)).removeRecursively();
        Put(Program.filePath(u"a.txt"_s), "old a");
    };
    {
        TUpdateStaging Staging(Program.path());
        Stage(Staging);
        Staging.Commit();
    }
    const QByteArray New = TreeHash(Program.path());
    Reset();
    ASSERT_EQ(TreeHash(Program.path()), Old);
    // Five renames: the replacement and b/c.txt and d.txt are new, a.txt goes aside first.
    for (int KillAt = 0; KillAt <= 5; ++KillAt) {
        SCOPED_TRACE(KillAt);
        int Renames = 0;
        const TRenameFile Dying = [&](const QString& From, const QString& To) {
            if (Renames++ == KillAt)
                throw TKilled();
            return RenameFile(From, To);
        };
        try {
            TUpdateStaging Staging(Program.path());
            Stage(Staging);
            Staging.Commit(Dying);
        } catch (const TKilled&) {
        }
        // The start before the next update removes what crashes left, but keeps the originals
        // of a commit cut short; until it is finished, no new update begins.
        TUpdateStaging::RemoveLeftovers(Program.path());
        EXPECT_EQ(TUpdateStaging::HasUnfinished(Program.path()), KillAt < 5);
        const QString Replacement =
            FinishInterruptedUpdate(Program.path(), Program.filePath(u"Quorva.bin"_s));
        EXPECT_EQ(Replacement, KillAt < 5 ? Program.filePath(u"Quorva.bin.update"_s) : QString());
        EXPECT_FALSE(TUpdateStaging::HasUnfinished(Program.path()));
        EXPECT_EQ(TreeHash(Program.path()), New);
        EXPECT_EQ(ProgramFolder().filter(u".quorva-update-"_s), QStringList());
        Reset();
        ASSERT_EQ(TreeHash(Program.path()), Old);
    }
}

TEST_F(UpdateCommitTest, ACommitThatCannotBeFinishedIsUndone)
{
    CommitKilledAtRename(4);
    // The next start cannot put d.txt in place: everything goes back.
    const QStringList Finished =
        TUpdateStaging::FinishInterrupted(Program.path(), [](const QString& From, const QString& To) {
            return From.endsWith(u"/files/d.txt"_s) ? u"Adgang nægtet"_s : RenameFile(From, To);
        });
    EXPECT_TRUE(Finished.isEmpty());
    EXPECT_EQ(TreeHash(Program.path()), Old);
    EXPECT_FALSE(TUpdateStaging::HasUnfinished(Program.path()));
}

// The user is told where, which files and what to do, and no update begins meanwhile.
TEST_F(UpdateCommitTest, ACommitThatCanBeNeitherFinishedNorUndoneNamesTheFolderAndTheFiles)
{
    CommitKilledAtRename(4);
    // d.txt cannot move in, and b/c.txt, moved in by the second try, cannot move out again.
    const TRenameFile Failing = [this](const QString& From, const QString& To) {
        return From.endsWith(u"/files/d.txt"_s) || From == Program.filePath(u"b/c.txt"_s)
                   ? u"Adgang nægtet"_s
                   : RenameFile(From, To);
    };
    QString Told;
    try {
        TUpdateStaging::FinishInterrupted(Program.path(), Failing);
        ADD_FAILURE() << "the commit passed for finished";
    } catch (const EUnfinishedUpdate& Error) {
        Told = Error.Message();
    }
    const QString Staging = ProgramFolder().filter(u".quorva-update-"_s).value(0);
    ASSERT_FALSE(Staging.isEmpty());
    EXPECT_EQ(Told,
              u"En opdatering af programmet i \"%1/\" blev afbrudt og kan hverken gøres færdig eller "
              u"gøres om: \"b/c.txt\" kunne ikke flyttes. Opdateringens filer og de oprindelige ligger i "
              u"\"%1/%2/\".\r\rLuk de programmer, der bruger filerne, sørg for at du må skrive i "
              u"programmappen, og start programmet igen; så gøres opdateringen færdig. Indtil da søges "
              u"der ikke efter nye opdateringer."_s.arg(Program.path(), Staging));
    TWebUpdate Web(u"http://127.0.0.1:1"_s, Program.filePath(u"Quorva.upd"_s));
    try {
        Web.CheckForUpdates();
        ADD_FAILURE() << "an update was looked for";
    } catch (const EUnfinishedUpdate& Error) {
        EXPECT_EQ(Error.Message(), Told);
    }

    // Once the files can move, the next start finishes the commit.
    EXPECT_EQ(FinishInterruptedUpdate(Program.path(), Program.filePath(u"Quorva.bin"_s)),
              Program.filePath(u"Quorva.bin.update"_s));
    EXPECT_FALSE(TUpdateStaging::HasUnfinished(Program.path()));
    EXPECT_EQ(ProgramFolder(),
              (QStringList{u"Quorva.bin"_s, u"Quorva.bin.update"_s, u"a.txt"_s, u"b"_s, u"d.txt"_s}));
}

// A commit that another running program is finishing is neither finished nor undone here,
// and no update is looked for meanwhile; nor while that program downloads and unpacks.
TEST_F(UpdateCommitTest, AnUpdateOfAnotherRunningProgramIsWaitedFor)
{
    Put(Program.filePath(u"Quorva.upd"_s), "[Files]\nBase=base.zip;3\n");
    Put(Program.filePath(u"Quorva.upd$"_s), "[Files]\nBase=base.zip;4\n");
    const auto ExpectWaitedFor = [this](const QString& Folder) {
        const QByteArray Before = TreeHash(Program.path());
        const TLockHolder Holder(Folder);
        ASSERT_TRUE(Holder.Locked());
        TWebUpdate Web(u"http://127.0.0.1:1"_s, Program.filePath(u"Quorva.upd"_s));
        try {
            Web.CheckForUpdates();
            ADD_FAILURE() << "an update was looked for";
        } catch (const EUpdateInProgress& Error) {
            EXPECT_EQ(
                Error.Message(),
                u"En opdatering af programmet i \"%1/\" er ved at blive installeret af et andet "
                u"program, der kører nu. Vent til den er færdig, og start så programmet igen; indtil da "
                u"søges der ikke efter nye opdateringer."_s.arg(Program.path()));
        }
        // The other program's list stays for it to adopt.
        Web.DeleteDownloadedList();
        EXPECT_EQ(FinishInterruptedUpdate(Program.path(), Program.filePath(u"Quorva.bin"_s)), QString());
        EXPECT_EQ(TreeHash(Program.path()), Before);
    };
    CommitKilledAtRename(4);
    {
        SCOPED_TRACE("committing");
        ExpectWaitedFor(Program.filePath(ProgramFolder().filter(u".quorva-update-"_s).value(0)));
    }
    // Once the other program is gone, the next start finishes the commit.
    EXPECT_EQ(FinishInterruptedUpdate(Program.path(), Program.filePath(u"Quorva.bin"_s)),
              Program.filePath(u"Quorva.bin.update"_s));
    EXPECT_FALSE(TUpdateStaging::HasUnfinished(Program.path()));

    {
        SCOPED_TRACE("downloading");
        Put(Program.filePath(u".quorva-update-abc123/lock"_s), {});
        ExpectWaitedFor(Program.filePath(u".quorva-update-abc123"_s));
    }
    // A commit that no running program finishes is told of even then, whatever folder the
    // other program's update holds.
    CommitKilledAtRename(4);
    Put(Program.filePath(u".quorva-update-000000/lock"_s), {});
    const TLockHolder Holder(Program.filePath(u".quorva-update-000000"_s));
    ASSERT_TRUE(Holder.Locked());
    EXPECT_THROW(TUpdateStaging::RequireFinished(Program.path()), EUnfinishedUpdate);
}

} // namespace
