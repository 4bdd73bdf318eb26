#pragma once

#include "updates/TestArchive.h"
#include "updates/TestSigningKey.h"
#include "updates/WebUpdate.h"

#include "support/ScriptedInteraction.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

inline unsigned ModeOf(const QString& Path)
{
    struct stat Info
    {
    };
    return ::lstat(QFile::encodeName(Path).constData(), &Info) == 0 ? Info.st_mode & 07777 : 0xFFFF;
}

// An installation with the installed list "Base=base.zip;3" and the file kept.txt, and a local
// update server.
class WebUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteProgramFile(QStringLiteral("Quorva.upd"), "[Files]\nBase=base.zip;3\n");
        WriteProgramFile(QStringLiteral("kept.txt"), "old kept");
    }

    void WriteProgramFile(const QString& Name, const QByteArray& Content) const
    {
        QDir().mkpath(QFileInfo(Program.filePath(Name)).path());
        QFile File(Program.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Content);
    }
    QByteArray ReadProgramFile(const QString& Name) const
    {
        QFile File(Program.filePath(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }

    // The update of the installation from Server, trusting the tests' key.
    TWebUpdate Update(const TTestHttpServer* From = nullptr) const
    {
        TWebUpdate Web((From ? From : &Server)->Url(QStringLiteral("/Update/Quorva16")),
                       Program.filePath(QStringLiteral("Quorva.upd")),
                       Program.filePath(QStringLiteral("Quorva.bin")));
        Web.SetPublicKey(QString::fromLatin1(TestPublicKey));
        return Web;
    }
    void Serve(const QByteArray& List, const QList<std::pair<QString, QByteArray>>& Archives,
               const TTestHttpServer* To = nullptr) const
    {
        const TTestHttpServer& Target = To ? *To : Server;
        Target.AddFile(QStringLiteral("Update/Quorva16/_Packages.upd"), List);
        for (const auto& [Name, Zip] : Archives)
            Target.AddFile(QStringLiteral("Update/Quorva16/") + Name, Zip);
    }

    QTemporaryDir Program;
    TTestHttpServer Server;
    TScriptedInteraction User;
};
