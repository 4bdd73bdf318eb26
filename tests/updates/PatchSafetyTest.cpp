// Patches that would never end or that would damage the catalogue: the patch program refuses
// them whole, the client stops waiting for a program that hangs, and the start goes on with the
// catalogue as it was.
#include "updates/PatchClientFixture.h"

#include "patch/PatchScript.h"

#include "Common/Model/data/CatalogueCheck.h"
#include "platform/rtl/Exceptions.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// Each script sets the version first, so that a patch applied in part shows.
const QByteArray Mark = "UPDATE System SET DatabaseVersion = 'patched';\n";
const QByteArray Endless = "WITH RECURSIVE Counter(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM Counter) "
                           "SELECT count(*) FROM Counter;";

struct TScript
{
    const char* What;
    QByteArray Sql;
};
const TScript Damaging[] = {
    {"a dropped table", "DROP TABLE TradeGroup;"},
    {"a trigger", "CREATE TRIGGER wipe AFTER UPDATE ON System BEGIN DELETE FROM TradeGroup; END;"},
    {"a deleted system record", "DELETE FROM System;"},
};

class PatchSafetyTest : public PatchClientTest
{
protected:
    QString Journal() const { return Catalogue.Path + u"-journal"_s; }

    // A stand-in patch program: Body as a script of its own, which first notes its process id.
    QString StandIn(const QByteArray& Body) const
    {
        const QString Path = Dir.filePath(u"standin"_s);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Body);
        File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return Path;
    }
    QString PidFile() const { return Dir.filePath(u"pid"_s); }
    bool StandInGone() const
    {
        const pid_t Pid = pid_t(ReadAll(PidFile()).trimmed().toInt());
        return Pid > 0 && ::kill(Pid, 0) != 0 && errno == ESRCH;
    }
};

TEST_F(PatchSafetyTest, ThePatchProgramRefusesADamagingOrEndlessScriptWhole)
{
    const QByteArray Before = ReadAll(Catalogue.Path);
    for (const TScript& Script : Damaging) {
        SCOPED_TRACE(Script.What);
        Server->AddFile(u"Quorva.qdb/patch/2.sql"_s, Mark + Script.Sql);
        EXPECT_FALSE(Client().DownloadAndApplyPatch(2, Catalogue.Path));
        EXPECT_EQ(ReadAll(Catalogue.Path), Before);
        EXPECT_FALSE(QFile::exists(Journal()));
    }

    // The work limit is the apply function's, given small here so that the test ends at once.
    const QString Patch = Dir.filePath(u"endless.sql"_s);
    QFile File(Patch);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Mark + Endless);
    File.close();
    QElapsedTimer Timer;
    Timer.start();
    try {
        ApplyPatch(Patch, Catalogue.Path, 1000 * 1000);
        ADD_FAILURE() << "the endless script was applied";
    } catch (const Exception& Error) {
        EXPECT_TRUE(Error.Message().contains(u"steps of work"_s)) << Error.what();
    }
    EXPECT_LT(Timer.elapsed(), 10000);
    EXPECT_EQ(ReadAll(Catalogue.Path), Before);
    EXPECT_FALSE(QFile::exists(Journal()));

    // What a patch may need: rows, a new table and a new column.
    Server->AddFile(u"Quorva.qdb/patch/3.sql"_s,
                    Mark + "INSERT INTO TradeGroup (Id, Text) VALUES ('9990', 'Ny gruppe');"
                           "CREATE TABLE Extra (Id TEXT PRIMARY KEY, Note TEXT);"
                           "ALTER TABLE TradeGroup ADD COLUMN Note TEXT;"
                           "UPDATE TradeGroup SET Note = 'ny' WHERE Id = '9990';");
    EXPECT_TRUE(Client().DownloadAndApplyPatch(3, Catalogue.Path));
    EXPECT_EQ(Version(), u"patched"_s);
    EXPECT_EQ(Select(u"SELECT Note FROM TradeGroup WHERE Id = '9990'"_s).toString(), u"ny"_s);
    EXPECT_EQ(CatalogueFault(Catalogue.Path), QString());
}

// Patch 11 of 11 is refused or cut off; the whole catalogue then fails too, or replaces it.
TEST_F(PatchSafetyTest, ARefusedPatchKeepsTheCatalogueAndTheLevelUntilAWholeOneReplacesIt)
{
    std::vector<TScript> Scripts(std::begin(Damaging), std::end(Damaging));
    Scripts.push_back({"an endless script", Endless});
    for (const TScript& Script : Scripts) {
        SCOPED_TRACE(Script.What);
        for (const bool WholeServed : {false, true}) {
            Server = std::make_unique<TTestHttpServer>();
            Serve(1, 11, {}, WholeServed);
            Server->AddFile(u"Quorva.qdb/patch/11.sql"_s, Mark + Script.Sql);
            MakeDatabase(Catalogue.Path, u"1.0"_s);
            const QByteArray Before = ReadAll(Catalogue.Path);
            Level = 10;
            User.Log.clear();
            User.AnswerConfirm(true);
            // Long enough for a program that ends, short enough for the one that never does.
            EXPECT_TRUE(UpdateCatalogues(Client(5000), Catalogue));
            EXPECT_EQ(Fetched(), (QStringList{u"patch/11.sql"_s, u"full"_s}));
            EXPECT_FALSE(QFile::exists(Journal()));
            if (WholeServed) {
                EXPECT_EQ(Level, 11);
                EXPECT_EQ(Version(), u"full 11"_s);
                continue;
            }
            EXPECT_EQ(Level, 10);
            EXPECT_EQ(ReadAll(Catalogue.Path), Before);
            EXPECT_EQ(
                User.Log.last(),
                u"error: Databasen kunne ikke hentes fra opdateringstjenesten: Overførslen mislykkedes."
                u"\r\rDen hidtidige database bruges fortsat på patch niveau 10 (version 1.0)."_s);
        }
    }
}

TEST_F(PatchSafetyTest, APatchProgramThatDoesNotEndIsEndedAndItsJournalRolledBack)
{
    const struct
    {
        const char* What;
        QByteArray Body;
        bool LeavesJournal;
    } Cases[] = {
        {"a program that sleeps", "#!/bin/sh\necho $$ > \"" + PidFile().toUtf8() + "\"\nexec sleep 600\n",
         false},
        // Writes enough to spill pages into the catalogue itself, then hangs in its transaction.
        {"a program inside its transaction",
         "#!/usr/bin/env python3\nimport os, sqlite3, sys, time\n"
         "open('" +
             PidFile().toUtf8() +
             "', 'w').write(str(os.getpid()))\n"
             "target = next((a[3:] for a in sys.argv if a.startswith('/t=')), None)\n"
             "if target:\n"
             "    db = sqlite3.connect(target, isolation_level=None)\n"
             "    db.execute('PRAGMA cache_size = 2')\n"
             "    db.execute('BEGIN IMMEDIATE')\n"
             "    db.execute(\"UPDATE System SET DatabaseVersion = 'killed'\")\n"
             "    db.execute('CREATE TABLE Filler (x)')\n"
             "    for i in range(400): db.execute('INSERT INTO Filler VALUES (randomblob(4000))')\n"
             "time.sleep(600)\n",
         true},
    };
    Serve(1, 5);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        MakeDatabase(Catalogue.Path, u"1.0"_s);
        QFile::remove(PidFile());
        const TPatchClient Hanging(Server->Url(u"/"_s), StandIn(Case.Body), u"Quorva.qdb"_s, 2000);
        QElapsedTimer Timer;
        Timer.start();
        EXPECT_FALSE(Hanging.DownloadAndApplyPatch(2, Catalogue.Path));
        EXPECT_LT(Timer.elapsed(), 30000);
        EXPECT_TRUE(StandInGone());
        EXPECT_EQ(QFile::exists(Journal()), Case.LeavesJournal);
        QFile::remove(PidFile());
        EXPECT_EQ(Hanging.GetLastPatchId(), -1);
        EXPECT_TRUE(StandInGone());

        // The journal belongs to the old catalogue, and must never be played into the new one.
        EXPECT_EQ(DownloadFullDatabase(Client(), Catalogue), QString());
        EXPECT_EQ(CatalogueFault(Catalogue.Path), QString());
        EXPECT_EQ(Version(), u"full 5"_s);
        EXPECT_FALSE(QFile::exists(Journal()));
    }
}

} // namespace
