/*
 * Checks TTextReader, a buffered reader for byte texts, and FileStartsWith. The fixture places a
 * text in memory and hands out a reader over it; the tests then call the reading methods in
 * sequence, each continuing where the one before stopped. They cover mixed line ends, records with
 * embedded breaks, texts larger than a buffer, looking ahead and the behaviour at the end of the
 * text.
 */
#include "foundation/TextReaders.h"

#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A reader over an in-memory text that stays alive as long as the fixture.
class TextReaderTest : public ::testing::Test
{
protected:
    // QBuffer points to FBytes without copying it, so the text is kept in a member. Call this once
    // per test, as QBuffer does not accept a new array while open.
    TTextReader& Over(const QByteArray& Text)
    {
        FBytes = Text;
        FBuffer.setBuffer(&FBytes);
        FBuffer.open(QIODevice::ReadOnly);
        FReader = std::make_unique<TTextReader>(&FBuffer);
        return *FReader;
    }

    QByteArray FBytes;
    QBuffer FBuffer;
    std::unique_ptr<TTextReader> FReader;
};

TEST_F(TextReaderTest, ReadLineTakesOneLineEndOfAnyKind)
{
    TTextReader& Reader = Over("a\r\nb\n\nc\rd\n\re");
    EXPECT_EQ(Reader.ReadLine(), "a");
    EXPECT_EQ(Reader.ReadLine(), "b"); // LF LF counts as one line end
    EXPECT_EQ(Reader.ReadLine(), "c");
    EXPECT_EQ(Reader.ReadLine(), "d"); // LF CR is one line end too
    EXPECT_EQ(Reader.ReadLine(), "e");
    EXPECT_TRUE(Reader.EndOfText());
    // Reading past the end gives a zero character instead of an error.
    EXPECT_EQ(Reader.ReadChar(), '\0');
}

TEST_F(TextReaderTest, RecordLineKeepsLineBreaksBetweenZeroBytesAndSkipsEmptyLines)
{
    // The length is given because the literal contains zero bytes, at which a conversion without
    // it would stop. A pair of zero bytes works like quotes: the break inside it belongs to the
    // record, and the bytes themselves are kept.
    TTextReader& Reader = Over(QByteArray("A;\0x\r\ny\0;z\r\n\r\n\nB", 16));
    EXPECT_EQ(Reader.ReadRecordLine(), QByteArray("A;\0x\r\ny\0;z", 10));
    EXPECT_EQ(Reader.ReadRecordLine(), "B");
    EXPECT_TRUE(Reader.EndOfText());
}

TEST_F(TextReaderTest, LinesCrossTheBufferBoundary)
{
    QByteArray Text;
    // The text comes to 28890 bytes, enough for lines, and CR LF pairs too, to fall across a
    // buffer boundary.
    for (int I = 0; I < 5000; ++I)
        Text += QByteArray::number(I) + "\r\n";
    TTextReader& Reader = Over(Text);
    for (int I = 0; I < 5000; ++I)
        ASSERT_EQ(Reader.ReadLine(), QByteArray::number(I));
    EXPECT_TRUE(Reader.EndOfText());
}

TEST_F(TextReaderTest, LookAheadDoesNotConsume)
{
    TTextReader& Reader = Over("  42,7 \"quoted text\" rest");
    EXPECT_TRUE(Reader.Match("  42"));
    EXPECT_EQ(Reader.Position(), 0);
    // Leading blanks are skipped and reading stops at the first character that is no digit, so the
    // comma is next.
    EXPECT_EQ(Reader.ReadInteger(), 42);
    EXPECT_EQ(Reader.ReadChar(), ',');
    EXPECT_EQ(Reader.ReadDigits(), "7");
    EXPECT_EQ(Reader.ReadQuoted(), "quoted text");
    EXPECT_EQ(Reader.PeekChar(), '"'); // the closing quote stays unread
    // Asking for more than is left returns the rest, and a number read at the end is 0.
    EXPECT_EQ(Reader.ReadChars(100), "\" rest");
    EXPECT_EQ(Reader.ReadInteger(), 0);
    Reader.Seek(2);
    EXPECT_EQ(Reader.ReadUntil(','), "42");
}

TEST_F(TextReaderTest, ExpectNamesOnlyTheMatchedCharacters)
{
    TTextReader& Reader = Over("abXd");
    try {
        Reader.Expect("abcd");
        FAIL() << "no error";
    } catch (const Exception& E) {
        // "a" and "b" match and X does not, so the message ends before the X.
        EXPECT_EQ(E.Message(), QStringLiteral("Reader expected \"abcd\" but found \"ab\""));
    }
}

TEST(FileStartsWith, ComparesTheFirstBytes)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("f.txt"));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("PK\x03\x04rest");
    File.close();
    EXPECT_TRUE(FileStartsWith(Name, "PK\x03\x04"));
    EXPECT_FALSE(FileStartsWith(Name, "PK\x03\x05"));
    // A prefix longer than the file cannot match, and a missing file gives false rather than an
    // error.
    EXPECT_FALSE(FileStartsWith(Name, "PK\x03\x04rest and more"));
    EXPECT_FALSE(FileStartsWith(Dir.filePath(QStringLiteral("missing")), "PK"));
}

} // namespace
