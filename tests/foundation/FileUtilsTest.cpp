/*
 * Checks the conversion of UTF-8 files and texts to ANSI, the detection of a byte order mark, and
 * the listing and creating of folders. The conversion has two rules that pull apart: a character
 * cut by the byte limit is dropped quietly, but malformed bytes raise an error that names their
 * position. The fixture gives the tests a temporary folder and reads results back as raw bytes, so
 * the encoding itself is compared.
 */
#include "foundation/FileUtils.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FileUtils : public ::testing::Test
{
protected:
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }

    // Replaces a file of the same name, which lets the loops reuse in.txt, and returns the full
    // path for the call under test.
    QString Write(const QString& Name, const QByteArray& Data) const
    {
        QFile File(PathOf(Name));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Data);
        return File.fileName();
    }

    // The marker text keeps a missing file apart from an empty one, a difference the tests of
    // failed conversions depend on.
    static QByteArray Read(const QString& FileName)
    {
        QFile File(FileName);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir Folder;
};

} // namespace

TEST_F(FileUtils, ConvertsUtf8ToAnsi)
{
    const QString Dest = PathOf(u"out.txt"_s);
    // A limit of 0 means the whole file; otherwise it counts bytes of the source, mark included.
    // With 4, "aæø" is cut after the first byte of ø, so "aæ" remains and becomes two ANSI bytes.
    const struct
    {
        QByteArray Source;
        int MaxBytes;
        QByteArray Expected;
    } Cases[] = {
        {"\xEF\xBB\xBF"
         "R\xC3\xB8"
         "d \xE2\x82\xAC",
         0,
         "R\xF8"
         "d \x80"},                        // BOM dropped, ø and €
        {"\xEF\xBB\xBF", 0, ""},           // only a BOM
        {"a\xC3\xA6\xC3\xB8", 4, "a\xE6"}, // cut inside ø: up to the character before
        {"a\xE2\x82\xAC", 3, "a"},         // cut inside a three-byte character
        {"abc\xC3\xA6", 4, "abc"},         //
        {"\xEF\xBB\xBF"
         "ab",
         2, ""},                                     // cut inside the BOM
        {"\xE2\x94\x80 \xF0\x9F\x98\x80", 0, "? ?"}, // ─ and an emoji have no ANSI byte
        {"plain", 0, "plain"},
    };
    for (const auto& C : Cases) {
        ConvertUtf8FileToAnsi(Write(u"in.txt"_s, C.Source), Dest, C.MaxBytes);
        EXPECT_EQ(Read(Dest), C.Expected) << C.Source.toHex().constData() << " max " << C.MaxBytes;
    }
}

TEST_F(FileUtils, MalformedUtf8NamesTheByteInsteadOfGivingAnEmptyText)
{
    // The destination starts with old content to show that a failed conversion leaves it empty and
    // not with its former text.
    const QString Dest = Write(u"out.txt"_s, "old content");
    // Positions count from 1 in the source file: three bytes of mark and three letters put the
    // stray F8 at 7. An incomplete character at the real end is an error here, because no limit
    // has cut it.
    const struct
    {
        QByteArray Source;
        int Position;
    } Cases[] = {
        {"\xEF\xBB\xBF"
         "abc\xF8"
         "d",
         7},                     // an ANSI ø in a UTF-8 file; counted with the BOM
        {"ab\xC3", 3},           // cut off at the real end of the file
        {"\xC0\xAF", 1},         // overlong "/"
        {"x\xED\xA0\x80", 2},    // a surrogate
        {"\xC3\xA6\x80", 3},     // a lone continuation byte
        {"\xF4\x90\x80\x80", 1}, // above U+10FFFF
    };
    for (const auto& C : Cases) {
        try {
            ConvertUtf8FileToAnsi(Write(u"in.txt"_s, C.Source), Dest, 0);
            ADD_FAILURE() << "no error for " << C.Source.toHex().constData();
        } catch (const EConvertError& Error) {
            // The blank after the number matters: without it, position 1 would also match a
            // message about byte 12.
            EXPECT_TRUE(Error.Message().contains(u"byte %1 "_s.arg(C.Position)))
                << Error.Message().toStdString();
            EXPECT_TRUE(Error.Message().contains(u"in.txt"_s));
        }
        EXPECT_EQ(Read(Dest), QByteArray());
    }
}

TEST_F(FileUtils, MissingAndEmptySources)
{
    const QString Dest = PathOf(u"out.txt"_s);
    try {
        ConvertUtf8FileToAnsi(PathOf(u"none.txt"_s), Dest, 0);
        ADD_FAILURE();
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"File not found: "_s + PathOf(u"none.txt"_s));
    }
    // A missing source is noticed before the destination is created, while an empty one leaves an
    // empty destination behind. The missing file must come first, as this check needs a
    // destination that does not exist yet.
    EXPECT_FALSE(QFile::exists(Dest));
    const QString Empty = Write(u"empty.txt"_s, {});
    try {
        ConvertUtf8FileToAnsi(Empty, Dest, 0);
        ADD_FAILURE();
    } catch (const Exception& Error) {
        EXPECT_EQ(Error.Message(), u"File is empty: "_s + Empty);
    }
    EXPECT_EQ(Read(Dest), QByteArray());
}

TEST_F(FileUtils, HasUtf8Bom)
{
    EXPECT_TRUE(HasUtf8Bom(Write(u"a"_s, "\xEF\xBB\xBF")));
    EXPECT_TRUE(HasUtf8Bom(Write(u"b"_s, "\xEF\xBB\xBFtext")));
    // Two of the three bytes are not a mark, and a file that cannot be found gives false instead
    // of an error.
    EXPECT_FALSE(HasUtf8Bom(Write(u"c"_s, "\xEF\xBB")));
    EXPECT_FALSE(HasUtf8Bom(Write(u"d"_s, "text")));
    EXPECT_FALSE(HasUtf8Bom(PathOf(u"missing"_s)));
}

TEST(Utf8ToAnsiIfEncoded, ConvertsOnlyUtf8Texts)
{
    EXPECT_EQ(Utf8ToAnsiIfEncoded("plain ascii"), QByteArray("plain ascii"));
    // These bytes are no UTF-8, so they are taken for ANSI and come back unchanged. The last case
    // differs: it begins with a complete UTF-8 ø, so the stray E6 after it is an error.
    EXPECT_EQ(Utf8ToAnsiIfEncoded("\xE6"
                                  "ble \xF8l"),
              QByteArray("\xE6"
                         "ble \xF8l"));                         // already ANSI
    EXPECT_EQ(Utf8ToAnsiIfEncoded("\xC3"), QByteArray("\xC3")); // one byte
    EXPECT_EQ(Utf8ToAnsiIfEncoded("R\xC3\xB8"
                                  "d"),
              QByteArray("R\xF8"
                         "d"));
    EXPECT_EQ(Utf8ToAnsiIfEncoded("\xE2\x82\xAC"), QByteArray("\x80"));
    // UTF-8 mixed with an ANSI byte: an error, never an empty text.
    EXPECT_THROW(Utf8ToAnsiIfEncoded("\xC3\xB8 og \xE6"), EConvertError);
}

TEST_F(FileUtils, ListFilesAndCreateFolderPath)
{
    Write(u"a.csv"_s, "1");
    Write(u".hidden.csv"_s, "1");
    Write(u"B.CSV"_s, "1");
    Write(u"noext"_s, "1");
    ASSERT_TRUE(QDir(Folder.path()).mkdir(u"sub.csv"_s));
    // The entry already in the list must stay, as ListFiles appends. The names are sorted before
    // comparing, so the test does not depend on the order in which the folder gives them.
    QStringList Names{u"kept"_s};
    ListFiles(Folder.path(), u"*.csv"_s, Names);
    Names.sort();
    // Hidden files are listed and the pattern ignores case, but the folder sub.csv is left out
    // although its name matches.
    EXPECT_EQ(Names, (QStringList{u".hidden.csv"_s, u"B.CSV"_s, u"a.csv"_s, u"kept"_s}));
    QStringList All;
    ListFiles(Folder.path() + u"/"_s, u"*.*"_s, All);
    // The pattern *.* also takes noext, which has no dot, as is the custom on Windows.
    EXPECT_EQ(All.size(), 4);

    CreateFolderPath(PathOf(u"x/y/z/"_s));
    EXPECT_TRUE(QFileInfo(PathOf(u"x/y/z"_s)).isDir());
    CreateFolderPath(PathOf(u"x/y/z"_s)); // exists: left alone
    // A backslash at the end is accepted like a slash and does not become part of the folder's
    // name.
    CreateFolderPath(PathOf(u"w\\"_s));
    EXPECT_TRUE(QFileInfo(PathOf(u"w"_s)).isDir());
    // The parent a.csv is a file, so no folder can be made below it, and that must raise an error.
    EXPECT_THROW(CreateFolderPath(PathOf(u"a.csv/sub"_s)), Exception);
}
