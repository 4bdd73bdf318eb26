/*
 * Checks how update packages are read, verified and unpacked, using small archives that are built
 * in memory and written to a temporary folder. An archive first yields a manifest, through
 * ReadManifest or, for a signed one, through VerifySignature; CheckContents and ExtractTo then
 * work from that manifest. The target lies one level below the temporary folder, so an entry that
 * climbs out of it would land where a test can see it.
 */
#include "updates/PackageArchive.h"
#include "updates/WebUpdateFixture.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class PackageArchiveTest : public ::testing::Test
{
protected:
    QString Write(const QByteArray& Zip)
    {
        // Each archive gets a number of its own, p1.zip, p2.zip and so on. Count keeps the latest
        // number, from which a test can rebuild the path that a message names.
        const QString Path = Dir.filePath(u"p%1.zip"_s.arg(++Count));
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Zip);
        return Path;
    }
    // The folder is not created here, so a test makes it before it extracts. Names are appended
    // directly, which needs the slash at the end.
    QString Target() const { return Dir.filePath(u"target/"_s); }
    static QByteArray Key() { return DecodePublicKey(QString::fromLatin1(TestPublicKey)); }
    static TExtractOptions Options()
    {
        TExtractOptions Options;
        Options.ProgramFileName = u"Quorva.bin"_s;
        return Options;
    }
    // The message of what Call raises; "<none>" when it raises nothing.
    template <typename TCall>
    static QString Failure(TCall Call)
    {
        // Only Exception is turned into text; anything else that is thrown leaves the test body
        // and fails the test.
        try {
            Call();
        } catch (const Exception& Error) {
            return Error.Message();
        }
        return u"<none>"_s;
    }

    QTemporaryDir Dir;
    int Count = 0;
};

// Sets the size that the only entry of Zip declares, in its local and its central header.
void SetDeclaredSize(QByteArray& Zip, quint32 Size)
{
    // Zip headers store numbers with the lowest byte first: 1000 is 0x3E8 and is written as E8 03
    // 00 00.
    const auto Put = [&Zip, Size](qsizetype At) {
        for (int Byte = 0; Byte < 4; ++Byte)
            Zip[At + Byte] = char((Size >> (8 * Byte)) & 0xFF);
    };
    // The local header of the only entry starts at offset 0 and holds the unpacked size at offset
    // 22. The central header holds it 24 bytes after its signature, which is searched for from the
    // start, so the entry's data must not contain those four bytes.
    Put(22);
    Put(Zip.indexOf("PK\x01\x02") + 24);
}

TEST(PackageEntryName, ConvertsOemNamesAndKeepsUtf8Ones)
{
    // The literal is split because the "e" that follows would otherwise be read as a further hex
    // digit of \x9B. In code page 850 that byte is "ø"; the backslash becomes a slash.
    EXPECT_EQ(PackageEntryName("Data\\S\x9B"
                               "en.txt",
                               false),
              u"Data/Søen.txt"_s);
    // Code page 850's 0xF8 is the degree sign, 0xB0 in Windows-1252, which becomes 0xF8 ("ø").
    EXPECT_EQ(PackageEntryName("\xF8.txt", false), u"ø.txt"_s);
    // With the UTF-8 flag set the letters stay as they are, but the backslash is still converted.
    EXPECT_EQ(PackageEntryName("Å\\ø.txt", true), u"Å/ø.txt"_s);
}

TEST_F(PackageArchiveTest, ExtractsNamesModesAndTheProgramAsItsReplacement)
{
    // The top-level QUORVA.BIN matches the program name despite its case, while sub/quorva.bin is
    // an ordinary file because it lies in a folder.
    const QString Zip = Write(MakeSignedArchive({{"sub\\S\x9B.txt", "oem"},
                                                 {"ånd.txt", "utf8", true},
                                                 {"tool.sh", "#!/bin/sh\n", false, 0100755},
                                                 {"QUORVA.BIN", "new program"},
                                                 {"sub/quorva.bin", "not the program"},
                                                 {"empty/", ""}},
                                                {u"P"_s, 1}));
    QDir().mkpath(Target());
    TPackageArchive Archive(Zip);
    const TPackageManifest Manifest = Archive.VerifySignature(Key());
    EXPECT_EQ(Manifest.Count(), 6);
    int Last = 0;
    const QString Replacement =
        Archive.ExtractTo(Target(), Manifest, Options(), [&Last](int Done, int) { Last = Done; });
    // One more than the six entries of the manifest: the archive also holds the signature entry,
    // which is not written out.
    EXPECT_EQ(Last, 7);
    // The replacement takes its name from the options, not from the spelling in the archive, and
    // gets the suffix .update.
    EXPECT_EQ(Replacement, Target() + u"Quorva.bin.update"_s);
    const QDir Out(Target());
    EXPECT_TRUE(Out.exists(u"sub/Sø.txt"_s));
    EXPECT_TRUE(Out.exists(u"ånd.txt"_s));
    EXPECT_TRUE(Out.exists(u"sub/quorva.bin"_s));
    EXPECT_TRUE(Out.exists(u"empty"_s));
    EXPECT_FALSE(Out.exists(u"QUORVA.BIN"_s));
    EXPECT_FALSE(Out.exists(QString::fromLatin1(PackageSignatureEntry)));
    // 0100755 is the type of a regular file plus 0755, and only the permission bits reach the
    // disk.
    EXPECT_EQ(ModeOf(Out.filePath(u"tool.sh"_s)), 0755u);
}

TEST_F(PackageArchiveTest, ModesComeFromTheArchiveOrWhatTheyReplaceButNeverLetOthersWrite)
{
    QDir().mkpath(Target());
    const QString Installed = Dir.filePath(u"installed/"_s);
    QDir().mkpath(Installed);
    QFile Replaced(Installed + u"private.txt"_s);
    ASSERT_TRUE(Replaced.open(QIODevice::WriteOnly));
    Replaced.close();
    ::chmod(QFile::encodeName(Replaced.fileName()).constData(), 0700);
    // A mode of 0 means that the archive gives none: private.txt then takes 0700 from the
    // installed file, and new.txt, which replaces nothing, gets 0644. For the others, 0104777
    // loses its set-user-ID bit and, under umask 022, becomes 0755. 0102775 under umask 002 would
    // keep 0775, but write access for the group is removed all the same. 0100444 gains write
    // access for the owner and becomes 0644.
    struct TCase
    {
        const char* Name;
        unsigned Mode;
        unsigned Umask;
        unsigned Expected;
    } Cases[] = {
        // Without Unix modes (a zip made on Windows).
        {"private.txt", 0, 022, 0700},
        {"new.txt", 0, 022, 0644},
        {"Quorva.bin", 0, 022, 0750},
        // The program's replacement always runs as the program does.
        {"Quorva.bin", 0100644, 022, 0750},
        {"tool", 0104777, 022, 0755},
        {"tool", 0102775, 002, 0755},
        {"tool", 0100755, 077, 0700},
        {"data", 0100444, 022, 0644},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Name) + " " + std::to_string(Case.Mode));
        // Several cases write the same name, so each starts with an empty target and measures only
        // its own file.
        QDir(Target()).removeRecursively();
        QDir().mkpath(Target());
        TPackageArchive Archive(Write(MakeArchive({{Case.Name, "content", false, Case.Mode}})));
        TExtractOptions Given = Options();
        Given.InstalledFolder = Installed;
        Given.ProgramMode = 0750;
        // The umask belongs to the whole process. It is changed after the archive has been written
        // and put back right after the extraction, so the other files of the test are not
        // affected.
        const mode_t Saved = ::umask(Case.Umask);
        const QString Replacement = Archive.ExtractTo(Target(), Archive.ReadManifest(), Given);
        ::umask(Saved);
        // ExtractTo returns an empty string unless the archive held the program; the content is
        // then found under the entry's own name.
        const QString Written = Replacement.isEmpty() ? Target() + QLatin1String(Case.Name) : Replacement;
        EXPECT_EQ(ModeOf(Written), Case.Expected);
    }
}

TEST_F(PackageArchiveTest, RefusesEntriesThatLeaveTheTargetAndDamagedData)
{
    // The mode 0120777 marks a symbolic link, whose content is the path it points to. In the first
    // list a harmless entry comes before the bad one, and the call must still throw.
    const QList<TTestEntry> Refused[] = {
        {{"ok.txt", "x"}, {"../x", "outside"}},
        {{"/etc/x", "absolute"}},
        {{"a/../../x", "climbs"}},
        {{"link", "/etc/passwd", false, 0120777}},
    };
    for (const QList<TTestEntry>& Entries : Refused) {
        SCOPED_TRACE(Entries.last().Name.toStdString());
        QDir(Target()).removeRecursively();
        QDir().mkpath(Target());
        TPackageArchive Archive(Write(MakeArchive(Entries)));
        EXPECT_THROW(Archive.ExtractTo(Target(), Archive.ReadManifest(), Options()), Exception);
        // Both "../x" and "a/../../x" lead from the target to this path.
        EXPECT_FALSE(QFile::exists(Dir.filePath(u"x"_s)));
        EXPECT_FALSE(QFileInfo(Target() + u"link"_s).isSymLink());
    }

    QByteArray Zip = MakeArchive({{"data.txt", "the content of the entry"}});
    // The entry is stored uncompressed, so its text can be found in the archive. Changing one
    // letter keeps the size but breaks the checksum, and ReadManifest already notices it because
    // it reads the contents.
    const qsizetype At = Zip.indexOf("content");
    Zip[At] = 'C';
    TPackageArchive Flipped(Write(Zip));
    EXPECT_THROW(Flipped.ReadManifest(), Exception);

    // The directory of a zip stands at its end, so half a file has none and the constructor itself
    // throws.
    EXPECT_THROW(TPackageArchive(Write(Zip.left(Zip.size() / 2))), Exception);
    EXPECT_THROW(TPackageArchive(Write("not a zip at all")), Exception);

    // An entry that yields more than it declares stops at what it declares.
    QByteArray Long = MakeArchive({{"zeros", QByteArray(1 << 20, '\0'), false, 0, true}});
    // The entry holds 1,048,576 zero bytes but now declares 1000 in both headers.
    SetDeclaredSize(Long, 1000);
    TPackageArchive Lying(Write(Long));
    EXPECT_EQ(Failure([&] { Lying.ReadManifest(); }),
              Format(u"Opdateringspakken \"%s\" er beskadiget ved \"zeros\": filen giver flere data end den "
                     u"angiver",
                     Dir.filePath(u"p%1.zip"_s.arg(Count))));
}

TEST_F(PackageArchiveTest, TheSignatureVouchesForEveryEntry)
{
    const QList<TTestEntry> Good{{"a.txt", "alpha"}, {"sub/b.txt", "beta"}};
    // A signature is made over a manifest rather than over the zip file, so the one for the good
    // entries can be put into archives whose entries differ. The package name and number are set
    // first because they are part of what is signed.
    const QByteArray Signature = [&] {
        const TPackageArchive Archive(Write(MakeArchive(Good)));
        TPackageManifest Manifest = Archive.ReadManifest();
        Manifest.SetPackage({u"P"_s, 1});
        return MakePackageSignature(Manifest, TestSigningKey);
    }();
    // "betas" is one byte longer than "beta" and fails on its size; "BETA" has the same four bytes
    // in length, so only its content can give it away.
    struct TCase
    {
        const char* What;
        QByteArray Zip;
        QString Fault;
    } Cases[] = {
        {"unsigned", MakeArchive(Good), u"er ikke signeret"_s},
        {"another key", SignArchive(MakeArchive(Good), {u"P"_s, 1}, OtherSigningKey),
         u"er ikke signeret af udgiveren: signaturen passer ikke til installationens nøgle"_s},
        {"a damaged signature", MakeArchive({Good[0], Good[1], {PackageSignatureEntry, "Quorva package"}}),
         u"har en ugyldig signatur"_s},
        {"an entry more",
         MakeArchive({Good[0], Good[1], {"c.txt", "gamma"}, {PackageSignatureEntry, Signature}}),
         u"\"c.txt\" er ikke nævnt i signaturen"_s},
        {"an entry less", MakeArchive({Good[0], {PackageSignatureEntry, Signature}}),
         u"\"sub/b.txt\", som signaturen nævner, mangler"_s},
        {"another size", MakeArchive({Good[0], {"sub/b.txt", "betas"}, {PackageSignatureEntry, Signature}}),
         u"\"sub/b.txt\" har en anden størrelse end signaturen angiver"_s},
        {"another content",
         MakeArchive({Good[0], {"sub/b.txt", "BETA"}, {PackageSignatureEntry, Signature}}),
         u"er ændret efter signeringen: \"sub/b.txt\" passer ikke til signaturen"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        QDir(Target()).removeRecursively();
        QDir().mkpath(Target());
        // The second argument is the name that messages use in place of the path.
        TPackageArchive Archive(Write(Case.Zip), u"pakke.zip"_s);
        // The steps run in the order of a real update, and the first one that refuses supplies the
        // message. The limits are the defaults, which these small archives do not reach.
        const QString Fault = Failure([&] {
            const TPackageManifest Manifest = Archive.VerifySignature(Key());
            Archive.CheckContents(Manifest, {});
            Archive.ExtractTo(Target(), Manifest, Options());
        });
        EXPECT_TRUE(Fault.startsWith(u"Opdateringspakken \"pakke.zip\" "_s)) << Fault.toStdString();
        EXPECT_TRUE(Fault.contains(Case.Fault)) << Fault.toStdString();
    }
}

TEST_F(PackageArchiveTest, LimitsAndOverlappingEntriesAreRefusedBeforeUnpacking)
{
    // The three entries unpack to 3000 + 3000 + 1 = 6001 bytes.
    const QByteArray Zip = MakeArchive({{"a", QByteArray(3000, 'a'), false, 0, true},
                                        {"b", QByteArray(3000, 'b'), false, 0, true},
                                        {"c", "c"}});
    // Both limits are inclusive: 6001 bytes in 3 entries pass, while a limit of 6000 bytes or of 2
    // entries refuses the same archive. The message says 0 MB because 6000 bytes is less than one
    // whole megabyte.
    struct TCase
    {
        const char* What;
        QByteArray Zip;
        TPackageLimits Limits;
        QString Fault;
    } Cases[] = {
        {"within the limits", Zip, {0, 6001, 3}, u"<none>"_s},
        {"too many entries", Zip, {0, 6001, 2}, u"den har 3 filer, højst 2 er tilladt"_s},
        {"too large", Zip, {0, 6000, 3}, u"dens filer fylder mere end 0 MB"_s},
        {"overlapping entries", MakeOverlappingArchive(), {}, u"to filer i arkivet deler de samme data"_s},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TPackageArchive Archive(Write(Case.Zip));
        const TPackageManifest Manifest = Archive.ReadManifest();
        EXPECT_TRUE(Failure([&] { Archive.CheckContents(Manifest, Case.Limits); }).endsWith(Case.Fault));
    }
}

} // namespace
