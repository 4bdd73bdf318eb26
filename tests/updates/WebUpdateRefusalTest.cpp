// Updates that must not change the installation: every failure leaves its files and its list
// as they were, says why in Danish, and names the package or the file.
#include "updates/WebUpdateFixture.h"

#include "support/FullDisk.h"

using namespace Qt::StringLiterals;

namespace {

using WebUpdateRefusal = WebUpdateOverBoth;

// The message of the update's failure, once the package states and the installation were
// checked; "<none>" when it passed.
QString Failure(TWebUpdate& Web)
{
    try {
        Web.DoUpdate();
    } catch (const Exception& Error) {
        EXPECT_NE(Web.Packages()[Web.Packages().Count() - 1].State, usInstalled);
        return Error.Message();
    }
    return u"<none>"_s;
}

TEST_P(WebUpdateRefusal, APackageThatFailsItsChecksLeavesTheInstallationAsItWas)
{
    const QByteArray Good = MakeSignedArchive({{"kept.txt", "new kept"}, {"more.txt", "more"}}, {u"A"_s, 1});
    QByteArray Flipped = MakeSignedArchive({{"late.txt", "the late content"}}, {u"B"_s, 1});
    Flipped[Flipped.indexOf("late content")] = 'L';
    const QList<TTestEntry> Entries{{"kept.txt", "new kept"}, {"other.txt", "other"}};
    // The second package's archive, served as Name with Zip (none: not there) under the list entry
    // "B=<Name>;<Version>".
    struct TCase
    {
        const char* What;
        QByteArray Zip;
        QString Fault;
        QByteArray Name = "b.zip";
        QByteArray Version = "1";
    } Cases[] = {
        {"a missing archive", {}, u"Serveren svarede 404"_s},
        {"a transfer cut short",
         {},
         u"cut.zip\" kunne ikke hentes: forbindelsen blev afbrudt, før hele svaret var modtaget"_s,
         "cut.zip"},
        {"a transfer cut short without its length",
         {},
         u"close.zip\" kunne ikke hentes: svaret angav ikke sin længde"_s,
         "close.zip"},
        {"a name that leaves the folder", Good,
         u"Opdateringslisten nævner et ugyldigt filnavn: \"../b.zip\""_s, "../b.zip"},
        {"a byte flipped", Flipped,
         u"Opdateringspakken \"b.zip\" er beskadiget ved \"late.txt\": kontrolsummen (CRC) passer ikke"_s},
        {"a refused entry", MakeSignedArchive({{"ok.txt", "x"}, {"../outside.txt", "x"}}, {u"B"_s, 1}),
         u"Opdateringspakken \"b.zip\" indeholder en afvist fil \"../outside.txt\""_s},
        {"an unsigned package", MakeArchive(Entries), u"Opdateringspakken \"b.zip\" er ikke signeret"_s},
        {"a package signed with another key",
         SignArchive(MakeArchive(Entries), {u"B"_s, 1}, OtherSigningKey),
         u"Opdateringspakken \"b.zip\" er ikke signeret af udgiveren"_s},
        {"HTML instead of an archive", "<html><body>Vedligeholdelse</body></html>",
         u"Opdateringspakken \"b.zip\" er beskadiget: filen er intet zip-arkiv"_s},
        {"the first package under another name", Good,
         u"Opdateringspakken \"b.zip\" afvises: den er signeret som \"A\" version 1, men opdateringslisten "
         u"tilbyder den som \"B\" version 1"_s},
        {"an older package under a newer version", MakeSignedArchive(Entries, {u"B"_s, 1}),
         u"Opdateringspakken \"b.zip\" afvises: den er signeret som \"B\" version 1, men opdateringslisten "
         u"tilbyder den som \"B\" version 2"_s,
         "b.zip", "2"},
        {"a package signed by the earlier tool",
         ReadAll(QStringLiteral(TEST_DATA_DIR "/earlier-signed.zip")),
         u"Opdateringspakken \"b.zip\" har en ugyldig signatur: den er lavet af det tidligere "
         u"signeringsværktøj og nævner hverken pakkens navn eller version; pakken skal signeres igen"_s},
        {"overlapping entries", MakeOverlappingArchive(TPackageIdentity{u"B"_s, 1}),
         u"Opdateringspakken \"b.zip\" afvises: to filer i arkivet deler de samme data"_s},
    };
    Server.AddFile(u"Update/Quorva16/cut.zip.cut"_s, Good);
    Server.AddFile(u"Update/Quorva16/close.zip.close"_s, Good);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Serve("[Files]\nA=a.zip;1\nB=" + Case.Name + ";" + Case.Version + "\n", {{u"a.zip"_s, Good}});
        QFile::remove(Server.Root() + u"/Update/Quorva16/b.zip"_s);
        if (!Case.Zip.isEmpty())
            Server.AddFile(u"Update/Quorva16/"_s + QString::fromLatin1(Case.Name), Case.Zip);
        const QByteArray Before = TreeHash(Program.path());
        TWebUpdate Web = Update();
        ASSERT_TRUE(Web.CheckForUpdates());
        const QString Fault = Failure(Web);
        EXPECT_TRUE(Fault.contains(Case.Fault)) << Fault.toStdString();
        EXPECT_EQ(TreeHash(Program.path()), Before) << Fault.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(Program.path()).filePath(u"../outside.txt"_s)));
    EXPECT_FALSE(Server.Targets().contains(u"/Update/b.zip"_s));
}

TEST_P(WebUpdateRefusal, ABombOrAnEndlessAnswerStopsBeforeTheDiskFills)
{
    // 64 MiB of zeros in a 64 KiB archive, honestly signed, onto a disk with 16 MiB free.
    const QByteArray Bomb =
        MakeSignedArchive({{"zeros.dat", QByteArray(64 << 20, '\0'), false, 0, true}}, {u"P"_s, 1});
    ASSERT_LT(Bomb.size(), 1 << 20);
    Server.AddFile(u"Update/Quorva16/bomb.zip"_s, Bomb);
    Server.AddFile(u"Update/Quorva16/endless.zip.endless"_s, QByteArray(64 * 1024, 'x'));
    const auto Disk = [](qint64 Free) {
        return [Free](const QString&) {
            return Free;
        };
    };
    const qint64 Plenty = qint64(1) << 40;
    // %1 stands for the program folder.
    struct TCase
    {
        const char* What;
        const char* Package;
        TUpdateLimits Limits;
        QString Fault;
    } Cases[] = {
        {"a bomb on a small disk",
         "bomb.zip",
         {{}, Disk(48 << 20)},
         u"Der er ikke plads på disken til opdateringen i \"%1/\": den fylder 97 MB, og der er 48 MB ledig"_s},
        {"a bomb beyond the limit",
         "bomb.zip",
         {{qint64(1) << 30, 8 << 20}, Disk(Plenty)},
         u"Opdateringspakken \"bomb.zip\" afvises: dens filer fylder mere end 8 MB"_s},
        {"an endless answer",
         "endless.zip",
         {{4 << 20}, Disk(Plenty)},
         u"/downloads/endless.zip\" kan ikke skrives: pakken er større end de tilladte 4 MB"_s},
        {"an endless answer on a small disk",
         "endless.zip",
         {{}, Disk(40 << 20)},
         u"/downloads/endless.zip\" kan ikke skrives: Disken er fuld"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Server.AddFile(u"Update/Quorva16/_Packages.upd"_s,
                       "[Files]\nBase=base.zip;4\nP=" + QByteArray(Case.Package) + ";1\n");
        Server.AddFile(u"Update/Quorva16/base.zip"_s,
                       MakeSignedArchive({{"kept.txt", "new kept"}}, {u"Base"_s, 4}));
        const QByteArray Before = TreeHash(Program.path());
        TWebUpdate Web = Update();
        Web.SetLimits(Case.Limits);
        ASSERT_TRUE(Web.CheckForUpdates());
        const QString Fault = Failure(Web);
        EXPECT_TRUE(Fault.contains(QString(Case.Fault).replace(u"%1"_s, Program.path())))
            << Fault.toStdString();
        EXPECT_EQ(TreeHash(Program.path()), Before);
    }
}

TEST_P(WebUpdateRefusal, ALinkInTheProgramFolderIsNeverWrittenThrough)
{
    QTemporaryDir Elsewhere;
    Serve("[Files]\nData=data.zip;1\n",
          {{u"data.zip"_s, MakeSignedArchive({{"kept.txt", "new kept"}, {"data/x.txt", "x"}, {"y.txt", "y"}},
                                             {u"Data"_s, 1})}});
    struct TCase
    {
        const char* What;
        QString Link;
        QString Target;
    } Cases[] = {
        {"a linked folder", u"data"_s, Elsewhere.path()},
        {"a linked file", u"y.txt"_s, Elsewhere.filePath(u"y.txt"_s)},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        ASSERT_TRUE(QFile::link(Case.Target, Program.filePath(Case.Link)));
        const QByteArray Before = TreeHash(Program.path());
        TWebUpdate Web = Update();
        ASSERT_TRUE(Web.CheckForUpdates());
        EXPECT_EQ(Failure(Web), u"Opdateringen kan ikke lægges på plads: \""_s +
                                    QDir(Program.path()).filePath(Case.Link) +
                                    u"\" er et link, og opdateringen skriver ikke gennem links"_s);
        EXPECT_EQ(TreeHash(Program.path()), Before);
        EXPECT_TRUE(QDir(Elsewhere.path()).isEmpty());
        QFile::remove(Program.filePath(Case.Link));
    }
}

TEST_P(WebUpdateRefusal, AFailedWriteIsToldWithTheFileAndItsRealReason)
{
    // The download is larger than a file may be; and a small archive unpacks into such a file.
    QByteArray Noise(300 * 1024, '\0');
    for (qsizetype Index = 0; Index < Noise.size(); ++Index)
        Noise[Index] = char((Index * 7919) % 251);
    Server.AddFile(u"Update/Quorva16/large.zip"_s, MakeSignedArchive({{"noise.dat", Noise}}, {u"P"_s, 1}));
    Server.AddFile(
        u"Update/Quorva16/zeros.zip"_s,
        MakeSignedArchive({{"zeros.dat", QByteArray(1 << 20, '\0'), false, 0, true}}, {u"P"_s, 1}));
    struct TCase
    {
        const char* Package;
        QString Fault;
    } Cases[] = {
        {"large.zip", u"/downloads/large.zip\" kan ikke skrives: Filen er for stor"_s},
        {"zeros.zip", u"/files/zeros.dat\" kan ikke skrives: Filen er for stor"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Package);
        Server.AddFile(u"Update/Quorva16/_Packages.upd"_s,
                       "[Files]\nP=" + QByteArray(Case.Package) + ";1\n");
        const QByteArray Before = TreeHash(Program.path());
        TWebUpdate Web = Update();
        ASSERT_TRUE(Web.CheckForUpdates());
        QString Fault;
        {
            const TFullDisk Full(200 * 1000 + 17);
            Fault = Failure(Web);
        }
        EXPECT_TRUE(Fault.startsWith(u"Filen \""_s + Program.path()) ||
                    Fault.startsWith(u'"' + Program.path()))
            << Fault.toStdString();
        EXPECT_TRUE(Fault.endsWith(Case.Fault)) << Fault.toStdString();
        EXPECT_EQ(TreeHash(Program.path()), Before);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, WebUpdateRefusal, ::testing::Bool(), TransportName);

} // namespace
