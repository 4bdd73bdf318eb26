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

// A certificate for 127.0.0.1 in Keys when Secure ("server.pem", with its key "server.key"),
// which the server then speaks https with and the update trusts; else empty.
inline QString TestCertificate(const QTemporaryDir& Keys, bool Secure)
{
    if (!Secure)
        return {};
    MakeTestCertificate(Keys.path(), QStringLiteral("server"), QStringLiteral("IP:127.0.0.1"));
    return Keys.filePath(QStringLiteral("server.pem"));
}

// An installation with the installed list "Base=base.zip;3" and the file kept.txt, and a local
// update server, over http or, when Secure, over https.
class WebUpdateTest : public ::testing::Test
{
protected:
    explicit WebUpdateTest(bool Secure = false)
        : Certificate(TestCertificate(Keys, Secure))
        , Server(Certificate, Secure ? Keys.filePath(QStringLiteral("server.key")) : QString())
    {
    }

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
        if (!From)
            Web.SetCaFile(Certificate);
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
    QTemporaryDir Keys;
    QString Certificate;
    TTestHttpServer Server;
    TScriptedInteraction User;
};

// The same cases over http and over https.
class WebUpdateOverBoth : public WebUpdateTest, public ::testing::WithParamInterface<bool>
{
protected:
    WebUpdateOverBoth()
        : WebUpdateTest(GetParam())
    {
    }
};

inline std::string TransportName(const ::testing::TestParamInfo<bool>& Info)
{
    return Info.param ? "Https" : "Http";
}
