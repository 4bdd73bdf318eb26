/*
 * Checks that object trees survive a trip through the binary and the XML stream format, and that
 * damaged, foreign or hand-made bad streams end in EInstantStreamError. Write and Read run the
 * stream functions on memory buffers, SampleTree supplies the tree, and the parameterised tests
 * run once for each format. The binary tests further down build their bytes with Header, Symbol
 * and Varint, while the XML ones use literal text. Tests share no objects or buffers, so their
 * order does not matter.
 */
#include "platform/persistence/TestModel.h"

#include "platform/persistence/InstantStream.h"
#include "support/GoldenFile.h"

#include <QBuffer>
#include <QtEndian>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Object is borrowed for the call. The returned QByteArray shares the buffer's bytes by reference
// count, so it stays valid after Buffer is gone.
QByteArray Write(TInstantObject* Object, TInstantStreamFormat Format)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    InstantWriteObject(&Buffer, Object, Format);
    return Buffer.data();
}

TInstantPtr<TInstantObject> Read(const QByteArray& Data, TInstantStreamFormat Format)
{
    // setData has to come before open, because QBuffer ignores new data while it is open.
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    return InstantReadObject(&Buffer, Format);
}

// A folder with every attribute kind set, texts that XML cannot carry plainly, and parts three
// levels deep.
TInstantPtr<TTestFolder> SampleTree()
{
    TInstantPtr<TTestFolder> Root = InstantCreate<TTestFolder>();
    Root->SetId(u"root\tid"_s);
    Root->SetName(u"Æblegrød på øen 🍏"_s);
    // The sum is not the double 0.3 but 0.30000000000000004, so a writer that rounds to fewer than
    // 17 significant digits is caught by the exact comparison later.
    Root->SetPrice(0.1 + 0.2);
    Root->FActive.SetValue(Root.get(), false);
    Root->FCount.SetValue(Root.get(), -7);
    Root->FWhen.SetValue(Root.get(), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59, 999)));
    // Value() makes the note if there is none yet. A bare \r would be turned into \n by an XML
    // parser, while \x01 and the lone surrogate 0xD800 are not legal XML 1.0 characters. The space
    // after \x01 is needed, as the "e" of "end" would otherwise be read as another hex digit.
    Root->FNote.Value()->SetText(u"first\rsecond\r\n  \x01 end"_s + QChar(0xD800));
    Root->FLink.ReferenceObject(u"TTestItem"_s, u"42 \"<&>\""_s);
    Root->FLinks.AddReference(u"TTestItem"_s, u"a"_s);
    Root->FLinks.AddReference(u"TTestFolder"_s, u"b\r"_s);
    TInstantPtr<TTestFolder> Sub = InstantCreate<TTestFolder>();
    Sub->SetName(u"sub"_s);
    Sub->SetPrice(-1.5);
    // The extremes of a double: a huge value, the smallest negative denormal and infinity. Their
    // order fixes the indexes used later, for example Items(1) is -5e-324.
    for (double Value : {1e300, -5e-324, std::numeric_limits<double>::infinity()}) {
        TInstantPtr<TTestItem> Leaf = InstantCreate<TTestItem>();
        Leaf->SetPrice(Value);
        Leaf->FNote.Value()->SetSeverity(0);
        Sub->FItems.Add(Leaf);
    }
    Root->FItems.Add(Sub);
    Root->FItems.Add(InstantCreate<TTestItem>());
    return Root;
}

class InstantStreamFormats : public ::testing::TestWithParam<TInstantStreamFormat>
{
};

TEST_P(InstantStreamFormats, ReadBackExactlyWhatWasWritten)
{
    TInstantPtr<TTestFolder> Root = SampleTree();
    // The picture is set here and not in SampleTree, so the golden files hold none. The length 11
    // is given because the bytes contain a zero, at which a plain literal would be cut.
    Root->FPicture.SetValue(Root.get(), QByteArray("\x89PNG\r\n\0\xff<&>", 11));
    const QByteArray Data = Write(Root.get(), GetParam());
    TInstantPtr<TInstantObject> Copy = Read(Data, GetParam());
    // Folder points into the object that Copy owns, so Copy must live until the end of the test.
    auto* Folder = InstantCast<TTestFolder>(Copy.get());
    ASSERT_NE(Folder, nullptr);
    EXPECT_EQ(Folder->Id(), Root->Id());
    EXPECT_EQ(Folder->Name(), Root->Name());
    EXPECT_EQ(Folder->Price(), 0.1 + 0.2);
    EXPECT_FALSE(Folder->FActive.Value());
    EXPECT_EQ(Folder->FCount.Value(), -7);
    EXPECT_EQ(Folder->FWhen.Value(), Root->FWhen.Value());
    // Peek looks at the note without making one, unlike Value().
    EXPECT_EQ(Folder->FNote.Peek()->Text(), Root->FNote.Peek()->Text());
    EXPECT_EQ(Folder->FPicture.Value(), Root->FPicture.Value());
    EXPECT_EQ(Folder->FLink.ObjectId(), u"42 \"<&>\""_s);
    EXPECT_EQ(Folder->FLinks.ItemClassName(1), u"TTestFolder"_s);
    EXPECT_EQ(Folder->FLinks.ItemId(1), u"b\r"_s);
    ASSERT_EQ(Folder->FItems.Count(), 2);
    auto* Sub = InstantCast<TTestFolder>(Folder->FItems.Items(0));
    ASSERT_NE(Sub, nullptr);
    EXPECT_EQ(Sub->Owner(), Folder);
    EXPECT_EQ(Sub->Price(), -1.5);
    ASSERT_EQ(Sub->FItems.Count(), 3);
    EXPECT_EQ(Sub->FItems.Items(1)->Price(), -5e-324);
    EXPECT_EQ(Sub->FItems.Items(2)->FNote.Peek()->Severity(), 0);
    EXPECT_FALSE(Folder->IsChanged()) << "a freshly read object is unchanged";

    // Comparing the bytes also covers what is not checked one by one above, such as the first
    // entry of FLinks. It needs the writer to give the same output for equal trees.
    EXPECT_EQ(Write(Folder, GetParam()), Data) << "writing the copy gives the same stream";
}

// A round trip still passes when writer and reader change in the same way; the stored file does
// not. Any change to SampleTree therefore changes the expected files too. The temporary tree lives
// until the end of the full expression, long enough for Write to use its raw pointer.
TEST_P(InstantStreamFormats, WritesTheGoldenStream)
{
    const QString Name = GetParam() == TInstantStreamFormat::Binary ? u"sample.bin"_s : u"sample.xml"_s;
    ExpectGolden(QStringLiteral(TEST_DATA_DIR "/") + Name, Write(SampleTree().get(), GetParam()));
}

TEST_P(InstantStreamFormats, ReadingIntoAnObjectResetsWhatTheStreamLeavesOut)
{
    TInstantPtr<TTestItem> Plain = InstantCreate<TTestItem>();
    Plain->SetName(u"plain"_s);
    const QByteArray Data = Write(Plain.get(), GetParam());

    // Target starts with a price, an inactive flag and a note, none of which Plain has set.
    // Reading must put back the defaults, 0, true and no note, and not merge the stream into the
    // old state.
    TInstantPtr<TTestItem> Target = InstantCreate<TTestItem>();
    Target->SetPrice(9);
    Target->FActive.SetValue(Target.get(), false);
    Target->FNote.Value();
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    InstantReadObject(&Buffer, Target.get(), GetParam());
    EXPECT_EQ(Target->Name(), u"plain"_s);
    EXPECT_EQ(Target->Price(), 0);
    EXPECT_TRUE(Target->FActive.Value());
    EXPECT_FALSE(Target->FNote.HasValue());
}

TEST_P(InstantStreamFormats, AttributesTheReaderDoesNotKnowAreSkipped)
{
    TInstantPtr<TTestFolder> Root = SampleTree();
    const QByteArray Data = Write(Root.get(), GetParam());
    // Read as the ancestor class: its metadata knows neither Items nor Links.
    TInstantPtr<TTestItem> Item = InstantCreate<TTestItem>();
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    // The root in the stream is a TTestFolder, yet it is read into a TTestItem. Skipping has to
    // pass over whole values, nested parts included, or the bytes after them would be misread.
    InstantReadObject(&Buffer, Item.get(), GetParam());
    EXPECT_EQ(Item->Name(), Root->Name());
    EXPECT_EQ(Item->FLink.ObjectId(), Root->FLink.ObjectId());
}

TEST_P(InstantStreamFormats, EveryTruncationIsAClearError)
{
    const QByteArray Data = Write(SampleTree().get(), GetParam());
    // Runs from the empty stream up to one byte short of the whole, so even the last byte must be
    // missed when absent, such as the closing > in XML. An exception of another type leaves the
    // loop and fails the test.
    for (qsizetype Length = 0; Length < Data.size(); ++Length) {
        try {
            Read(Data.left(Length), GetParam());
            ADD_FAILURE() << "a stream cut at " << Length << " was read";
        } catch (const EInstantStreamError& Error) {
            EXPECT_TRUE(Error.Message().startsWith(u"Invalid object stream"_s)) << Error.what();
        }
    }
}

TEST_P(InstantStreamFormats, AlteredBytesGiveAnObjectOrAStreamError)
{
    const QByteArray Data = Write(SampleTree().get(), GetParam());
    for (qsizetype I = 0; I < Data.size(); ++I) {
        // Either outcome is accepted here; a crash or an exception of another type is what fails.
        // In a Varint 0x7F is the largest single byte and 0xFF announces a further one, while <
        // opens markup in XML.
        for (char Byte : {'\0', '\x7F', '\xFF', '<'}) {
            QByteArray Altered = Data;
            Altered[I] = Byte;
            try {
                Read(Altered, GetParam());
            } catch (const EInstantStreamError&) {
            }
        }
    }
}

TEST_P(InstantStreamFormats, ProgressIsReportedPerObjectAndCanStopSilently)
{
    const QByteArray Data = Write(SampleTree().get(), GetParam());
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    std::vector<qint64> Positions;
    QStringList Classes;
    InstantReadObject(&Buffer, GetParam(), [&](TInstantObject* Object, qint64 Position, qint64 Size, bool&) {
        EXPECT_EQ(Size, Data.size());
        Positions.push_back(Position);
        Classes.append(Object->ClassName());
    });
    // The four notes belong to the root and the three leaves; the subfolder and the empty item
    // have none. Parts are reported before the object that holds them, which puts the root at the
    // end.
    EXPECT_EQ(Positions.size(), 10u) << "root, two items, three leaves and four notes";
    EXPECT_EQ(Classes.last(), SampleTree()->ClassName()) << "the root is told of last, when it is whole";
    EXPECT_TRUE(std::is_sorted(Positions.begin(), Positions.end()));

    // The first read has moved the buffer on, so it is rewound. Continue stays true for calls 1
    // and 2 and turns false at call 3; the read must then end in EAbort without a fourth call.
    Buffer.seek(0);
    int Calls = 0;
    EXPECT_THROW(
        InstantReadObject(&Buffer, GetParam(),
                          [&](TInstantObject*, qint64, qint64, bool& Continue) { Continue = ++Calls < 3; }),
        EAbort);
    EXPECT_EQ(Calls, 3);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, InstantStreamFormats,
                         ::testing::Values(TInstantStreamFormat::Binary, TInstantStreamFormat::Xml),
                         [](const auto& Info) {
                             return Info.param == TInstantStreamFormat::Binary ? "Binary" : "Xml";
                         });

TEST(InstantBinaryStream, RefusesForeignAndNewerStreams)
{
    const QByteArray Data = Write(SampleTree().get(), TInstantStreamFormat::Binary);
    QByteArray Newer = Data;
    // Byte 4 follows the four letters of the header and is the version that must match; byte 5 is
    // the minor one, which may be higher.
    Newer[4] = 2;
    QByteArray Minor = Data;
    Minor[5] = 9;
    EXPECT_THROW(Read("PK\x03\x04 not ours", TInstantStreamFormat::Binary), EInstantStreamError);
    EXPECT_THROW(Read(Newer, TInstantStreamFormat::Binary), EInstantStreamError);
    EXPECT_NO_THROW(Read(Minor, TInstantStreamFormat::Binary)) << "a later minor version only adds";
}

// Writes seven bits per byte, lowest first, with the top bit set on all but the last. 300 gives
// 0xAC, then 300 >> 7 = 2 gives 0x02. Zero gives a single zero byte.
QByteArray Varint(quint64 Value)
{
    QByteArray Bytes;
    for (; Value >= 0x80; Value >>= 7)
        Bytes += char(Value | 0x80);
    return Bytes + char(Value);
}

// Texts go as UTF-8 behind their doubled length, however long the length is against the room
// kept for it; a text with a lone surrogate goes as UTF-16 and comes back the same.
TEST(InstantBinaryStream, TextsOfEveryLengthAndPlaneComeBackTheSame)
{
    // The sizes sit around the points where the doubled length needs another byte: 21 signs of
    // three bytes give 126, one byte, and 22 give 132, two bytes. 10000 times U+07FF gives 40000,
    // three bytes. U+07FF is the last two-byte character, U+0800 and U+FFFF bound the three-byte
    // ones.
    const struct
    {
        QString Text;
        bool Utf8;
    } Cases[] = {
        {QString(), true},
        {u"a"_s, true},
        {QString(21, QChar(0x20AC)), true},
        {QString(22, QChar(0x20AC)), true},
        {QString(50, u'x'), true},
        {QString(100, u'x'), true},
        {QString(6000, u'x'), true},
        {QString(10000, QChar(0x7FF)), true},
        {QString(QChar(0x800)) + QChar(0xFFFF) + u"\U0001F34F æ"_s, true},
        {u"a"_s + QChar(0xDC00) + u"b"_s, false},
        {QChar(0xD800) + u"a"_s, false},
        {u"end"_s + QChar(0xDBFF), false},
    };
    for (const auto& Case : Cases) {
        TInstantPtr<TTestFolder> Folder = InstantCreate<TTestFolder>();
        Folder->SetName(Case.Text);
        const QByteArray Data = Write(Folder.get(), TInstantStreamFormat::Binary);
        const TInstantPtr<TInstantObject> Object = Read(Data, TInstantStreamFormat::Binary);
        auto* Copy = InstantCast<TTestFolder>(Object.get());
        ASSERT_NE(Copy, nullptr);
        EXPECT_EQ(Copy->Name(), Case.Text) << Case.Text.size();
        const QByteArray Utf8 = Case.Text.toUtf8();
        // A lone surrogate has no valid UTF-8 form to look for, so those cases are checked by the
        // round trip alone.
        if (Case.Utf8) {
            const QByteArray Written = Varint(quint64(Utf8.size()) << 1) + Utf8;
            EXPECT_TRUE(Data.contains(Written)) << Case.Text.size();
        }
    }
}

// Hand-made streams that lie about sizes and nesting.
QByteArray Header()
{
    // The explicit size keeps the closing zero byte, the minor version.
    return QByteArray("QVOB\x01\x00", 6);
}

// Defines a symbol: its number, the doubled length and the text, so "Items" under number 2 gives
// 2, 10 and five letters. Later uses give the number alone. The length is a single byte, which
// limits Text to 63 bytes.
QByteArray Symbol(int Number, const QByteArray& Text)
{
    return QByteArray(1, char(Number)) + char(Text.size() * 2) + Text;
}

TEST(InstantBinaryStream, HostileCountsAndNestingAreRefused)
{
    // A folder whose Items claim 2^62 parts.
    QByteArray Huge = Header() + Symbol(1, "TTestFolder") + '\0' + Symbol(2, "Items") +
                      char(TInstantAttributeType::Parts) +
                      QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x3F", 9);
    // Eight bytes with seven set bits each and 0x3F with six make 62 set bits, a count of 2^62 -
    // 1, with no part behind it.
    EXPECT_THROW(Read(Huge, TInstantStreamFormat::Binary), EInstantStreamError);

    // Notes of notes: each item holds an item, far deeper than any model.
    QByteArray Deep = Header() + Symbol(1, "TTestFolder") + '\0' + Symbol(2, "Items") +
                      char(TInstantAttributeType::Parts) + '\x01';
    // Each round adds a part of class symbol 1 with an empty id, whose attribute symbol 2 again
    // holds one part.
    for (int I = 0; I < 1000; ++I)
        Deep += QByteArray("\x01\x00\x02", 3) + char(TInstantAttributeType::Parts) + '\x01';
    try {
        Read(Deep, TInstantStreamFormat::Binary);
        ADD_FAILURE();
    } catch (const EInstantStreamError& Error) {
        // The levels are never closed, so running out of data would raise the same exception type.
        // Checking the text proves that the depth limit stopped the read.
        EXPECT_TRUE(Error.Message().contains(u"nested too deeply"_s)) << Error.what();
    }

    // A part of the wrong class and an undefined symbol.
    QByteArray WrongPart = Header() + Symbol(1, "TTestItem") + '\0' + Symbol(2, "Note") +
                           char(TInstantAttributeType::Part) + '\x01' + '\x01' + '\0' + '\0' + '\0';
    EXPECT_THROW(Read(WrongPart, TInstantStreamFormat::Binary), EInstantStreamError);
    // Symbol 5 is used straight after the header, before any symbol has been defined.
    EXPECT_THROW(Read(Header() + '\x05', TInstantStreamFormat::Binary), EInstantStreamError);
}

TEST(InstantBinaryStream, LaterKindsWithALengthAreSkipped)
{
    QByteArray Data = Header() + Symbol(1, "TTestItem") + '\0' + Symbol(2, "Hologram") + char(40);
    // The unknown kind 40 is followed by a four-byte length, lowest byte first, here 3, and then
    // by its three bytes. Name comes after it to show that reading goes on at the right place.
    Data += QByteArray("\x03\x00\x00\x00xyz", 7);
    Data += Symbol(3, "Name") + char(TInstantAttributeType::String) + '\x04' + "ok" + '\0';
    TInstantPtr<TInstantObject> Object = Read(Data, TInstantStreamFormat::Binary);
    EXPECT_EQ(InstantCast<TTestItem>(Object.get())->Name(), u"ok"_s);
}

TEST(InstantXmlStream, IsReadableTextWithElementsPerAttribute)
{
    TInstantPtr<TTestItem> Item = InstantCreate<TTestItem>();
    Item->SetId(u"7"_s);
    Item->SetName(u"a\rb"_s);
    Item->SetPrice(2.5);
    Item->FLink.ReferenceObject(u"TTestItem"_s, u"8"_s);
    // Attributes left at their defaults, such as Active and Count, do not appear. The carriage
    // return is written as &#13; because a parser would turn a bare one into a line feed.
    EXPECT_EQ(QString::fromUtf8(Write(Item.get(), TInstantStreamFormat::Xml)),
              u"<TTestItem Id=\"7\"><Name>a&#13;b</Name><Price>2.5</Price>"
              "<Link Class=\"TTestItem\" Id=\"8\"/></TTestItem>"_s);
}

TEST(InstantXmlStream, ElementNamesCanLeaveAPrefixOut)
{
    TInstantPtr<TTestItem> Item = InstantCreate<TTestItem>();
    Item->SetName(u"x"_s);
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    TInstantXmlWriter Writer(&Buffer);
    // The first function maps a class to its element name for writing, the second an element to
    // its class for reading; the unused one stays empty. mid(5) drops "TTest", so TTestItem
    // becomes Item, and the reader below must add the same prefix back.
    Writer.SetElementNames({[](const QString& Class) -> QString { return Class.mid(5); }, {}});
    Writer.WriteObject(Item.get());
    EXPECT_TRUE(Buffer.data().startsWith("<Item>"));

    // Closing and opening again puts the position back to the start and keeps the bytes written.
    Buffer.close();
    Buffer.open(QIODevice::ReadOnly);
    TInstantXmlReader Reader(&Buffer);
    Reader.SetElementNames({{}, [](const QString& Element) -> QString {
                                return u"TTest"_s + Element;
                            }});
    EXPECT_EQ(InstantCast<TTestItem>(Reader.ReadObject().get())->Name(), u"x"_s);
}

TEST(InstantXmlStream, BadValuesAndMarkupAreStreamErrors)
{
    // The cases cover values that do not parse, a count beyond 32 bits, two parts or a wrong class
    // where one note belongs, an unknown class, an undefined entity, markup inside a text and an
    // empty document.
    const char* Cases[] = {
        "<TTestItem><Price>2,5</Price></TTestItem>",
        "<TTestItem><Active>yes</Active></TTestItem>",
        "<TTestItem><Count>99999999999</Count></TTestItem>",
        "<TTestItem><When>yesterday</When></TTestItem>",
        "<TTestItem><Name Encoding=\"Base64\">!!!</Name></TTestItem>",
        "<TTestItem><Note><TTestNote/><TTestNote/></Note></TTestItem>",
        "<TTestItem><Note><TTestItem/></Note></TTestItem>",
        "<TNoSuchClass/>",
        "<TTestItem><Name>&undefined;</Name></TTestItem>",
        "<TTestItem><Name><b>bold</b></Name></TTestItem>",
        "",
    };
    for (const char* Case : Cases)
        EXPECT_THROW(Read(Case, TInstantStreamFormat::Xml), EInstantStreamError) << Case;
}

} // namespace
