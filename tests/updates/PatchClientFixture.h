/*
 * Sets up a catalogue file, a local patch service and a scripted user for tests of the catalogue
 * update. Serve publishes the patch ids, the patch scripts and, if wanted, a whole database;
 * Client runs the real patch program against that service. The code under test reaches the
 * catalogue through the callbacks of TCatalogueAccess, which lead back to the fixture's file,
 * level and counter. Fetched then tells which downloads were chosen.
 */
#pragma once

#include "updates/CatalogueUpdates.h"
#include "updates/PatchClient.h"
#include "updates/TestArchive.h"

#include "Common/Model/data/ModelClasses.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline const QString Program = QStringLiteral(TEST_BIN_DIR "/QuorvaPatch");
inline const QString Demo = QStringLiteral(TEST_BIN_DIR "/Quorva.qdb");

// The catalogues are copies of the demo catalogue told apart by their version text.
class PatchClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        Catalogue.Path = Dir.filePath(QStringLiteral("Quorva.qdb"));
        // The version is read from the file at each call, so a replaced catalogue shows at once.
        Catalogue.ReadVersion = [this] {
            return Version();
        };
        // The fixture keeps no connection open, so there is nothing to close and the calls are
        // just counted.
        Catalogue.Disconnect = [this] {
            ++Disconnects;
        };
        // The patch level lives in the fixture and not in the database, so a test sets both to
        // form its starting point.
        Catalogue.ReadLevel = [this] {
            return Level;
        };
        Catalogue.WriteLevel = [this](int Value) {
            Level = Value;
        };
        MakeDatabase(Catalogue.Path, QStringLiteral("1.0"));
    }

    static void MakeDatabase(const QString& Path, const QString& Version)
    {
        // QFile::copy fails when the target exists, and this function is also used to reset a
        // catalogue between cases.
        QFile::remove(Path);
        ASSERT_TRUE(QFile::copy(Demo, Path));
        QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TInstantSQLiteConnector Connector(Path);
        Connector.Connect();
        // The version is pasted into the statement, so it must not contain a single quote.
        Connector.ExecSQL(QStringLiteral("UPDATE System SET DatabaseVersion = '%1'").arg(Version));
    }

    QVariant Select(const QString& Sql) const
    {
        // A new connection for each query reads the file that is now at the path, even if an
        // update has just replaced it.
        TInstantSQLiteConnector Connector(Catalogue.Path, true);
        Connector.Connect();
        return Connector.SelectValue(Sql);
    }

    QString Version() const
    {
        return Select(QStringLiteral("SELECT DatabaseVersion FROM System")).toString();
    }

    // A service with patches First to Last, each setting the version to its number; Broken
    // patches fail halfway (their first statement would apply alone).
    void Serve(int First, int Last, QList<int> Broken = {}, bool WithFull = true)
    {
        TTestHttpServer& Server = *this->Server;
        Server.AddFile(QStringLiteral("Quorva.qdb/first"), QByteArray::number(First));
        Server.AddFile(QStringLiteral("Quorva.qdb/last"), QByteArray::number(Last));
        for (int Id = First; Id <= Last; ++Id) {
            // The version is set before the failing INSERT, so a patch that was applied in part
            // would leave its number behind.
            const QByteArray Set = "UPDATE System SET DatabaseVersion = '" + QByteArray::number(Id) + "';";
            Server.AddFile(QStringLiteral("Quorva.qdb/patch/%1.sql").arg(Id),
                           Broken.contains(Id) ? Set + " INSERT INTO Nowhere VALUES (1);" : Set);
        }
        if (WithFull) {
            // The whole database gets a version such as "full 17", which tells it from the "17"
            // that patch 17 leaves. Its bytes are read before the temporary folder goes away.
            QTemporaryDir Full;
            MakeDatabase(Full.filePath(QStringLiteral("full.qdb")),
                         QStringLiteral("full ") + QString::number(Last));
            Server.AddFile(QStringLiteral("Quorva.qdb/full"),
                           ReadAll(Full.filePath(QStringLiteral("full.qdb"))));
        }
    }

    // What the patch program fetched, without the id queries.
    QStringList Fetched() const
    {
        // The order of the requests is kept, and "/Quorva.qdb/patch/11.sql" becomes
        // "patch/11.sql".
        QStringList Result;
        for (const QString& Target : Server->Targets())
            if (!Target.endsWith(QStringLiteral("/first")) && !Target.endsWith(QStringLiteral("/last")))
                Result << Target.mid(QStringLiteral("/Quorva.qdb/").size());
        return Result;
    }

    TPatchClient Client(int Wait = DefaultPatchWait) const
    {
        // The address is taken from the current server, so clients are made anew after a test has
        // replaced it.
        return TPatchClient(Server->Url(QStringLiteral("/")), Program, QStringLiteral("Quorva.qdb"), Wait);
    }

    QTemporaryDir Dir;
    // Held by pointer so that a test can exchange it for a new server between its cases.
    std::unique_ptr<TTestHttpServer> Server = std::make_unique<TTestHttpServer>();
    TScriptedInteraction User;
    TCatalogueAccess Catalogue;
    int Level = 0;
    int Disconnects = 0;
};
