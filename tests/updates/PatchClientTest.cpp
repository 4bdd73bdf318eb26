#include "updates/PatchClient.h"
#include "updates/CatalogueUpdates.h"

#include "platform/rtl/Exceptions.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHttpServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

const QString Program = QStringLiteral(TEST_BIN_DIR "/QuorvaPatch");

class PatchClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Catalogue.Path = Dir.filePath(u"Quorva.qdb"_s);
        Catalogue.ReadVersion = [this] {
            return Version();
        };
        Catalogue.Disconnect = [this] {
            ++Disconnects;
        };
        Catalogue.ReadLevel = [this] {
            return Level;
        };
        Catalogue.WriteLevel = [this](int Value) {
            Level = Value;
        };
        MakeDatabase(Catalogue.Path, "1.0");
    }

    static void MakeDatabase(const QString& Path, const QByteArray& Version)
    {
        QFile::remove(Path);
        sqlite3* Db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Path).constData(), &Db), SQLITE_OK);
        const QByteArray Sql =
            "CREATE TABLE System (Version TEXT); INSERT INTO System VALUES ('" + Version + "');";
        ASSERT_EQ(sqlite3_exec(Db, Sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(Db);
    }

    QString Version() const
    {
        sqlite3* Db = nullptr;
        sqlite3_open(QFile::encodeName(Catalogue.Path).constData(), &Db);
        sqlite3_stmt* Statement = nullptr;
        sqlite3_prepare_v2(Db, "SELECT Version FROM System", -1, &Statement, nullptr);
        QString Result;
        if (sqlite3_step(Statement) == SQLITE_ROW)
            Result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Statement, 0)));
        sqlite3_finalize(Statement);
        sqlite3_close(Db);
        return Result;
    }

    // A service with patches First to Last, each setting the version to its number; Broken
    // patches fail halfway (their first statement would apply alone).
    void Serve(int First, int Last, QList<int> Broken = {}, bool WithFull = true)
    {
        TTestHttpServer& Server = *this->Server;
        Server.AddFile(u"Quorva.qdb/first"_s, QByteArray::number(First));
        Server.AddFile(u"Quorva.qdb/last"_s, QByteArray::number(Last));
        for (int Id = First; Id <= Last; ++Id) {
            const QByteArray Set = "UPDATE System SET Version = '" + QByteArray::number(Id) + "';";
            Server.AddFile(u"Quorva.qdb/patch/%1.sql"_s.arg(Id),
                           Broken.contains(Id) ? Set + " INSERT INTO Nowhere VALUES (1);" : Set);
        }
        if (WithFull) {
            QTemporaryDir Full;
            MakeDatabase(Full.filePath(u"full.qdb"_s), "full " + QByteArray::number(Last));
            QFile File(Full.filePath(u"full.qdb"_s));
            File.open(QIODevice::ReadOnly);
            Server.AddFile(u"Quorva.qdb/full"_s, File.readAll());
        }
    }

    // What the patch program fetched, without the id queries.
    QStringList Fetched() const
    {
        QStringList Result;
        for (const QString& Target : Server->Targets())
            if (!Target.endsWith(u"/first"_s) && !Target.endsWith(u"/last"_s))
                Result << Target.mid(QStringLiteral("/Quorva.qdb/").size());
        return Result;
    }

    TPatchClient Client() const { return TPatchClient(Server->Url(u"/"_s), Program, u"Quorva.qdb"_s); }

    QTemporaryDir Dir;
    std::unique_ptr<TTestHttpServer> Server = std::make_unique<TTestHttpServer>();
    TScriptedInteraction User;
    TCatalogueAccess Catalogue;
    int Level = 0;
    int Disconnects = 0;
};

TEST_F(PatchClientTest, IdsAboveAByteAndTheDownloads)
{
    Serve(300, 301);
    EXPECT_EQ(Client().GetFirstPatchId(), 300);
    EXPECT_EQ(Client().GetLastPatchId(), 301);
    EXPECT_TRUE(Client().DownloadAndApplyPatch(301, Catalogue.Path));
    EXPECT_EQ(Version(), u"301"_s);
    EXPECT_FALSE(Client().DownloadAndApplyPatch(999, Catalogue.Path));
    EXPECT_TRUE(Client().PatchFileName().endsWith(u"/Quorva.qdb.patch"_s));
    EXPECT_TRUE(DownloadFullDatabase(Client(), Catalogue));
    EXPECT_EQ(Version(), u"full 301"_s);
    EXPECT_EQ(Level, 301);
    EXPECT_THROW(TPatchClient(Server->Url(), Dir.filePath(u"none"_s), u"Quorva.qdb"_s).GetLastPatchId(),
                 Exception);
}

TEST_F(PatchClientTest, TheStartupsRulesChooseBetweenPatchesAndTheWholeDatabase)
{
    struct TCase
    {
        int Level, First, Last;
        QList<int> Broken;
        QStringList Fetched;
        int LevelAfter;
        QString VersionAfter;
    } Cases[] = {
        {10, 1, 17, {}, {u"full"_s}, 17, u"full 17"_s},
        {10,
         1,
         16,
         {},
         {u"patch/11.sql"_s, u"patch/12.sql"_s, u"patch/13.sql"_s, u"patch/14.sql"_s, u"patch/15.sql"_s,
          u"patch/16.sql"_s},
         16,
         u"16"_s},
        {3, 5, 8, {}, {u"full"_s}, 8, u"full 8"_s},
        {10, 1, 13, {12}, {u"patch/11.sql"_s, u"patch/12.sql"_s, u"full"_s}, 13, u"full 13"_s},
        {8, 1, 8, {}, {}, 8, u"1.0"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Level);
        Server = std::make_unique<TTestHttpServer>();
        Serve(Case.First, Case.Last, Case.Broken);
        MakeDatabase(Catalogue.Path, "1.0");
        Level = Case.Level;
        Disconnects = 0;
        User.Log.clear();
        if (Case.Level < Case.Last)
            User.AnswerConfirm(true);
        UpdateCatalogues(Client(), Catalogue);
        EXPECT_EQ(Fetched(), Case.Fetched);
        EXPECT_EQ(Level, Case.LevelAfter);
        EXPECT_EQ(Version(), Case.VersionAfter);
        EXPECT_EQ(Disconnects, Case.Level < Case.Last ? 1 : 0);
        if (Case.Level < Case.Last) {
            EXPECT_EQ(User.Log.last(),
                      u"message: Den lokale database er blevet opdateret.\r\rTidligere version: \t1.0\r"
                      u"Aktuelle version: \t"_s +
                          Case.VersionAfter);
        }
    }
}

TEST_F(PatchClientTest, AFailedWholeDownloadLeavesCatalogueAndLevel)
{
    Serve(1, 17, {}, false);
    Level = 10;
    User.AnswerConfirm(true);
    EXPECT_THROW(UpdateCatalogues(Client(), Catalogue), Exception);
    EXPECT_EQ(Level, 10);
    EXPECT_EQ(Version(), u"1.0"_s);
    EXPECT_FALSE(QFile::exists(Catalogue.Path + u".download"_s));

    // No answer from the user: nothing changes.
    Serve(1, 12);
    User.AnswerConfirm(false);
    UpdateCatalogues(Client(), Catalogue);
    EXPECT_EQ(Level, 10);
    EXPECT_EQ(Version(), u"1.0"_s);
}

} // namespace
