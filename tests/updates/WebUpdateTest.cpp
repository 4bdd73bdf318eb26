#include "updates/WebUpdateFixture.h"

#include "platform/rtl/Halt.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

using WebUpdateInstall = WebUpdateOverBoth;

// The version the installed list List records for Name, -1 when it names none.
int RecordedVersion(const QString& List, const QString& Name)
{
    const TUpdateCollection Recorded = ReadUpdateListFile(List);
    const int Index = Recorded.IndexOf(Name);
    return Index < 0 ? -1 : Recorded[Index].Version;
}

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

TEST_P(WebUpdateInstall, InstallsTheNewPackagesWithTheRequestsOfTheUpdateAndNoMore)
{
    const QByteArray List = "[Files]\nBase=base.zip;3\nExtra=extra.zip;1\n";
    Serve(List, {{u"extra.zip"_s, MakeSignedArchive({{"kept.txt", "new kept"}, {"data\\new.txt", "new"}},
                                                    {u"Extra"_s, 1})}});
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
    EXPECT_FALSE(QFile::exists(Program.filePath(QString::fromLatin1(PackageSignatureEntry))));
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

INSTANTIATE_TEST_SUITE_P(Transports, WebUpdateInstall, ::testing::Bool(), TransportName);

TEST_F(WebUpdateTest, SignedPackagesArriveOverHttpsAndTheKeyDecides)
{
    QTemporaryDir Keys;
    MakeTestCertificate(Keys.path(), u"server"_s, u"IP:127.0.0.1"_s);
    const TTestHttpServer Secure(Keys.filePath(u"server.pem"_s), Keys.filePath(u"server.key"_s));
    Serve("[Files]\nExtra=extra.zip;1\n",
          {{u"extra.zip"_s, MakeSignedArchive({{"kept.txt", "new kept"}}, {u"Extra"_s, 1})}}, &Secure);

    // The built-in key is not the tests': the same package is refused.
    TWebUpdate Untrusting = Update(&Secure);
    Untrusting.SetCaFile(Keys.filePath(u"server.pem"_s));
    Untrusting.SetPublicKey(DefaultUpdatePublicKey());
    ASSERT_TRUE(Untrusting.CheckForUpdates());
    EXPECT_THROW(Untrusting.DoUpdate(), Exception);
    EXPECT_EQ(ReadProgramFile(u"kept.txt"_s), "old kept");

    TWebUpdate Web = Update(&Secure);
    Web.SetCaFile(Keys.filePath(u"server.pem"_s));
    ASSERT_TRUE(Web.CheckForUpdates());
    Web.DoUpdate();
    EXPECT_EQ(ReadProgramFile(u"kept.txt"_s), "new kept");
}

TEST_F(WebUpdateTest, AFailingCommandLeavesTheFilesButOffersTheUpdateAgain)
{
    const QByteArray List = "[Files]\nTool=tool.zip;1\nZed=zed.zip;1\n";
    const QByteArray Later =
        "[Package]\nRunCommand=/bin/touch " + Program.filePath(u"zed-ran"_s).toUtf8() + "\n";
    Serve(
        List,
        {{u"tool.zip"_s,
          MakeSignedArchive({{"fail.sh", "#!/bin/sh\necho \"$@\" > ran.txt\nexit 3\n", false, 0100755},
                             {"_package.ini", "[Package]\nRunCommand=fail.sh \"a b\" c\nRunMode=Silent\n"}},
                            {u"Tool"_s, 1})},
         {u"zed.zip"_s, MakeSignedArchive({{"_package.ini", Later}}, {u"Zed"_s, 1})}});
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
    // The later package's command is not run, and its control file goes with the failed update.
    EXPECT_FALSE(QFile::exists(Program.filePath(u"zed.package.ini"_s)));
    EXPECT_FALSE(QFile::exists(Program.filePath(u"zed-ran"_s)));
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), "[Files]\nBase=base.zip;3\n");
    EXPECT_FALSE(QFile::exists(Web.DownloadedListFileName()));
    EXPECT_TRUE(Update().CheckForUpdates());
}

TEST_F(WebUpdateTest, CommandsRunFromTheirFolderAndOnlyFromThePackagesOfTheUpdate)
{
    // A control file that no package of this update brought is never run.
    WriteProgramFile(u"stale.package.ini"_s,
                     "[Package]\nRunCommand=/bin/touch " + Program.filePath(u"stale-ran"_s).toUtf8() + "\n");
    const QByteArray Where = Program.filePath(u"where.txt"_s).toUtf8();
    Serve(
        "[Files]\nSub=sub.zip;1\nAbs=abs.zip;1\nNone=none.zip;1\n",
        {{u"sub.zip"_s,
          MakeSignedArchive({{"bin/where.sh", "#!/bin/sh\npwd -P >> \"$1\"\n", false, 0100755},
                             {"_package.ini", "[Package]\nRunCommand=bin/where.sh " + Where + "\n"}},
                            {u"Sub"_s, 1})},
         {u"abs.zip"_s, MakeSignedArchive({{"_package.ini", "[Package]\nRunCommand=/bin/sh -c \"pwd -P >> " +
                                                                Where + "\"\nRunMode=Silent\n"}},
                                          {u"Abs"_s, 1})},
         {u"none.zip"_s, MakeSignedArchive({{"none.txt", "no command"}}, {u"None"_s, 1})}});
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    Web.DoUpdate();
    // In name order of their control files: abs, then sub.
    EXPECT_EQ(ReadProgramFile(u"where.txt"_s),
              QDir(u"/bin"_s).canonicalPath().toUtf8() + '\n' +
                  QDir(Program.filePath(u"bin"_s)).canonicalPath().toUtf8() + '\n');
    EXPECT_FALSE(QFile::exists(Program.filePath(u"stale-ran"_s)));
    EXPECT_EQ(QDir(Program.path()).entryList({u"*.package.ini"_s}), QStringList{u"stale.package.ini"_s});
}

TEST_F(WebUpdateTest, TheServersListLeftByAnEarlierRunIsAdoptedOnlyWhenItsCommandsEnded)
{
    // A list left beside the installed one (the files were put in place) is adopted first.
    WriteProgramFile(u"Quorva.upd$"_s, "[Files]\nBase=base.zip;4\n");
    Server.AddFile(u"Update/Quorva16/_Packages.upd"_s, "[Files]\nBase=base.zip;4\n");
    EXPECT_FALSE(Update().CheckForUpdates());
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), "[Files]\nBase=base.zip;4\n");

    // Beside a control file a command was cut short: the update is offered again.
    WriteProgramFile(u"Quorva.upd"_s, "[Files]\nBase=base.zip;3\n");
    WriteProgramFile(u"Quorva.upd$"_s, "[Files]\nBase=base.zip;4\n");
    WriteProgramFile(u"base.package.ini"_s, "[Package]\nRunCommand=setup.sh\n");
    TWebUpdate Web = Update();
    EXPECT_TRUE(Web.CheckForUpdates());
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), "[Files]\nBase=base.zip;3\n");
    EXPECT_FALSE(QFile::exists(Web.DownloadedListFileName()));
}

// A list can lower no recorded version: else a later list could offer an older, genuinely
// signed package above the lowered record, and it would install over the newer one.
TEST_F(WebUpdateTest, NoListLowersARecordedVersion)
{
    Server.AddFile(u"Update/Quorva16/a.zip"_s, MakeSignedArchive({{"a.txt", "A 1"}}, {u"A"_s, 1}));
    const QByteArray OlderB = MakeSignedArchive({{"b.txt", "B 2"}}, {u"B"_s, 2});
    const QString Installed = Program.filePath(u"Quorva.upd"_s);
    const auto InstallOffered = [this] {
        TWebUpdate Web = Update();
        ASSERT_TRUE(Web.CheckForUpdates());
        Web.DoUpdate();
    };
    struct TCase
    {
        const char* What;
        QByteArray B;
    } Cases[] = {
        {"B one version lower", "B=b.zip;2\n"},
        {"B at version 0", "B=b.zip;0\n"},
        {"B left out", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        WriteProgramFile(u"Quorva.upd"_s, "[Files]\nBase=base.zip;3\nB=b.zip;3\n");
        WriteProgramFile(u"b.txt"_s, "B 3");
        Server.AddFile(u"Update/Quorva16/_Packages.upd"_s, "[Files]\nBase=base.zip;3\nA=a.zip;1\n" + Case.B);
        InstallOffered();
        EXPECT_EQ(ReadProgramFile(u"a.txt"_s), "A 1");
        EXPECT_EQ(RecordedVersion(Installed, u"A"_s), 1);
        EXPECT_EQ(RecordedVersion(Installed, u"B"_s), 3);

        // The older B, offered under the version it was signed for, is not offered.
        Serve("[Files]\nBase=base.zip;3\nA=a.zip;1\nB=b.zip;2\n", {{u"b.zip"_s, OlderB}});
        EXPECT_FALSE(Update().CheckForUpdates());
        EXPECT_EQ(ReadProgramFile(u"b.txt"_s), "B 3");
    }
    Serve("[Files]\nB=b.zip;4\n", {{u"b.zip"_s, MakeSignedArchive({{"b.txt", "B 4"}}, {u"B"_s, 4})}});
    InstallOffered();
    EXPECT_EQ(ReadProgramFile(u"b.txt"_s), "B 4");
    EXPECT_EQ(RecordedVersion(Installed, u"B"_s), 4);
    EXPECT_EQ(RecordedVersion(Installed, u"Base"_s), 3);
}

// The server's list left beside the installed one, or one copied there from a master
// installation, is merged as it is adopted.
TEST_F(WebUpdateTest, AListLeftBesideTheInstalledOneLowersNoRecordedVersion)
{
    WriteProgramFile(u"Quorva.upd"_s, "[Files]\nBase=base.zip;3\nB=b.zip;2\n");
    WriteProgramFile(u"Quorva.upd$"_s, "[Files]\nBase=base.zip;1\nC=c.zip;1\n");
    Server.AddFile(u"Update/Quorva16/_Packages.upd"_s, "[Files]\nBase=base.zip;3\nB=b.zip;2\nC=c.zip;1\n");
    TWebUpdate Web = Update();
    EXPECT_FALSE(Web.CheckForUpdates());
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s),
              "[Files]\nBase=base.zip;3\nB=b.zip;2\nBase=base.zip;1\nC=c.zip;1\n");
    EXPECT_FALSE(QFile::exists(Web.DownloadedListFileName()));
}

TEST_F(WebUpdateTest, APackageWithItsOwnListKeepsIt)
{
    const QByteArray Folder = Program.path().toUtf8();
    Serve(
        "[Files]\nList=list.zip;1\n",
        {{u"list.zip"_s, MakeSignedArchive({{"Quorva.upd", "[Files]\nOwn=own.zip;1\n"},
                                            {"_package.ini", "[Package]\nRunCommand=/bin/sh -c \"ls -a " +
                                                                 Folder + " > " + Folder + "/seen.txt\"\n"}},
                                           {u"List"_s, 1})}});
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    Web.DoUpdate();
    // Merged with the installed one: Base, which it leaves out, keeps its entry.
    EXPECT_EQ(ReadProgramFile(u"Quorva.upd"_s), "[Files]\nBase=base.zip;3\nOwn=own.zip;1\n");
    // No server's list stood beside it even while the command ran: a kill then adopts nothing.
    EXPECT_TRUE(ReadProgramFile(u"seen.txt"_s).contains("Quorva.upd\n"));
    EXPECT_FALSE(ReadProgramFile(u"seen.txt"_s).contains("Quorva.upd$"));
}

TEST_F(WebUpdateTest, TheProgramItselfIsLeftForTheLauncherAndTheProgramEndsWithOne)
{
    Serve("[Files]\nCore=core.zip;1\n",
          {{u"core.zip"_s, MakeSignedArchive({{"quorva.bin", "new program"}}, {u"Core"_s, 1})}});
    WriteProgramFile(u"Quorva.bin"_s, "running program");
    QFile::setPermissions(Program.filePath(u"Quorva.bin"_s), QFile::ReadOwner | QFile::WriteOwner |
                                                                 QFile::ExeOwner | QFile::ReadGroup |
                                                                 QFile::ExeGroup);
    TWebUpdate Web = Update();
    ASSERT_TRUE(Web.CheckForUpdates());
    Web.DoUpdate();
    EXPECT_EQ(Web.PendingReplacement(), Program.filePath(u"Quorva.bin.update"_s));
    EXPECT_EQ(ReadProgramFile(u"Quorva.bin"_s), "running program");
    // A zip without Unix modes: the replacement runs as the program did.
    EXPECT_EQ(ModeOf(Web.PendingReplacement()), 0750u);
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
