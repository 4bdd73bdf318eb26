#include "updates/WebUpdate.h"
#include "updates/TestArchive.h"

#include "platform/rtl/Halt.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class WebUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteProgramFile(u"Quorva.upd"_s, "[Files]\nBase=base.zip;3\n");
        WriteProgramFile(u"kept.txt"_s, "old kept");
    }

    void WriteProgramFile(const QString& Name, const QByteArray& Content) const
    {
        QFile File(Program.filePath(Name));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Content);
    }
    QByteArray ReadProgramFile(const QString& Name) const
    {
        QFile File(Program.filePath(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }

    TWebUpdate Update() const
    {
        return TWebUpdate(Server.Url(u"/Update/Quorva16"_s), Program.filePath(u"Quorva.upd"_s),
                          Program.filePath(u"Quorva.bin"_s));
    }
    void Serve(const QByteArray& List, const QList<std::pair<QString, QByteArray>>& Archives) const
    {
        Server.AddFile(u"Update/Quorva16/_Packages.upd"_s, List);
        for (const auto& [Name, Zip] : Archives)
            Server.AddFile(u"Update/Quorva16/"_s + Name, Zip);
    }

    QTemporaryDir Program;
    TTestHttpServer Server;
    TScriptedInteraction User;
};

TEST_F(WebUpdateTest, NoInstalledListMakesNoRequest)
{
    for (const QByteArray& Installed : {QByteArray(), QByteArray("[Files]\n")}) {
        if (Installed.isNull())
            QFile::remove(Program.filePath(u"Quorva.upd"_s));
        else
            WriteProgramFile(u"Quorva.upd"_s, Installed);
        TWebUpdate Web = Update();
        EXPECT_FALSE(Web.CheckForUpdates());
    }
    EXPECT_TRUE(Server.Requests().isEmpty());
}

TEST_F(WebUpdateTest, InstallsTheNewPackagesWithTheRequestsOfTheUpdateAndNoMore)
{
    const QByteArray List = "[Files]\nBase=base.zip;3\nExtra=extra.zip;1\n";
    Serve(List, {{u"extra.zip"_s, MakeArchive({{"kept.txt", "new kept"}, {"data\\new.txt", "new"}})}});
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    ASSERT_EQ(Web.Packages().Count(), 1);
    EXPECT_EQ(Web.Packages()[0].Name, u"Extra"_s);
    QStringList States;
    Web.DoUpdate([&] { States << UpdateStateText(Web.Packages()[0].State); });
    EXPECT_EQ(States, (QStringList{u"Henter"_s, u"Hentet"_s, u"Installerer"_s, u"Installeret"_s}));
    EXPECT_EQ(ReadProgramFile(u"kept.txt"_s), "new kept");
    EXPECT_EQ(ReadProgramFile(u"data/new.txt"_s), "new");
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), List);
    EXPECT_FALSE(QFile::exists(Web.DownloadedListFileName()));
    EXPECT_TRUE(Web.PendingReplacement().isEmpty());

    EXPECT_EQ(Server.Targets(),
              (QStringList{u"/Update/Quorva16/_Packages.upd"_s, u"/Update/Quorva16/extra.zip"_s}));
    for (const QJsonObject& Request : Server.Requests()) {
        const QJsonObject Headers = Request[u"headers"_s].toObject();
        EXPECT_EQ(Request[u"method"_s].toString(), u"GET"_s);
        EXPECT_EQ(Headers[u"Accept"_s].toString(), u"text/html, */*"_s);
        EXPECT_EQ(Headers[u"User-Agent"_s].toString(), u"Mozilla/3.0 (compatible; Indy Library)"_s);
    }
    // Everything is installed now: nothing more is offered.
    EXPECT_FALSE(Update().CheckForUpdates());
}

TEST_F(WebUpdateTest, AFailedUpdateLeavesTheInstallationAsItWas)
{
    const QByteArray Good = MakeArchive({{"kept.txt", "new kept"}, {"more.txt", "more"}});
    QByteArray Flipped = MakeArchive({{"late.txt", "the late content"}});
    Flipped[Flipped.indexOf("late content")] = 'L';
    struct TCase
    {
        const char* What;
        QByteArray List;
    } Cases[] = {
        {"a missing archive", "[Files]\nA=a.zip;1\nMissing=missing.zip;1\n"},
        {"a byte flipped in the second archive", "[Files]\nA=a.zip;1\nFlipped=flipped.zip;1\n"},
        {"a refused entry", "[Files]\nA=a.zip;1\nEvil=evil.zip;1\n"},
        {"a name that leaves the folder", "[Files]\nA=a.zip;1\nUp=../up.zip;1\n"},
    };
    Serve({}, {{u"a.zip"_s, Good},
               {u"flipped.zip"_s, Flipped},
               {u"evil.zip"_s, MakeArchive({{"ok.txt", "x"}, {"../outside.txt", "x"}})}});
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Server.AddFile(u"Update/Quorva16/_Packages.upd"_s, Case.List);
        const QByteArray Before = TreeHash(Program.path());
        TWebUpdate Web = Update();
        ASSERT_TRUE(Web.CheckForUpdates());
        EXPECT_THROW(Web.DoUpdate(), Exception);
        EXPECT_EQ(TreeHash(Program.path()), Before);
        EXPECT_NE(Web.Packages()[Web.Packages().Count() - 1].State, usInstalled);
    }
    EXPECT_FALSE(QFile::exists(QDir(Program.path()).filePath(u"../outside.txt"_s)));
    EXPECT_FALSE(Server.Targets().contains(u"/Update/up.zip"_s));

    // A transfer cut short.
    Server.AddFile(u"Update/Quorva16/_Packages.upd"_s, "[Files]\nA=a.zip;1\nCut=cut.zip;1\n");
    Server.AddFile(u"Update/Quorva16/cut.zip.cut"_s, Good);
    const QByteArray Before = TreeHash(Program.path());
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    EXPECT_THROW(Web.DoUpdate(), Exception);
    EXPECT_EQ(TreeHash(Program.path()), Before);
}

TEST_F(WebUpdateTest, AFailingCommandLeavesTheFilesButOffersTheUpdateAgain)
{
    const QByteArray List = "[Files]\nTool=tool.zip;1\n";
    Serve(List,
          {{u"tool.zip"_s,
            MakeArchive({{"fail.sh", "#!/bin/sh\necho \"$@\" > ran.txt\nexit 3\n", false, 0100755},
                         {"_package.ini", "[Package]\nRunCommand=fail.sh \"a b\" c\nRunMode=Silent\n"}})}});
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    try {
        Web.DoUpdate();
        FAIL() << "the failed command passed";
    } catch (const Exception& Error) {
        EXPECT_TRUE(Error.Message().contains(u"fail.sh"_s)) << Error.what();
        EXPECT_TRUE(Error.Message().contains(u'3')) << Error.what();
    }
    EXPECT_EQ(ReadProgramFile(u"ran.txt"_s), "a b c\n");
    EXPECT_FALSE(QFile::exists(Program.filePath(u"tool.package.ini"_s)));
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), "[Files]\nBase=base.zip;3\n");
    EXPECT_FALSE(QFile::exists(Web.DownloadedListFileName()));
    EXPECT_TRUE(Update().CheckForUpdates());
}

TEST_F(WebUpdateTest, APackageWithItsOwnListKeepsItAndALeftListIsAdopted)
{
    Serve("[Files]\nList=list.zip;1\n",
          {{u"list.zip"_s, MakeArchive({{"Quorva.upd", "[Files]\nOwn=own.zip;1\n"}})}});
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    Web.DoUpdate();
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), "[Files]\nOwn=own.zip;1\n");

    // A list left beside the installed one (the files were put in place) is adopted first.
    WriteProgramFile(u"Quorva.upd$"_s, "[Files]\nList=list.zip;1\n");
    EXPECT_FALSE(Update().CheckForUpdates());
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), "[Files]\nList=list.zip;1\n");
}

TEST_F(WebUpdateTest, TheProgramItselfIsLeftForTheLauncherAndTheProgramEndsWithOne)
{
    Serve("[Files]\nCore=core.zip;1\n",
          {{u"core.zip"_s, MakeArchive({{"quorva.bin", "new program", false, 0100755}})}});
    WriteProgramFile(u"Quorva.bin"_s, "running program");
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    Web.DoUpdate();
    EXPECT_EQ(Web.PendingReplacement(), Program.filePath(u"Quorva.bin.update"_s));
    EXPECT_EQ(ReadProgramFile(u"Quorva.bin"_s), "running program");
    EXPECT_THROW(ApplySelfUpdate(Web.PendingReplacement(), true, Program.filePath(u"Quorva.bin"_s)),
                 THaltProgram);
    EXPECT_EQ(ExitCode(), 1);
    SetExitCode(0);
    EXPECT_EQ(ReadProgramFile(u"Quorva.bin.update"_s), "new program");
    EXPECT_EQ(User.Log,
              QStringList{u"message: En eller flere systemfiler er blevet opdateret.\rProgrammet skal "
                          u"genstartes."_s});

    // From elsewhere (the master installation) it is copied, its mode kept.
    QTemporaryDir Master;
    QFile Copy(Master.filePath(u"Quorva.bin"_s));
    ASSERT_TRUE(Copy.open(QIODevice::WriteOnly));
    Copy.write("master program");
    Copy.close();
    Copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_THROW(ApplySelfUpdate(Copy.fileName(), false, Program.filePath(u"Quorva.bin"_s)), THaltProgram);
    SetExitCode(0);
    EXPECT_EQ(ReadProgramFile(u"Quorva.bin.update"_s), "master program");
    EXPECT_TRUE(QFileInfo(Program.filePath(u"Quorva.bin.update"_s)).isExecutable());
    EXPECT_TRUE(Copy.exists());
}

TEST_F(WebUpdateTest, TheConfiguredProxyCarriesTheRequests)
{
    TTestHttpServer Proxy;
    Proxy.AddFile(u"Update/Quorva16/_Packages.upd"_s, "[Files]\nBase=base.zip;4\n");
    qputenv("http_proxy", Server.Url().toUtf8());
    TWebUpdate Web = Update();
    Web.SetProxy(u"127.0.0.1"_s, Proxy.Port(), {}, {});
    EXPECT_TRUE(Web.CheckForUpdates());
    qunsetenv("http_proxy");
    EXPECT_EQ(Proxy.Targets(), QStringList{Server.Url(u"/Update/Quorva16/_Packages.upd"_s)});
    EXPECT_TRUE(Server.Requests().isEmpty());
}

} // namespace
