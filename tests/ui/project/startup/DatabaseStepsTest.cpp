/*
 * Runs UseReceivedDatabase and RequireDatabaseFile on real files in a temporary folder and judges
 * the outcome by what each file holds afterwards. The fixture lays out a catalogue in use, a
 * received one and a backup, each stamped with a tag that Read later turns back into a name. A
 * scripted user is given its answer before each exchange that may ask, and its log shows which
 * questions and errors appeared. Tests that repeat the exchange rebuild or damage the files
 * between rounds, so the order of those steps matters.
 */
#include "ui/project/startup/DatabaseSteps.h"

#include "Common/Model/data/ModelClasses.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/rtl/Exceptions.h"

#include "support/ScriptedInteraction.h"

#include <QtEndian>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The catalogues are copies of the demo catalogue told apart by their user version.
class ReceivedDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        ASSERT_TRUE(Folder.isValid());
        Write(Db, "current");
        Write(Received, "received");
        Write(Bak, "older");
    }

    QString Path(const char* Name) const { return Folder.filePath(QString::fromLatin1(Name)); }
    // A tag's position plus one is stored as the user version, so "received" is 2 and "second" is
    // 4. A tag missing from this list would be stored as 0 and read back as "<other>".
    static inline const QByteArrayList Tags{"current", "received", "older", "second"};
    // An ASSERT that fails in this helper ends the helper, not the test that called it.
    static void Write(const QString& File, const QByteArray& Tag)
    {
        // QFile::copy does not overwrite, so an earlier file has to go first.
        QFile::remove(File);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/Quorva.qdb"), File));
        // The copy takes over the permissions of its source; without write access the version
        // could not be set.
        QFile::setPermissions(File, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TInstantSQLiteConnector Connector(File);
        Connector.Connect();
        Connector.ExecSQL(u"PRAGMA user_version = %1"_s.arg(Tags.indexOf(Tag) + 1));
    }
    // WriteOnly truncates, so nothing of a longer earlier file remains behind the new bytes.
    static void WriteBytes(const QString& File, const QByteArray& Content)
    {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Content);
    }
    // The tag of a catalogue, the content of another file.
    static QByteArray Read(const QString& File)
    {
        QFile In(File);
        if (!In.open(QIODevice::ReadOnly))
            return "<missing>";
        const QByteArray Content = In.readAll();
        if (!Content.startsWith("SQLite format 3"))
            return Content;
        // SQLite keeps the user version in its file header as a big-endian 32-bit number at offset
        // 60, so the tag is found without opening a connection, even in a file that is only partly
        // whole.
        const int Version = qFromBigEndian<qint32>(Content.constData() + 60);
        return Version >= 1 && Version <= Tags.size() ? Tags[Version - 1] : "<other>";
    }
    // The names of the folder's files, sorted.
    QStringList Files() const { return QDir(Folder.path()).entryList(QDir::Files, QDir::Name); }

    // Must stay declared before the paths: members are initialised in declaration order, and Path
    // reads this folder.
    QTemporaryDir Folder;
    QString Db = Path("Quorva.qdb");
    QString Received = Path("Quorva.dbr");
    QString Bak = Path("Quorva.bak");
    TScriptedInteraction User;
};

TEST_F(ReceivedDatabaseTest, TakenIntoUseTheOldCatalogueBecomesTheBackup)
{
    User.AnswerConfirm(true);
    UseReceivedDatabase(Db);
    EXPECT_EQ(Read(Db), "received");
    EXPECT_EQ(Read(Bak), "current");
    EXPECT_EQ(Files(), (QStringList{u"Quorva.bak"_s, u"Quorva.qdb"_s}));
}

TEST_F(ReceivedDatabaseTest, RefusedTheReceivedFileGoesAndIsNotAskedAgain)
{
    User.AnswerConfirm(false);
    UseReceivedDatabase(Db);
    EXPECT_EQ(Read(Db), "current");
    EXPECT_EQ(Read(Bak), "older");
    EXPECT_FALSE(QFile::exists(Received));
    // With the received file gone there is nothing to ask about, so the log still holds only the
    // first question.
    UseReceivedDatabase(Db);
    EXPECT_EQ(User.Log.size(), 1);
}

// A rename that fails at the given call leaves the catalogue and its backup as they were (or
// the new catalogue in place) and says why; nothing is lost and nothing is claimed.
TEST_F(ReceivedDatabaseTest, AFailedRenameKeepsTheLastGoodCopy)
{
    struct TCase
    {
        // Counted from 1, because the mover increments its counter before comparing. When call 3
        // fails, the received catalogue is already in place and the backup is gone, so "current"
        // must survive under some other name.
        int FailingCall;
        QByteArray Db;
        QByteArray Bak;
    } Cases[] = {
        {1, "current", "older"},
        {2, "current", "older"},
        {3, "received", "<missing>"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.FailingCall);
        // The framework calls SetUp once per test, so each further case lays out its three files
        // here.
        SetUp();
        int Calls = 0;
        User.Log.clear();
        User.AnswerConfirm(true);
        UseReceivedDatabase(Db, [&](const QString& From, const QString& To) {
            return ++Calls == Case.FailingCall ? u"optaget"_s : MoveFile(From, To);
        });
        EXPECT_EQ(Read(Db), Case.Db);
        EXPECT_EQ(Read(Bak), Case.Bak);
        // The question comes first, then the error carrying the mover's text.
        ASSERT_EQ(User.Log.size(), 2);
        EXPECT_TRUE(User.Log[1].startsWith(u"error: "_s) && User.Log[1].contains(u"optaget"_s))
            << User.Log[1].toStdString();
        // The previous catalogue is still somewhere in the folder.
        bool Kept = false;
        for (const QString& Name : Files())
            Kept = Kept || Read(Folder.filePath(Name)) == "current";
        EXPECT_TRUE(Kept);
        // A leftover "current" under another name would satisfy the search above in the next case,
        // so the folder is emptied.
        for (const QString& Name : Files())
            QFile::remove(Folder.filePath(Name));
    }
}

// A received file that would not open as a catalogue is refused before anything is renamed,
// named in the message and left for the user; the catalogue and its backup stay, however often.
TEST_F(ReceivedDatabaseTest, ADamagedReceivedCatalogueIsRefusedAndTheLastGoodOneKept)
{
    // Half the file keeps its header, so it still looks like a database at its start.
    const auto Truncated = [&] {
        Write(Received, "received");
        QFile File(Received);
        ASSERT_TRUE(File.open(QIODevice::ReadWrite));
        ASSERT_TRUE(File.resize(File.size() / 2));
    };
    const auto WithoutSystem = [&] {
        Write(Received, "received");
        TInstantSQLiteConnector Connector(Received);
        Connector.Connect();
        Connector.ExecSQL(u"DELETE FROM \"System\""_s);
    };
    // The recursion has no end, so reading all rows of the view would never finish; the refusal
    // has to come from its being a view.
    const auto AsView = [&] {
        Write(Received, "received");
        TInstantSQLiteConnector Connector(Received);
        Connector.SetModel({});
        Connector.Connect();
        Connector.ExecSQL(u"DROP TABLE \"System\""_s);
        Connector.ExecSQL(
            u"CREATE VIEW \"System\" AS WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X + 1 "
            u"FROM N) SELECT X AS \"Id\" FROM N"_s);
    };
    const struct
    {
        std::function<void()> Damage;
        // The truncated case names no reason, so there only the start of the message is checked.
        QString Reason;
    } Cases[] = {
        {[&] { WriteBytes(Received, "received"); }, u"Filen er ikke en database"_s},
        {Truncated, QString()},
        {WithoutSystem, u"Databasen har ingen systempost"_s},
        {AsView, u"is a view, not a table"_s},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Reason.toStdString());
        // Each case writes the received file anew; the other two need no renewal, since a refusal
        // leaves them untouched.
        Case.Damage();
        User.Log.clear();
        User.AnswerConfirm(true);
        EXPECT_FALSE(UseReceivedDatabase(Db));
        ASSERT_EQ(User.Log.size(), 1) << "refused before the question";
        EXPECT_TRUE(User.Log[0].startsWith(
                        u"error: Den modtagne database \"%1\" kan ikke tages i brug: "_s.arg(Received)) &&
                    User.Log[0].contains(Case.Reason))
            << User.Log[0].toStdString();
        EXPECT_EQ(Read(Db), "current");
        EXPECT_EQ(Read(Bak), "older");
        EXPECT_TRUE(QFile::exists(Received));
    }
}

// Taking a second catalogue into use keeps the backup when the catalogue it would replace it
// with is no longer whole.
TEST_F(ReceivedDatabaseTest, TheBackupGivesWayOnlyToAWholeCatalogue)
{
    User.AnswerConfirm(true);
    WriteBytes(Db, "damaged since");
    EXPECT_TRUE(UseReceivedDatabase(Db));
    EXPECT_EQ(Read(Db), "received");
    EXPECT_EQ(Read(Bak), "older");
    // The damaged file is set aside under this name instead of replacing "older".
    EXPECT_EQ(Read(Db + u".old"_s), "damaged since");
    ASSERT_EQ(User.Log.size(), 2);
    EXPECT_TRUE(User.Log[1].contains(u"\"%1\" er bevaret"_s.arg(Bak))) << User.Log[1].toStdString();

    // The second exchange starts with the ".old" file of the first still in the folder.
    Write(Received, "second");
    User.AnswerConfirm(true);
    EXPECT_TRUE(UseReceivedDatabase(Db));
    EXPECT_EQ(Read(Db), "second");
    EXPECT_EQ(Read(Bak), "received") << "a whole catalogue becomes the backup";
}

TEST_F(ReceivedDatabaseTest, AMissingCatalogueOutsideTheProgramFolderEndsTheStart)
{
    // With the file present the call must return quietly; an exception here, outside the try,
    // would fail the test.
    RequireDatabaseFile(Db);
    QFile::remove(Db);
    try {
        RequireDatabaseFile(Db);
        FAIL() << "no error";
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"Filen findes ikke: "_s + Db);
    }
}

} // namespace
