// Patches that would never end or that would damage the catalogue: the patch program refuses
// them whole, the client stops waiting for a program that hangs, and the start goes on with the
// catalogue as it was.
#include "updates/PatchClientFixture.h"

#include "patch/PatchScript.h"

#include "Common/Model/data/CatalogueCheck.h"
#include "platform/persistence/InstantSQLiteJournal.h"
#include "platform/rtl/Exceptions.h"
#include "support/ErrorMessage.h"

#include <QElapsedTimer>
#include <QThread>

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
    // Where each process of a stand-in notes its id, one a line.
    QString PidFile() const { return Dir.filePath(u"pid"_s); }
    QList<QByteArray> StandInPids() const
    {
        QList<QByteArray> Pids = ReadAll(PidFile()).split('\n');
        Pids.removeAll(QByteArray());
        return Pids;
    }
    // Whether every process of the stand-in has ended (a zombie has), waiting a little for the
    // ones a kill has not reached yet.
    bool StandInGone() const
    {
        const auto Running = [](const QByteArray& Pid) {
            QFile Stat(u"/proc/%1/stat"_s.arg(QString::fromLatin1(Pid)));
            if (!Stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray Text = Stat.readAll();
            return Text.mid(Text.lastIndexOf(')') + 2, 1) != "Z";
        };
        const QList<QByteArray> Pids = StandInPids();
        QElapsedTimer Timer;
        Timer.start();
        while (std::any_of(Pids.begin(), Pids.end(), Running) && Timer.elapsed() < 10000)
            QThread::msleep(50);
        return !Pids.isEmpty() && std::none_of(Pids.begin(), Pids.end(), Running);
    }

    // The patch file the tests apply in this process.
    QString PatchFile(const QByteArray& Script) const
    {
        const QString Path = Dir.filePath(u"test.sql"_s);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Script);
        return Path;
    }

    // Script served as patch 2 is refused, and leaves the catalogue as it was.
    void ExpectRefused(const QByteArray& Script)
    {
        const QByteArray Before = ReadAll(Catalogue.Path);
        Server->AddFile(u"Quorva.qdb/patch/2.sql"_s, Mark + Script);
        EXPECT_FALSE(Client().DownloadAndApplyPatch(2, Catalogue.Path));
        EXPECT_EQ(ReadAll(Catalogue.Path), Before);
        EXPECT_FALSE(QFile::exists(Journal()));
    }
};

TEST_F(PatchSafetyTest, ThePatchProgramRefusesADamagingOrEndlessScriptWhole)
{
    const QByteArray Before = ReadAll(Catalogue.Path);
    for (const TScript& Script : Damaging) {
        SCOPED_TRACE(Script.What);
        ExpectRefused(Script.Sql);
    }

    // The limits are the apply function's, given small here so that the test ends at once.
    const struct
    {
        TPatchLimits Limits;
        QString Reason;
    } Limited[] = {
        {{.Work = 1000 * 1000}, u"more than the allowed 1000000 steps of work"_s},
        {{.Time = 500}, u"runs longer than the allowed 0.5 seconds"_s},
    };
    for (const auto& Case : Limited) {
        SCOPED_TRACE(Case.Reason.toStdString());
        QElapsedTimer Timer;
        Timer.start();
        const QString Message =
            ErrorMessage([&] { ApplyPatch(PatchFile(Mark + Endless), Catalogue.Path, Case.Limits); });
        EXPECT_TRUE(Message.contains(Case.Reason)) << Message.toStdString();
        EXPECT_LT(Timer.elapsed(), 10000);
        EXPECT_EQ(ReadAll(Catalogue.Path), Before);
        EXPECT_FALSE(QFile::exists(Journal()));
    }

    // What a patch may need: rows, a new table, a new column and a new index.
    Server->AddFile(u"Quorva.qdb/patch/3.sql"_s,
                    Mark + "INSERT INTO TradeGroup (Id, Text) VALUES ('9990', 'Ny gruppe');"
                           "CREATE TABLE Extra (Id TEXT PRIMARY KEY, Note TEXT);"
                           "CREATE INDEX Extra_Note ON Extra (Note);"
                           "INSERT INTO Extra SELECT Id, lower(Text) FROM TradeGroup WHERE Text LIKE 'ny%';"
                           "ALTER TABLE TradeGroup ADD COLUMN Note TEXT;"
                           "UPDATE TradeGroup SET Note = printf('%s %d', 'ny', 2) WHERE Id = '9990';");
    EXPECT_TRUE(Client().DownloadAndApplyPatch(3, Catalogue.Path));
    EXPECT_EQ(Version(), u"patched"_s);
    EXPECT_EQ(Select(u"SELECT Note FROM TradeGroup WHERE Id = '9990'"_s).toString(), u"ny 2"_s);
    EXPECT_EQ(Select(u"SELECT Note FROM Extra WHERE Id = '9990'"_s).toString(), u"ny gruppe"_s);
    EXPECT_EQ(CatalogueFault(Catalogue.Path), QString());
}

// Only what a catalogue patch needs is allowed: above all no virtual table (the two-argument
// fts3_tokenizer() would give one a pointer to call) and no function off the list.
TEST_F(PatchSafetyTest, ThePatchProgramRunsOnlyWhatACataloguePatchNeeds)
{
    const TScript Refused[] = {
        {"fts3_tokenizer with one argument", "SELECT fts3_tokenizer('simple');"},
        {"fts3_tokenizer with two", "SELECT fts3_tokenizer('x', X'4141414141414141');"
                                    "CREATE VIRTUAL TABLE t USING fts3(tokenize=x);"},
        {"fts3", "CREATE VIRTUAL TABLE t USING fts3(a);"},
        {"fts4", "CREATE VIRTUAL TABLE t USING fts4(a);"},
        {"fts5", "CREATE VIRTUAL TABLE t USING fts5(a);"},
        {"rtree", "CREATE VIRTUAL TABLE t USING rtree(id, x0, x1);"},
        {"dbstat", "CREATE VIRTUAL TABLE t USING dbstat;"},
        {"a virtual table SQLite offers by itself", "SELECT name, pageno FROM dbstat;"},
        {"a function off the list", "SELECT sqlite_compileoption_get(0);"},
        {"a view", "CREATE VIEW v AS SELECT Id FROM TradeGroup;"},
    };
    for (const TScript& Script : Refused) {
        SCOPED_TRACE(Script.What);
        ExpectRefused(Script.Sql);
    }
}

// A patch may add to the catalogue, never take from it, and may not fill the disk: each of these
// is refused whole (some already by the authorizer; the check before COMMIT refuses them too).
TEST_F(PatchSafetyTest, APatchThatTakesFromTheCatalogueOrFillsTheDiskIsRefused)
{
    const TScript Refused[] = {
        {"a dropped column", "ALTER TABLE TradeGroup DROP COLUMN Text;"},
        {"a renamed column", "ALTER TABLE TradeGroup RENAME COLUMN Text TO Tekst;"},
        {"a table made again with fewer columns",
         "DROP TABLE TradeGroup; CREATE TABLE TradeGroup (Class TEXT, Id TEXT PRIMARY KEY);"},
        {"a column of another type", "ALTER TABLE TradeGroup RENAME TO Old;"
                                     "CREATE TABLE TradeGroup (Class TEXT, Id TEXT PRIMARY KEY, "
                                     "ComponentGroupId TEXT, Text INTEGER);"
                                     "INSERT INTO TradeGroup SELECT * FROM Old;"},
        {"an emptied table", "DELETE FROM Product;"},
        {"a system record of two columns", "DROP TABLE System; CREATE TABLE System (Class TEXT, Id TEXT);"
                                           "INSERT INTO System VALUES ('TSystem', '1');"},
        {"a value of a gigabyte",
         "INSERT INTO TradeGroup (Id, Text) VALUES ('9991', zeroblob(1000000000));"},
    };
    for (const TScript& Script : Refused) {
        SCOPED_TRACE(Script.What);
        ExpectRefused(Script.Sql);
    }

    // Values each within the limit that together grow the file past it, with a small limit.
    const QByteArray Before = ReadAll(Catalogue.Path);
    EXPECT_TRUE(ErrorMessage([&] {
                    ApplyPatch(PatchFile(Mark + "INSERT INTO TradeGroup (Id, Text) VALUES "
                                                "('9991', zeroblob(900000)), ('9992', zeroblob(900000));"),
                               Catalogue.Path, {.Growth = 1 << 20});
                }).contains(u"would grow the catalogue by more than the allowed"_s));
    EXPECT_EQ(ReadAll(Catalogue.Path), Before);
}

// The check before COMMIT on its own, for changes that SQLite's authorizer does not tell apart:
// what the catalogue lost since it was read, whichever way it went.
TEST_F(PatchSafetyTest, TheCheckBeforeCommitNamesWhatTheCatalogueLost)
{
    const struct
    {
        const char* What;
        QStringList Sql;
        QString Fault;
    } Cases[] = {
        {"a dropped column",
         {u"ALTER TABLE TradeGroup DROP COLUMN Text"_s},
         u"Tabellen \"TradeGroup\" mangler kolonnen \"Text\""_s},
        {"a renamed column",
         {u"ALTER TABLE TradeGroup RENAME COLUMN Text TO Tekst"_s},
         u"Tabellen \"TradeGroup\" mangler kolonnen \"Text\""_s},
        {"a column of another type",
         {u"DROP TABLE TradeGroup"_s,
          u"CREATE TABLE TradeGroup (Class VARCHAR(64), Id VARCHAR(255) PRIMARY KEY, "
          u"ComponentGroupId VARCHAR(255), Text INTEGER)"_s,
          u"INSERT INTO TradeGroup (Id) VALUES ('1')"_s},
         u"Kolonnen \"Text\" i tabellen \"TradeGroup\" har skiftet type fra \"VARCHAR(50)\" til \"INTEGER\""_s},
        {"an emptied table", {u"DELETE FROM Product"_s}, u"Tabellen \"Product\" er tømt"_s},
        {"a dropped table that an earlier patch made",
         {u"DROP TABLE Extra"_s},
         u"Tabellen \"Extra\" mangler"_s},
        {"a system record of two columns",
         {u"DROP TABLE System"_s, u"CREATE TABLE System (Class TEXT, Id TEXT)"_s,
          u"INSERT INTO System VALUES ('TSystem', '1')"_s},
         u"Tabellen \"System\" mangler kolonnen \"DatabaseLevel\""_s},
        {"only additions",
         {u"ALTER TABLE TradeGroup ADD COLUMN Note TEXT"_s, u"CREATE TABLE More (Id TEXT)"_s,
          u"DELETE FROM TradeGroup WHERE Id = (SELECT min(Id) FROM TradeGroup)"_s},
         QString()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        MakeDatabase(Catalogue.Path, u"1.0"_s);
        TInstantSQLiteConnector Connector(Catalogue.Path);
        Connector.Connect();
        const TSelectRows Select = [&Connector](const QString& Sql, const QVariantList& Values) {
            return Connector.SelectRows(Sql, Values);
        };
        Connector.ExecSQL(u"CREATE TABLE Extra (Id TEXT)"_s);
        const std::vector<TCatalogueTable> Before = ReadCatalogueTables(Select);
        for (const QString& Sql : Case.Sql)
            Connector.ExecSQL(Sql);
        const QString Fault = CatalogueContentFault(Select);
        EXPECT_EQ(Fault.isEmpty() ? CatalogueLossFault(Before, Select) : Fault, Case.Fault);
    }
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
    // Writes enough to spill pages into the catalogue itself, then hangs in its transaction.
    const QByteArray InTransaction =
        "import os, sqlite3, sys, time\n"
        "open('" +
        PidFile().toUtf8() +
        "', 'a').write(str(os.getpid()) + '\\n')\n"
        "target = next((a[3:] for a in sys.argv if a.startswith('/t=')), None)\n"
        "if target:\n"
        "    db = sqlite3.connect(target, isolation_level=None)\n"
        "    db.execute('PRAGMA cache_size = 2')\n"
        "    db.execute('BEGIN IMMEDIATE')\n"
        "    db.execute(\"UPDATE System SET DatabaseVersion = 'killed'\")\n"
        "    db.execute('CREATE TABLE Filler (x)')\n"
        "    for i in range(400): db.execute('INSERT INTO Filler VALUES (randomblob(4000))')\n"
        "time.sleep(600)\n";
    const QByteArray NotePid = "echo $$ >> \"" + PidFile().toUtf8() + "\"\n";
    const struct
    {
        const char* What;
        QByteArray Body;
        int Processes;
        bool LeavesJournal;
    } Cases[] = {
        {"a program that sleeps", "#!/bin/sh\n" + NotePid + "exec sleep 600\n", 1, false},
        {"a program inside its transaction", "#!/usr/bin/env python3\n" + InTransaction, 1, true},
        // Its child holds the catalogue's lock and journal: it must end with it.
        {"a program whose child is inside the transaction",
         "#!/bin/sh\n" + NotePid + "python3 - \"$@\" <<'END'\n" + InTransaction + "END\n", 2, true},
    };
    Serve(1, 5);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        MakeDatabase(Catalogue.Path, u"1.0"_s);
        QFile::remove(PidFile());
        // Long enough for the stand-in to reach its transaction on a loaded machine.
        const TPatchClient Hanging(Server->Url(u"/"_s), StandIn(Case.Body), u"Quorva.qdb"_s, 6000);
        QElapsedTimer Timer;
        Timer.start();
        EXPECT_FALSE(Hanging.DownloadAndApplyPatch(2, Catalogue.Path));
        EXPECT_LT(Timer.elapsed(), 30000);
        EXPECT_EQ(StandInPids().size(), Case.Processes);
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

// One statement whose work sits inside one call of the program's LIKE, which SQLite cannot
// interrupt: the patch program ends by itself soon after the time the test gives it.
TEST_F(PatchSafetyTest, APatchPastItsTimeEndsWithinSeconds)
{
    const QByteArray Slow = "SELECT like('%' || replace(hex(zeroblob(75000)), '0', 'a') || 'b', "
                            "replace(hex(zeroblob(150000)), '0', 'a') || 'c');";
    Server->AddFile(u"Quorva.qdb/patch/2.sql"_s, Mark + Slow);
    const QByteArray Before = ReadAll(Catalogue.Path);
    const TPatchClient Patcher = Client();
    QElapsedTimer Timer;
    Timer.start();
    // Waited for a minute at most, so that a patch program that does not end fails the test.
    EXPECT_NE(Patcher.Run({u"/o=DownloadAndApplyPatch"_s, u"/i=2"_s, u"/p="_s + Patcher.PatchFileName(),
                           u"/t="_s + Catalogue.Path, u"/l=1"_s},
                          false, 60000),
              0);
    EXPECT_LT(Timer.elapsed(), 20000);
    EXPECT_EQ(ReadAll(Catalogue.Path), Before);
    EXPECT_FALSE(HasHotJournal(Catalogue.Path));
    EXPECT_EQ(Version(), u"1.0"_s);
}

} // namespace
