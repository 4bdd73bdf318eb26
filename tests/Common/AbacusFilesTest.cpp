/*
 * Saves a note to a temporary folder and loads it into a fresh object in both stream formats, then
 * checks that missing, unwritable and cut-off files raise errors.
 */
#include "Common/AbacusFiles.h"
#include "Common/AbacusNote.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(AbacusFiles, SaveAndLoadAnObjectInBothFormats)
{
    QTemporaryDir Folder;
    // Both rounds use the same file name, so the XML round also has to replace the binary file
    // left by the first.
    for (TInstantStreamFormat Format : {TInstantStreamFormat::Binary, TInstantStreamFormat::Xml}) {
        const QString FileName = Folder.filePath(u"note.dat"_s);
        TInstantPtr<TAbacusNote> Note = InstantCreate<TAbacusNote>();
        // A carriage return is the hard case for XML: a parser turns a bare one into a line feed,
        // so it survives only if it is written escaped.
        Note->SetText(u"husk\rstiger"_s);
        Note->SetProperties({u"a b"_s, u"c"_s});
        SaveObjectToFile(FileName, Note.get(), Format);
        TInstantPtr<TAbacusNote> Read = InstantCreate<TAbacusNote>();
        LoadObjectFromFile(FileName, Read.get(), Format);
        EXPECT_EQ(Read->Text(), u"husk\rstiger"_s);
        EXPECT_EQ(Read->Properties(), (QStringList{u"a b"_s, u"c"_s}))
            << "the list was saved before writing";
        EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{u"note.dat"_s}) << "no leftovers";
    }
}

TEST(AbacusFiles, UnopenableAndBrokenFilesRaise)
{
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(u"keep.xml"_s);
    TInstantPtr<TAbacusNote> Note = InstantCreate<TAbacusNote>();
    // This must run before the file is created further down, because it needs the name not to
    // exist.
    EXPECT_THROW(LoadObjectFromFile(FileName, Note.get(), TInstantStreamFormat::Xml), Exception);
    EXPECT_THROW(
        SaveObjectToFile(Folder.filePath(u"no/such/dir/x"_s), Note.get(), TInstantStreamFormat::Xml),
        Exception);

    QFile Garbage(FileName);
    ASSERT_TRUE(Garbage.open(QIODevice::WriteOnly));
    // The file opens but its elements are never closed, so the error comes from parsing and has
    // the narrower stream type.
    Garbage.write("<TAbacusNote><Text>half");
    Garbage.close();
    EXPECT_THROW(LoadObjectFromFile(FileName, Note.get(), TInstantStreamFormat::Xml), EInstantStreamError);
}

} // namespace
