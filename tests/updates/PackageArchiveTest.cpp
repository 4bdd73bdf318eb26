#include "updates/PackageArchive.h"
#include "updates/TestArchive.h"
#include "updates/UpdateStaging.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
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
        const QString Path = Dir.filePath(u"p%1.zip"_s.arg(++Count));
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Zip);
        return Path;
    }
    QString Target() const { return Dir.filePath(u"target/"_s); }

    QTemporaryDir Dir;
    int Count = 0;
};

TEST(PackageEntryName, ConvertsOemNamesAndKeepsUtf8Ones)
{
    EXPECT_EQ(PackageEntryName("Data\\S\x9B"
                               "en.txt",
                               false),
              u"Data/Søen.txt"_s);
    // Code page 850's 0xF8 is the degree sign, 0xB0 in Windows-1252, which becomes 0xF8 ("ø").
    EXPECT_EQ(PackageEntryName("\xF8.txt", false), u"ø.txt"_s);
    EXPECT_EQ(PackageEntryName("Å\\ø.txt", true), u"Å/ø.txt"_s);
}

TEST_F(PackageArchiveTest, ExtractsNamesModesAndTheProgramAsItsReplacement)
{
    const QString Zip = Write(MakeArchive({{"sub\\S\x9B.txt", "oem"},
                                           {"ånd.txt", "utf8", true},
                                           {"tool.sh", "#!/bin/sh\n", false, 0100755},
                                           {"QUORVA.BIN", "new program"},
                                           {"sub/quorva.bin", "not the program"},
                                           {"empty/", ""}}));
    QDir().mkpath(Target());
    TPackageArchive Archive(Zip);
    int Last = 0;
    const QString Replacement =
        Archive.ExtractTo(Target(), u"Quorva.bin"_s, [&Last](int Done, int) { Last = Done; });
    EXPECT_EQ(Last, 6);
    EXPECT_EQ(Replacement, Target() + u"Quorva.bin.update"_s);
    const QDir Out(Target());
    EXPECT_TRUE(Out.exists(u"sub/Sø.txt"_s));
    EXPECT_TRUE(Out.exists(u"ånd.txt"_s));
    EXPECT_TRUE(Out.exists(u"sub/quorva.bin"_s));
    EXPECT_TRUE(Out.exists(u"empty"_s));
    EXPECT_FALSE(Out.exists(u"QUORVA.BIN"_s));
    struct stat Info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Out.filePath(u"tool.sh"_s)).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0755u);
}

TEST_F(PackageArchiveTest, RefusesEntriesThatLeaveTheTargetAndDamagedData)
{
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
        EXPECT_THROW(Archive.ExtractTo(Target(), u"Quorva.bin"_s), Exception);
        EXPECT_FALSE(QFile::exists(Dir.filePath(u"x"_s)));
        EXPECT_FALSE(QFileInfo(Target() + u"link"_s).isSymLink());
    }

    QByteArray Zip = MakeArchive({{"data.txt", "the content of the entry"}});
    const qsizetype At = Zip.indexOf("content");
    Zip[At] = 'C';
    TPackageArchive Flipped(Write(Zip));
    EXPECT_THROW(Flipped.ExtractTo(Target(), u"Quorva.bin"_s), Exception);

    EXPECT_THROW(TPackageArchive(Write(Zip.left(Zip.size() / 2))), Exception);
    EXPECT_THROW(TPackageArchive(Write("not a zip at all")), Exception);
}

TEST(UpdateStaging, ACommitThatFailsHalfwayPutsEverythingBack)
{
    QTemporaryDir Program;
    QFile Old(Program.filePath(u"a.txt"_s));
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old a");
    Old.close();
    const QByteArray Before = TreeHash(Program.path());
    {
        TUpdateStaging Staging(Program.path());
        for (const QString& Name : {u"a.txt"_s, u"b/c.txt"_s, u"d.txt"_s}) {
            QDir().mkpath(QFileInfo(Staging.FilesFolder() + Name).path());
            QFile New(Staging.FilesFolder() + Name);
            ASSERT_TRUE(New.open(QIODevice::WriteOnly));
            New.write("new");
        }
        // The third file's move fails, after two have moved.
        int Moves = 0;
        const TRenameFile Failing = [&Moves](const QString& From, const QString& To) {
            if (From.contains(u"/files/d.txt"_s) && ++Moves)
                return u"disk full"_s;
            return RenameFile(From, To);
        };
        EXPECT_THROW(Staging.Commit(Failing), Exception);
        EXPECT_EQ(Moves, 1);
    }
    EXPECT_EQ(TreeHash(Program.path()), Before);

    {
        TUpdateStaging Staging(Program.path());
        QFile New(Staging.FilesFolder() + u"a.txt"_s);
        ASSERT_TRUE(New.open(QIODevice::WriteOnly));
        New.write("new a");
        New.close();
        Staging.Commit();
    }
    QFile Now(Program.filePath(u"a.txt"_s));
    ASSERT_TRUE(Now.open(QIODevice::ReadOnly));
    EXPECT_EQ(Now.readAll(), "new a");
    EXPECT_EQ(QDir(Program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"a.txt"_s});
}

} // namespace
