/*
 * Runs the patch program against a local service and checks what becomes of the catalogue, its
 * level and the messages to the user. The first tests cover the choice between single patches and
 * the whole database, and what happens when a download fails. The later ones serve unusable
 * databases, cut-off patches and forbidden statements, after which the catalogue must be as it
 * was. The version text is the main witness: it tells the old catalogue, a patched one and a
 * downloaded one apart.
 */
#include "updates/PatchClientFixture.h"

#include "platform/rtl/Exceptions.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

TEST_F(PatchClientTest, IdsAboveAByteAndTheDownloads)
{
    // Neither id fits in a byte: cut to eight bits, 301 would come back as 45.
    Serve(300, 301);
    EXPECT_EQ(Client().GetFirstPatchId(), 300);
    EXPECT_EQ(Client().GetLastPatchId(), 301);
    EXPECT_TRUE(Client().DownloadAndApplyPatch(301, Catalogue.Path));
    EXPECT_EQ(Version(), u"301"_s);
    // A patch that the service does not have gives false, not an exception.
    EXPECT_FALSE(Client().DownloadAndApplyPatch(999, Catalogue.Path));
    EXPECT_TRUE(Client().PatchFileName().endsWith(u"/Quorva.qdb.patch"_s));
    // An empty string means success; otherwise the result is the message of what went wrong.
    EXPECT_EQ(DownloadFullDatabase(Client(), Catalogue), QString());
    EXPECT_EQ(Version(), u"full 301"_s);
    // The whole database brings the level to the last patch id, here 301.
    EXPECT_EQ(Level, 301);
    // A patch program that cannot be started raises an exception, unlike a patch that cannot be
    // fetched.
    EXPECT_THROW(TPatchClient(Server->Url(), Dir.filePath(u"none"_s), u"Quorva.qdb"_s).GetLastPatchId(),
                 Exception);
}

TEST_F(PatchClientTest, TheStartupsRulesChooseBetweenPatchesAndTheWholeDatabase)
{
    // From level 10, the seven patches up to 17 are too many and the whole database is fetched,
    // while the six up to 16 are applied one by one. Level 3 would need patch 4, but the service
    // starts at 5. When patch 12 fails after 11 has been applied, the whole database takes over.
    // At level 8 of 8 nothing is fetched.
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
        // A new server has no requests on record, so Fetched covers this case alone.
        Server = std::make_unique<TTestHttpServer>();
        Serve(Case.First, Case.Last, Case.Broken);
        MakeDatabase(Catalogue.Path, u"1.0"_s);
        Level = Case.Level;
        Disconnects = 0;
        User.Log.clear();
        // The user is asked only when the level is behind the service, so an answer is prepared
        // only then.
        if (Case.Level < Case.Last)
            User.AnswerConfirm(true);
        EXPECT_TRUE(UpdateCatalogues(Client(), Catalogue));
        EXPECT_EQ(Fetched(), Case.Fetched);
        EXPECT_EQ(Level, Case.LevelAfter);
        EXPECT_EQ(Version(), Case.VersionAfter);
        // One disconnection covers the whole update, even when patches are followed by the whole
        // database.
        EXPECT_EQ(Disconnects, Case.Level < Case.Last ? 1 : 0);
        if (Case.Level < Case.Last) {
            EXPECT_EQ(User.Log.last(),
                      u"message: Den lokale database er blevet opdateret.\r\rTidligere version: \t1.0\r"
                      u"Aktuelle version: \t"_s +
                          Case.VersionAfter);
        }
    }
}

// The start goes on with the catalogue that is in place, at the level its patches reached.
TEST_F(PatchClientTest, AFailedWholeDownloadIsToldAndKeepsCatalogueAndLevel)
{
    // Both cases end in the whole download: seven patches are missing in the first, and one is
    // broken in the second.
    struct TCase
    {
        int Last;
        QList<int> Broken;
        int LevelAfter;
        QString VersionAfter;
    } Cases[] = {
        {17, {}, 10, u"1.0"_s},
        // Patch 11 applies, 12 fails, and the whole catalogue is not there.
        {13, {12}, 11, u"11"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Last);
        Server = std::make_unique<TTestHttpServer>();
        // The last argument leaves out the whole database, so its download fails.
        Serve(1, Case.Last, Case.Broken, false);
        MakeDatabase(Catalogue.Path, u"1.0"_s);
        Level = 10;
        User.Log.clear();
        User.AnswerConfirm(true);
        EXPECT_TRUE(UpdateCatalogues(Client(), Catalogue));
        EXPECT_EQ(Level, Case.LevelAfter);
        EXPECT_EQ(Version(), Case.VersionAfter);
        EXPECT_FALSE(QFile::exists(Catalogue.Path + u".download"_s));
        EXPECT_EQ(
            User.Log.last(),
            u"error: Databasen kunne ikke hentes fra opdateringstjenesten: Overførslen mislykkedes.\r\r"
            u"Den hidtidige database bruges fortsat på patch niveau %1 (version %2)."_s.arg(Case.LevelAfter)
                .arg(Case.VersionAfter));
    }

    // No answer from the user: nothing changes.
    Serve(1, 12);
    // Level and version are still 11 from the last case, so patch 12 is on offer and the user is
    // asked. Declining counts as a normal start, and the result is still true.
    User.AnswerConfirm(false);
    EXPECT_TRUE(UpdateCatalogues(Client(), Catalogue));
    EXPECT_EQ(Level, 11);
    EXPECT_EQ(Version(), u"11"_s);

    // A service that does not answer: nothing is asked, and the caller hears of it.
    Level = 0;
    User.Log.clear();
    // Port 1 of the local machine stands for a service where nothing listens.
    const TPatchClient Unreachable(u"http://127.0.0.1:1/"_s, Program, u"Quorva.qdb"_s);
    EXPECT_FALSE(UpdateCatalogues(Unreachable, Catalogue));
    EXPECT_NE(DownloadFullDatabase(Unreachable, Catalogue), QString());
    EXPECT_EQ(Level, 0);
    EXPECT_TRUE(User.Log.isEmpty());
}

TEST_F(PatchClientTest, AWholeDownloadThatIsNoCatalogueNeverReplacesIt)
{
    QTemporaryDir Other;
    const QString Foreign = Other.filePath(u"foreign.db"_s);
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Foreign).constData(), &Db), SQLITE_OK);
    // This database has the System table and its version column but nothing else of a catalogue,
    // so that table alone must not be enough.
    sqlite3_exec(Db, "CREATE TABLE System (DatabaseVersion TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(Db);
    // The demo catalogue with one more object in its schema, which no catalogue has.
    const auto With = [&Other](const QString& Sql) {
        const QString Path = Other.filePath(u"with.qdb"_s);
        MakeDatabase(Path, u"with"_s);
        {
            // The inner block ends the connector's life before the file is read.
            TInstantSQLiteConnector Connector(Path);
            Connector.Connect();
            Connector.ExecSQL(Sql);
        }
        return ReadAll(Path);
    };
    const QByteArray Whole = ReadAll(Demo);
    // Where Fault is empty, only the common beginning of the message is checked.
    const struct
    {
        const char* Name;
        QByteArray Body;
        QString Fault;
    } Cases[] = {
        {"a web page", "<!DOCTYPE html><html><body>Vedligeholdelse</body></html>", {}},
        {"an empty answer", "", {}},
        {"another database", ReadAll(Foreign), {}},
        {"the first half of the catalogue", Whole.left(Whole.size() / 2), {}},
        {"a catalogue with a trigger",
         With(u"CREATE TRIGGER Wipe AFTER UPDATE ON System BEGIN DELETE FROM TradeGroup; END"_s),
         u"Databasen indeholder udløseren \"Wipe\", som ikke hører til et kartotek"_s},
        {"a catalogue with a virtual table", With(u"CREATE VIRTUAL TABLE Words USING fts5(Text)"_s),
         u"Databasen indeholder den virtuelle tabel \"Words\", som ikke hører til et kartotek"_s},
    };
    // The service starts without a whole database, and each case puts its own body in that place.
    Serve(1, 5, {}, false);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Server->AddFile(u"Quorva.qdb/full"_s, Case.Body);
        Level = 2;
        const QString Fault = DownloadFullDatabase(Client(), Catalogue);
        EXPECT_TRUE(Fault.startsWith(u"Den hentede fil kan ikke bruges som database: "_s))
            << Fault.toStdString();
        if (!Case.Fault.isEmpty()) {
            EXPECT_TRUE(Fault.endsWith(Case.Fault)) << Fault.toStdString();
        }
        EXPECT_EQ(Version(), u"1.0"_s);
        // A successful download would have set the level to 5, the last patch id.
        EXPECT_EQ(Level, 2);
        // The catalogue must be the only file in its folder, so a refused download leaves no
        // remains beside it.
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{u"Quorva.qdb"_s});
    }
}

// Each script sets the version first, so that a patch applied in part shows.
TEST_F(PatchClientTest, OnlyAPatchThatArrivedWholeIsApplied)
{
    const QByteArray First = "UPDATE System SET DatabaseVersion = 'half';\n";
    const QByteArray Second = "UPDATE System SET DatabaseVersion = 'full';\n";
    // With equal lengths, half of the body is exactly the first statement. It is valid SQL and
    // would run without an error, so only the check for a complete transfer can stop it.
    ASSERT_EQ(First.size(), Second.size()) << "the cut falls between the two statements";
    const struct
    {
        const char* Served;
        bool Applied;
    } Cases[] = {
        {".cut", false},      // a length, and half the body
        {".close", false},    // no length: the connection closes after half the body
        {".chunkcut", false}, // a chunk of half the body, and no last chunk
        {".chunked", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Served);
        MakeDatabase(Catalogue.Path, u"1.0"_s);
        // The client asks for 2.sql; the suffix on the file tells the test server how to send it.
        const QString Name = u"Quorva.qdb/patch/2.sql"_s + QString::fromLatin1(Case.Served);
        Server->AddFile(Name, First + Second);
        EXPECT_EQ(Client().DownloadAndApplyPatch(2, Catalogue.Path), Case.Applied);
        EXPECT_EQ(Version(), Case.Applied ? u"full"_s : u"1.0"_s);
        // The file is removed so that the next case's variant is the only one that answers for
        // patch 2.
        QFile::remove(QDir(Server->Root()).filePath(Name));
    }
}

TEST_F(PatchClientTest, APatchChangesTheCatalogueAndNothingElse)
{
    const QString Other = Dir.filePath(u"other.db"_s);
    const QByteArray Mark = "UPDATE System SET DatabaseVersion = 'patched'; ";
    // COMMIT, END and the savepoint touch the transaction that lets a failed patch be undone;
    // ATTACH and VACUUM INTO reach other files; WAL mode would stay set in the catalogue file.
    // Each script follows a valid change of the version, which must be undone as well.
    const QByteArray Refused[] = {
        "COMMIT; ATTACH DATABASE '" + Other.toUtf8() +
            "' AS o; CREATE TABLE o.t (x); INSERT INTO o.t VALUES (1);",
        "ATTACH DATABASE '" + Other.toUtf8() + "' AS o;",
        "END;",
        "SAVEPOINT s; RELEASE s;",
        "CREATE TEMP TABLE t (x);",
        "PRAGMA journal_mode = WAL;",
        "PRAGMA writable_schema = 1;",
        "SELECT load_extension('" + Other.toUtf8() + "');",
        "VACUUM INTO '" + Other.toUtf8() + "';",
    };
    for (const QByteArray& Script : Refused) {
        SCOPED_TRACE(Script.toStdString());
        Server->AddFile(u"Quorva.qdb/patch/2.sql"_s, Mark + Script);
        EXPECT_FALSE(Client().DownloadAndApplyPatch(2, Catalogue.Path));
        // The catalogue is not rebuilt between the scripts, so each refusal must leave it
        // unchanged for the next one.
        EXPECT_EQ(Version(), u"1.0"_s);
        EXPECT_FALSE(QFile::exists(Other));
        EXPECT_EQ(Select(u"PRAGMA journal_mode"_s).toString(), u"delete"_s);
    }

    // The demo catalogue's text columns and their indexes are ordered by the program's own
    // collations, which a patch that looks rows up by their number or text needs.
    Server->AddFile(u"Quorva.qdb/patch/2.sql"_s,
                    Mark + "UPDATE Labour SET Text = 'Kabel trukket' WHERE Id = '101100000003';"
                           "DELETE FROM Labour WHERE Id = '101100000006';"
                           "UPDATE Labour SET Alias = 'TRÆK' WHERE Text LIKE 'kabel TRUKKET';"
                           "PRAGMA user_version = 7;");
    EXPECT_TRUE(Client().DownloadAndApplyPatch(2, Catalogue.Path));
    EXPECT_EQ(Version(), u"patched"_s);
    // The second UPDATE finds the row by the text that the first has just set, since LIKE ignores
    // the case of ASCII letters. The alias therefore shows that both ran, and in order.
    EXPECT_EQ(Select(u"SELECT Alias FROM Labour WHERE Id = '101100000003'"_s).toString(), u"TRÆK"_s);
    EXPECT_EQ(Select(u"SELECT count(*) FROM Labour WHERE Id = '101100000006'"_s).toInt(), 0);
    EXPECT_EQ(Select(u"PRAGMA user_version"_s).toInt(), 7);
}

} // namespace
