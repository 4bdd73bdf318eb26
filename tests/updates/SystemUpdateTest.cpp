/*
 * Checks how a local program folder is brought in line with a master folder. Most tests put files
 * with chosen times into two temporary folders, let TSystemUpdate compare them, and check the
 * tasks it offers. They then run those tasks through Perform and look at the files left on disk.
 * Some build a second update afterwards to see that nothing remains to be done. One test runs a
 * single copy task on a thread of its own to look at it half way, and the last checks the file
 * masks alone.
 */
#include "updates/SystemUpdate.h"

#include "foundation/AppValues.h"
#include "foundation/DBProfile.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

const qint64 Day = 24 * 3600;
// A fixed moment, with Day as a distance far above the whole second to which times are compared,
// keeps the results independent of the clock.
const qint64 Base = 1700000000;

// A file below Root with Content and the modification time Seconds (whole seconds), through
// utimensat.
void Put(const QString& Root, const QString& Name, const QByteArray& Content, qint64 Seconds, long Nanos = 0)
{
    const QString Path = QDir(Root).filePath(Name);
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Content);
    // Closed before the time is set: buffered content written afterwards would change the
    // modification time again.
    File.close();
    const struct timespec Times[2] = {{Seconds, Nanos}, {Seconds, Nanos}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path).constData(), Times, 0), 0);
}

QByteArray Read(const QString& Root, const QString& Name)
{
    QFile File(QDir(Root).filePath(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

QStringList Describe(const TFileSyncTaskCollection& Tasks)
{
    // Indexed by the operation's numeric value, so the names must stand in the order of those
    // values.
    static const char* Operations[] = {"none", "create", "update", "delete"};
    QStringList Lines;
    for (const auto& Task : Tasks)
        Lines << QString::fromLatin1(Operations[Task->Operation()]) + u' ' + Task->RelativeName();
    // Sorted, so that the tests do not depend on the order of the tasks. Capitals sort before
    // small letters.
    Lines.sort();
    return Lines;
}

// The pointers are borrowed from the collection and hold only as long as the update that owns it.
std::vector<const TFileSyncTask*> All(const TFileSyncTaskCollection& Tasks)
{
    std::vector<const TFileSyncTask*> Result;
    for (const auto& Task : Tasks)
        Result.push_back(Task.get());
    return Result;
}

class SystemUpdateTest : public ::testing::Test
{
protected:
    QString Local() const { return LocalDir.path(); }
    QString Master() const { return MasterDir.path(); }

    QTemporaryDir LocalDir;
    QTemporaryDir MasterDir;
};

TEST_F(SystemUpdateTest, TheMastersCopiesDecideWhatIsOffered)
{
    Put(Local(), u"same.sch"_s, "same", Base);
    // The master's time is 0.9 seconds later, yet both fall in second 1700000000, so no task may
    // come of it.
    Put(Master(), u"same.sch"_s, "same", Base, 900000000); // the same whole second
    Put(Local(), u"newer.sch"_s, "local", Base + Day);
    // The local file is a day newer and is still replaced: a difference in time is enough,
    // whichever side is older.
    Put(Master(), u"newer.sch"_s, "master", Base);
    Put(Local(), u"older.DEF"_s, "local", Base);
    Put(Master(), u"older.DEF"_s, "master", Base + Day);
    Put(Local(), u"gone.sch"_s, "local only", Base);
    Put(Master(), u"sub/deep/new.sch"_s, "new", Base);
    Put(Master(), u"other.txt"_s, "no mask", Base);
    Put(Master(), u".hidden.sch"_s, "dot", Base);
    // This link leads back to the master folder, so following it would find the same files again
    // without end. The next one has a name that fits the mask but points to a folder. Neither may
    // give a task.
    QFile::link(Master(), Master() + u"/loop"_s);
    QFile::link(u"/etc"_s, Master() + u"/etc.sch"_s);

    // The masks are given with quotes and a space here and without them in the last check below;
    // both forms must select the same files.
    TSystemUpdate Update(Master(), u"\"*.sch\"; *.def"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s);
    EXPECT_EQ(Describe(Update.Agent().Tasks()),
              (QStringList{u"create sub/deep/new.sch"_s, u"delete gone.sch"_s, u"update newer.sch"_s,
                           u"update older.DEF"_s}));
    const QStringList Failures = Update.Perform(All(Update.Agent().Tasks()), {});
    EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
    EXPECT_EQ(Read(Local(), u"newer.sch"_s), "master");
    EXPECT_EQ(Read(Local(), u"older.DEF"_s), "master");
    EXPECT_EQ(Read(Local(), u"sub/deep/new.sch"_s), "new");
    EXPECT_FALSE(QFile::exists(Local() + u"/gone.sch"_s));
    // The copies carry the master's times: the next start finds nothing to do.
    EXPECT_FALSE(
        TSystemUpdate(Master(), u"*.sch;*.def"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s).HasTasks());
}

TEST_F(SystemUpdateTest, ADeleteRemovesEmptyFoldersUpToTheRootAndAFailedCopyIsListed)
{
    // Once only.sch is deleted, folder b is empty and goes too, while a stays because keep.txt is
    // still in it.
    Put(Local(), u"a/b/only.sch"_s, "x", Base);
    Put(Local(), u"a/keep.txt"_s, "x", Base);
    Put(Master(), u"c/new.sch"_s, "x", Base);
    // The file c fits no mask, so it is not deleted, and the folder that c/new.sch needs cannot be
    // made. That copy fails, and the delete must be carried out all the same.
    Put(Local(), u"c"_s, "a file where the master has a folder", Base);
    TSystemUpdate Update(Master(), u"*.sch"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s);
    const QStringList Failures = Update.Perform(All(Update.Agent().Tasks()), {});
    ASSERT_EQ(Failures.size(), 1);
    EXPECT_TRUE(Failures[0].startsWith(u"c/new.sch: "_s)) << Failures[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Local() + u"/a/b"_s));
    EXPECT_TRUE(QFileInfo::exists(Local() + u"/a/keep.txt"_s));
    EXPECT_TRUE(QFileInfo(Local()).isDir());
}

TEST_F(SystemUpdateTest, TheRunningProgramIsLeftAsItsReplacement)
{
    Put(Local(), u"Quorva.bin"_s, "running", Base);
    Put(Master(), u"Quorva.bin"_s, "newer", Base + Day);
    // A master copy under another case is another file here: its delete of the running
    // program is passed over too.
    Put(Master(), u"QUORVA.BIN"_s, "other", Base);
    TSystemUpdate Update(Master(), u"*.bin"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s);
    EXPECT_EQ(Describe(Update.Agent().Tasks()),
              (QStringList{u"create QUORVA.BIN"_s, u"update Quorva.bin"_s}));
    int Seen = 0;
    Update.Perform(All(Update.Agent().Tasks()), [&Seen](const TFileSyncTask&, int) { ++Seen; });
    // The callback is called for both tasks, although neither of them changes a file in the
    // program folder.
    EXPECT_EQ(Seen, 2);
    EXPECT_EQ(Read(Local(), u"Quorva.bin"_s), "running");
    EXPECT_FALSE(QFile::exists(Local() + u"/QUORVA.BIN"_s));
    // The newer copy is not written over the running program; its path in the master folder is
    // handed out instead.
    EXPECT_EQ(Update.PendingReplacement(), QDir(Master()).filePath(u"Quorva.bin"_s));
}

TEST_F(SystemUpdateTest, TheDatabaseFollowsTheMastersWhenItIsNewer)
{
    EXPECT_THROW(TSystemUpdate(Master() + u"/none"_s, u"*.sch"_s, nullptr, Local()), Exception);
    TDatabaseProfile Profile;
    Profile.SetName(u"Firma"_s);
    Profile.setProperty("DatabasePath", QString(Local() + u"/Quorva.qdb"_s));
    // The constructor itself checks the databases, so no task has to be run to see the error.
    EXPECT_THROW(TSystemUpdate(Master(), u"*.sch"_s, &Profile, Local()), Exception); // no local database
    Put(Local(), u"Quorva.qdb"_s, "local db", Base);
    // Caught by hand because the message matters: it tells a missing master database from the
    // missing local one above.
    try {
        TSystemUpdate(Master(), u"*.sch"_s, &Profile, Local());
        FAIL() << "a master without database passed";
    } catch (const Exception& Error) {
        EXPECT_TRUE(Error.Message().startsWith(u"Master databasen \""_s)) << Error.what();
    }
    const QString MasterDb = QDir(Master()).filePath(DefaultDatabaseFileName());
    Put(Master(), DefaultDatabaseFileName(), "master db", Base);
    // Equal times give no task; moving the master's time one day on is all that makes the update
    // appear below.
    EXPECT_FALSE(TSystemUpdate(Master(), u"*.sch"_s, &Profile, Local()).HasTasks());
    Put(Master(), DefaultDatabaseFileName(), "master db", Base + Day);
    TSystemUpdate Update(Master(), u"*.sch"_s, &Profile, Local());
    // The database is listed under its profile's name in angle brackets, not under a file name,
    // and no mask has to fit it.
    EXPECT_EQ(Describe(Update.Agent().Tasks()), QStringList{u"update <Firma>"_s});
    EXPECT_TRUE(Update.Perform(All(Update.Agent().Tasks()), {}).isEmpty());
    EXPECT_EQ(Read(Local(), u"Quorva.qdb"_s), "master db");
    EXPECT_EQ(QFileInfo(Local() + u"/Quorva.qdb"_s).lastModified().toSecsSinceEpoch(), Base + Day);
}

// The master's list of installed packages is copied as the web update adopts a list: an older
// or a missing entry there lowers no recorded version here.
TEST_F(SystemUpdateTest, TheMastersListLowersNoRecordedVersion)
{
    // Base is recorded as 3 here and 1 at the master, B is missing there, and C is missing here.
    Put(Local(), u"Quorva.upd"_s, "[Files]\nBase=base.zip;3\nB=b.zip;2\n", Base);
    Put(Master(), u"Quorva.upd"_s, "[Files]\nBase=base.zip;1\nC=c.zip;1\n", Base + Day);
    // Permissions unlike those Put leaves, so that the check below shows they were taken from the
    // master's file.
    ASSERT_TRUE(QFile::setPermissions(Master() + u"/Quorva.upd"_s, QFile::ReadOwner | QFile::ReadGroup));
    // Another list is copied as it stands.
    Put(Master(), u"Other.upd"_s, "[Files]\nBase=base.zip;1\n", Base + Day);
    Put(Local(), u"Other.upd"_s, "[Files]\nBase=base.zip;3\n", Base);
    TSystemUpdate Update(Master(), u"*.upd"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s);
    EXPECT_EQ(Describe(Update.Agent().Tasks()),
              (QStringList{u"update Other.upd"_s, u"update Quorva.upd"_s}));
    const QStringList Failures = Update.Perform(All(Update.Agent().Tasks()), {});
    EXPECT_TRUE(Failures.isEmpty()) << Failures.join(u'\n').toStdString();
    // The recorded entries, Base at 3 and B at 2, stand ahead of the master's lines. Base
    // therefore occurs twice, with the higher version first, and C is added.
    EXPECT_EQ(Read(Local(), u"Quorva.upd"_s),
              "[Files]\nBase=base.zip;3\nB=b.zip;2\nBase=base.zip;1\nC=c.zip;1\n");
    EXPECT_EQ(Read(Local(), u"Other.upd"_s), "[Files]\nBase=base.zip;1\n");
    EXPECT_EQ(QFile::permissions(Local() + u"/Quorva.upd"_s),
              QFile::permissions(Master() + u"/Quorva.upd"_s));
    // It carries the master's time: the next start finds nothing to do.
    EXPECT_FALSE(
        TSystemUpdate(Master(), u"*.upd"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s).HasTasks());
}

// A folder or file of the installation linked elsewhere (a shared data folder, say) is the
// user's: the update neither writes into its target nor replaces the link.
TEST_F(SystemUpdateTest, NothingIsWrittenThroughALinkInTheProgramFolder)
{
    QTemporaryDir Elsewhere;
    Put(Elsewhere.path(), u"kept.sch"_s, "elsewhere", Base);
    ASSERT_TRUE(QFile::link(Elsewhere.path(), Local() + u"/data"_s));
    ASSERT_TRUE(QFile::link(Elsewhere.filePath(u"kept.sch"_s), Local() + u"/linked.sch"_s));
    Put(Master(), u"data/x.sch"_s, "master", Base);
    // The link lies two levels above this file; the refusal must still find it, and names data
    // rather than deep.
    Put(Master(), u"data/deep/y.sch"_s, "master", Base);
    Put(Master(), u"linked.sch"_s, "master", Base + Day);
    Put(Master(), u"plain.sch"_s, "master", Base);
    TSystemUpdate Update(Master(), u"*.sch"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s);
    // Files behind links are offered like others; they are refused only when their tasks are
    // performed.
    EXPECT_EQ(Describe(Update.Agent().Tasks()),
              (QStringList{u"create data/deep/y.sch"_s, u"create data/x.sch"_s, u"create plain.sch"_s,
                           u"update linked.sch"_s}));
    QStringList Failures = Update.Perform(All(Update.Agent().Tasks()), {});
    Failures.sort();
    EXPECT_EQ(Failures, (QStringList{
                            u"data/deep/y.sch: \"%1/data\" er et link, som ikke følges"_s.arg(Local()),
                            u"data/x.sch: \"%1/data\" er et link, som ikke følges"_s.arg(Local()),
                            u"linked.sch: \"%1/linked.sch\" er et link, som ikke følges"_s.arg(Local()),
                        }));
    // Neither x.sch nor a folder deep may have been made behind the link.
    EXPECT_EQ(QDir(Elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"kept.sch"_s});
    EXPECT_EQ(Read(Elsewhere.path(), u"kept.sch"_s), "elsewhere");
    EXPECT_TRUE(QFileInfo(Local() + u"/linked.sch"_s).isSymLink());
    // The three refusals do not keep the remaining task from being carried out.
    EXPECT_EQ(Read(Local(), u"plain.sch"_s), "master");
}

// A copy is written into a hidden file of a name of its own beside its target, which a kill
// before the rename leaves behind: the next run removes such files, and nothing else.
TEST_F(SystemUpdateTest, ACopyCutOffLeavesAFileTheNextRunRemoves)
{
    // A pipe as the source lets the test stop the copy half way: its reader meets no end of file
    // until the writer closes.
    const QString Pipe = Master() + u"/sub/big.sch"_s;
    ASSERT_TRUE(QDir().mkpath(Master() + u"/sub"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
    TFileSyncAgent Agent;
    Agent.LocalPath = Local();
    Agent.RemotePath = Master();
    const TFileSyncTask Task(sdRemoteToLocal, u"sub/big.sch"_s, foCreate);
    // On its own thread because reading the pipe blocks. The expectation stands inside, since an
    // exception leaving a thread would end the whole test program.
    std::thread Copy([&] { EXPECT_NO_THROW(Task.Perform(Agent)); });
    // The copy waits for the rest of its source, its temporary file in place. The pipe opens
    // once the copy reads it; when the copy failed before, the wait ends.
    int Writer = -1;
    for (int Wait = 0; Wait < 500 && Writer < 0; ++Wait) {
        // Without O_NONBLOCK this would block until a reader comes. With it, the open fails while
        // there is none and is tried again, 500 times 10 ms or about five seconds in all.
        Writer = ::open(QFile::encodeName(Pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (Writer < 0)
            QThread::msleep(10);
    }
    QStringList During;
    if (Writer >= 0) {
        EXPECT_EQ(::write(Writer, "first half", 10), 10);
        // Waits until the temporary file shows; QDir::Hidden is needed because its name starts
        // with a dot.
        for (int Wait = 0; Wait < 500 && During.isEmpty(); ++Wait) {
            QThread::msleep(10);
            During = QDir(Local() + u"/sub"_s).entryList(QDir::Files | QDir::Hidden);
        }
        EXPECT_EQ(::write(Writer, ", second half", 13), 13);
        ::close(Writer);
    }
    // Joined before the first ASSERT that follows: returning from the test with the thread still
    // joinable would end the program.
    Copy.join();
    ASSERT_EQ(During.size(), 1);
    EXPECT_TRUE(During[0].startsWith(u".big.sch.quorva-sync-"_s)) << During[0].toStdString();
    EXPECT_EQ(Read(Local(), u"sub/big.sch"_s), "first half, second half");
    // The pipe must go before Put writes a plain file of this name, or opening it would block for
    // want of a reader.
    QFile::remove(Pipe);

    // What a kill would have left, and files that only look alike.
    Put(Local(), u"sub/"_s + During[0], "cut", Base);
    // Its ending fits the pattern, but .def is not in the mask given below: leftovers are removed
    // whatever the mask.
    Put(Local(), u".top.def.quorva-sync-a1B2c3"_s, "cut", Base);
    // The first name ends in seven characters instead of six, the second lacks the leading dot,
    // and the third is the finished copy.
    const QStringList Kept{u".big.sch.quorva-sync-1234567"_s, u"big.sch.quorva-sync-123456"_s, u"big.sch"_s};
    for (const QString& Name : Kept)
        Put(Local(), u"sub/"_s + Name, "mine", Base);
    Put(Master(), u"sub/big.sch"_s, "first half, second half", Base);
    // Building the update is enough to remove the leftovers; Perform is not called.
    TSystemUpdate(Master(), u"*.sch"_s, nullptr, Local(), Local() + u"/Quorva.bin"_s);
    QStringList Left = QDir(Local() + u"/sub"_s).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(Left, (QStringList{u".big.sch.quorva-sync-1234567"_s, u"big.sch"_s,
                                 u"big.sch.quorva-sync-123456"_s}));
    EXPECT_FALSE(QFile::exists(Local() + u"/.top.def.quorva-sync-a1B2c3"_s));
}

TEST(FileMask, WildcardsAndSetsIgnoreCase)
{
    EXPECT_TRUE(MatchesFileMask(u"Quorva.SCH"_s, u"*.sch"_s));
    EXPECT_TRUE(MatchesFileMask(u"a1.def"_s, u"a?.def"_s));
    EXPECT_TRUE(MatchesFileMask(u"b.rep"_s, u"[ab].rep"_s));
    EXPECT_FALSE(MatchesFileMask(u"c.rep"_s, u"[ab].rep"_s));
    // The mask must cover the whole name, so a further ending after .sch does not fit.
    EXPECT_FALSE(MatchesFileMask(u"a.sch.bak"_s, u"*.sch"_s));
}

} // namespace
