#include "ui/project/startup/DatabaseSteps.h"

#include "support/ScriptedInteraction.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ReceivedDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Write(Db, "current");
        Write(Received, "received");
        Write(Bak, "older");
    }

    QString Path(const char* Name) const { return Folder.filePath(QString::fromLatin1(Name)); }
    static void Write(const QString& File, const QByteArray& Content)
    {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Content);
    }
    static QByteArray Read(const QString& File)
    {
        QFile In(File);
        return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray("<missing>");
    }
    // The names of the folder's files, sorted.
    QStringList Files() const { return QDir(Folder.path()).entryList(QDir::Files, QDir::Name); }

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
    UseReceivedDatabase(Db);
    EXPECT_EQ(User.Log.size(), 1);
}

// A rename that fails at the given call leaves the catalogue and its backup as they were (or
// the new catalogue in place) and says why; nothing is lost and nothing is claimed.
TEST_F(ReceivedDatabaseTest, AFailedRenameKeepsTheLastGoodCopy)
{
    struct TCase
    {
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
        SetUp();
        int Calls = 0;
        User.Log.clear();
        User.AnswerConfirm(true);
        UseReceivedDatabase(Db, [&](const QString& From, const QString& To) {
            return ++Calls == Case.FailingCall ? u"optaget"_s : MoveFile(From, To);
        });
        EXPECT_EQ(Read(Db), Case.Db);
        EXPECT_EQ(Read(Bak), Case.Bak);
        ASSERT_EQ(User.Log.size(), 2);
        EXPECT_TRUE(User.Log[1].startsWith(u"error: "_s) && User.Log[1].contains(u"optaget"_s))
            << User.Log[1].toStdString();
        // The previous catalogue is still somewhere in the folder.
        bool Kept = false;
        for (const QString& Name : Files())
            Kept = Kept || Read(Folder.filePath(Name)) == "current";
        EXPECT_TRUE(Kept);
        for (const QString& Name : Files())
            QFile::remove(Folder.filePath(Name));
    }
}

TEST_F(ReceivedDatabaseTest, AMissingCatalogueOutsideTheProgramFolderEndsTheStart)
{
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
