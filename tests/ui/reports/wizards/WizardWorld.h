/*
 * Gives each wizard test a program folder of its own, so that the application's global objects run
 * against copies of the demo databases. SetUp fills the folder before it installs the global
 * objects on it, then connects the catalogue and after it the user database. Tests add input files
 * to the same folder and compare the stored rows of a supplier before and after a step.
 */
#pragma once

#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantSQLite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The demo catalogue and user database in a program folder of their own, with the shipped
// scheme file beside them, connected; the test's files go into the same folder.
class WizardWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        ASSERT_TRUE(FFolder.isValid());
        for (const QString& Name : {QStringLiteral("Quorva.qdb"), QStringLiteral("Quorva.prvdb")})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + Name, PathOf(Name)));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(SCHEME_FILE), PathOf(AppFileNamePart(QStringLiteral(".sch")))));
        QFile Ini(PathOf(ExeBaseName() + QStringLiteral(".ini")));
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
        Ini.write("[Connection]\r\nDatabasePath=.\\Quorva.qdb\r\n");
        Ini.close();
        InstallGlobalObjects(std::make_unique<TGlobalObjects>(FFolder.path() + u'/'));
        GlobalObjects().GetPublicDataContext().Connect();
        const QString User = GlobalObjects().GetUserDatabasePath();
        // The user database may resolve to a place outside the folder. QFile::copy does not
        // overwrite, so a file left there by an earlier run has to go first.
        if (User != PathOf(QStringLiteral("Quorva.prvdb"))) {
            QFile::remove(User);
            ASSERT_TRUE(QFile::copy(PathOf(QStringLiteral("Quorva.prvdb")), User));
        }
        // A copy takes over the permissions of its source, which may be read-only, and the tests
        // write to this database.
        QFile(User).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        GlobalObjects().GetUserDataContext().Connect();
    }
    void TearDown() override { ReleaseGlobalObjects(); }

    QString PathOf(const QString& Name) const { return FFolder.filePath(Name); }
    QString WriteFile(const QString& Name, const QByteArray& Bytes) const
    {
        QFile File(PathOf(Name));
        // The ASSERT macros need a function that returns void, so a failed open is only recorded
        // here.
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return File.fileName();
    }
    static TInstantSQLiteConnector& User() { return *GlobalObjects().GetUserDataContext().Connector(); }
    // Every row of the supplier's groups and pricings and its own record, as stored.
    static std::vector<QVariantList> Dump(const QString& SupplierId)
    {
        // The rows of three tables go into one list, ordered by Id within each table, so that two
        // dumps can be compared directly.
        std::vector<QVariantList> Rows;
        for (const char* Sql : {"SELECT * FROM DiscountGroup WHERE SupplierId = ? ORDER BY Id",
                                "SELECT * FROM ArticlePricing WHERE SupplierId = ? ORDER BY Id",
                                "SELECT * FROM Supplier WHERE Id = ?"}) {
            const std::vector<QVariantList> Part = User().SelectRows(QString::fromLatin1(Sql), {SupplierId});
            Rows.insert(Rows.end(), Part.begin(), Part.end());
        }
        return Rows;
    }

private:
    QTemporaryDir FFolder;
};
