/*
 * Tests a dataset over a text file whose lines are records of different types, each with its own
 * column layout given by a scheme. Raw bytes are compared with what the dataset writes, and
 * handwritten bytes with what it reads, in ANSI, OEM and scrambled form. The usual order is to set
 * the scheme and options, open, append or edit, choose the record type, set fields, post and
 * close. Editing, navigation, memo text and the error messages build on the same fixture.
 */
#include "Common/Trenqo/TrenqoFlexFile.h"

#include "support/ErrorMessage.h"
#include <QTemporaryDir>
#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A line reads type;name;kind;position;length;decimals, with positions counted from 1. Amount thus
// fills columns 10 to 16 with two implied decimals, and type 10 needs two columns for its type.
const QStringList Scheme = {
    u"0;Record type;A;1;1;0"_s, u"0;Name;A;2;8;0"_s,         u"0;Amount;N;10;7;2"_s,
    u"0;When;D;17;8;0"_s,       u"0;Flag;L;25;1;0"_s,        u"1;Record type;A;1;1;0"_s,
    u"1;Text;A;2;5;0"_s,        u"10;Record type;A;1;2;0"_s, u"10;Code;A;3;2;0"_s,
};

// A header record "0" and a text record "1" as the flex file writes them, in ANSI.
const QByteArray PlainHeader = QByteArray::fromHex("30c672f8202020202020203132333435323032343031333154");
// The line break inside the text is stored as 01 02, since a real CR LF would end the record; a
// blank pads the text to its 5 columns.
const QByteArray PlainText = QByteArray::fromHex("316101026220");
// The same in code page 850 (Æ is 0x92, ø is 0x9B).
const QByteArray OemHeader = QByteArray::fromHex("3092729b202020202020203132333435323032343031333154");
// The same scrambled with the key "quirly", worked out by hand from the scrambler's steps; the
// blank at offset 10 would become a line feed and so stays a blank.
const QByteArray ScrambledHeader = QByteArray::fromHex("30702b2720994966bbae20312928f5a13247f35a944d333c16");
// The type digit is scrambled too: 31^3A=0B. In the header above, 30^3A would be 0A, a line feed,
// so its first byte stays 30.
const QByteArray ScrambledText = QByteArray::fromHex("0bd758dd6299");

class FlexFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FFile.Name = u"Flex"_s;
        FFile.FileName = FDir.filePath(u"records.dat"_s);
        FFile.SetSchemeList(Scheme);
    }

    // Writes one record of each layout. The record type has to be set right after Append, because
    // FieldByRecordName looks names up within the current type.
    void WriteSample()
    {
        FFile.CreateEmptyFile();
        FFile.Open();
        FFile.Append();
        FFile.SetCurrentRecordType(u"0"_s);
        FFile.FieldByRecordName(u"Name"_s).SetValue(u"Ærø"_s);
        FFile.FieldByRecordName(u"Amount"_s).SetValue(123.45);
        FFile.FieldByRecordName(u"When"_s).SetValue(QDate(2024, 1, 31));
        FFile.FieldByRecordName(u"Flag"_s).SetValue(true);
        FFile.Post();
        FFile.Append();
        FFile.SetCurrentRecordType(u"1"_s);
        FFile.FieldByRecordName(u"Text"_s).SetValue(u"a\r\nb"_s);
        FFile.Post();
        FFile.Close();
    }
    QByteArray Bytes() const
    {
        QFile File(FFile.FileName);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return File.readAll();
    }
    // The local QFile closes on return, so the bytes are on disk before the dataset opens the
    // file.
    void WriteBytes(const QByteArray& Bytes)
    {
        QFile File(FFile.FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Bytes);
    }
    // The three-line form every error of the dataset takes.
    QString Message(const QString& Text) const
    {
        return u"Flex: TTrenqoFlexFile\r\n"_s + Text + u"\r\n"_s + FFile.FileName;
    }
    // Reads through the same FFile, so the OEM setting or key used for writing also applies here.
    void ExpectSampleReadsBack()
    {
        FFile.Open();
        ASSERT_FALSE(FFile.Eof());
        EXPECT_EQ(FFile.CurrentRecordType(), u"0"_s);
        EXPECT_EQ(FFile.FieldByRecordName(u"Name"_s).AsString(), u"Ærø"_s);
        EXPECT_EQ(FFile.FieldByRecordName(u"Amount"_s).AsFloat(), 123.45);
        EXPECT_EQ(FFile.FieldByRecordName(u"When"_s).AsDate(), QDate(2024, 1, 31));
        EXPECT_TRUE(FFile.FieldByRecordName(u"Flag"_s).AsBoolean());
        EXPECT_TRUE(FFile.FieldByName(u"1.Text"_s).IsNull()); // a field of another record type
        FFile.Next();
        EXPECT_EQ(FFile.FieldByRecordName(u"Text"_s).AsString(), u"a\r\nb"_s);
        EXPECT_TRUE(FFile.FieldByName(u"0.Name"_s).IsNull());
        FFile.Next();
        EXPECT_TRUE(FFile.Eof());
        FFile.Close();
    }

    QTemporaryDir FDir;
    TTrenqoFlexFile FFile;
};

TEST_F(FlexFileTest, RecordsAreWrittenInTheirOwnLengthWithCrLf)
{
    WriteSample();
    EXPECT_EQ(Bytes(), PlainHeader + "\r\n" + PlainText + "\r\n");
    ExpectSampleReadsBack();
}

TEST_F(FlexFileTest, OemRecordsUseCodePage850)
{
    FFile.OEM = true;
    WriteSample();
    EXPECT_EQ(Bytes(), OemHeader + "\r\n" + PlainText + "\r\n");
    ExpectSampleReadsBack();
}

TEST_F(FlexFileTest, ScrambledRecordsStayLinesAndReadBack)
{
    FFile.EncryptionKey = u"quirly"_s;
    WriteSample();
    EXPECT_EQ(Bytes(), ScrambledHeader + "\r\n" + ScrambledText + "\r\n");
    // Two line ends give three parts, the last one empty; a line feed among the scrambled bytes
    // would give more.
    EXPECT_EQ(Bytes().split('\n').size(), 3);
    ExpectSampleReadsBack();
}

TEST_F(FlexFileTest, NumbersAreRightAlignedWithImpliedDecimals)
{
    struct TCase
    {
        const char* Columns; // the 7 columns of Amount
        QVariant Value;      // invalid: null
    };
    // The digits are read as hundredths: "0012345" is 123.45 and "    -50" is -0.5. Letters are
    // passed over, so "abc  12" is 0.12, while all blanks give null rather than zero.
    const TCase Cases[] = {{"0012345", 123.45}, {"-012345", -123.45}, {"   -050", -0.5}, {"    -50", -0.5},
                           {"      5", 0.05},   {"abc  12", 0.12},    {"       ", {}}};
    for (const TCase& C : Cases) {
        // The type and eight blanks for Name put Columns at column 10. The record stops after
        // Amount, so lines shorter than the scheme must be readable too.
        WriteBytes("0        " + QByteArray(C.Columns).leftJustified(7).left(7) + "\r\n");
        FFile.Open();
        EXPECT_EQ(FFile.FieldByName(u"0.Amount"_s).Value(), C.Value) << C.Columns;
        FFile.Close();
    }
    FFile.CreateEmptyFile();
    FFile.Open();
    FFile.Append();
    FFile.SetCurrentRecordType(u"0"_s);
    TTrenqoFlexField& Amount = FFile.FieldByName(u"0.Amount"_s);
    Amount.SetValue(-0.5);
    EXPECT_EQ(Amount.AsFloat(), -0.5);
    Amount.SetValue(0.125); // a true tie rounds to even
    EXPECT_EQ(Amount.AsFloat(), 0.12);
    // 100000.00 becomes 10000000, eight digits for seven columns. A number is refused rather than
    // cut, and the field keeps its 0.12.
    EXPECT_EQ(ErrorMessage([&] { Amount.SetValue(100000.0); }),
              Message(u"Value 10000000 does not fit in field 0.Amount of 7 characters"_s));
    EXPECT_EQ(Amount.AsFloat(), 0.12);
    FFile.FieldByName(u"0.Name"_s).SetValue(u"Meget lang tekst"_s); // text may be cut
    EXPECT_EQ(FFile.FieldByName(u"0.Name"_s).AsString(), u"Meget la"_s);
    FFile.Post();
    FFile.Close();
    // Name fills its 8 columns, 0.12 is right-aligned in 7, and the unset When and Flag leave 8 +
    // 1 blanks.
    EXPECT_EQ(Bytes(), "0Meget la     12" + QByteArray(9, ' ') + "\r\n");
}

TEST_F(FlexFileTest, NumbersBeyondAnyIntegerAreRefusedInWideFields)
{
    FFile.SetSchemeList({u"0;Record type;A;1;1;0"_s, u"0;Big;N;2;12;0"_s});
    FFile.CreateEmptyFile();
    FFile.Open();
    FFile.Append();
    FFile.SetCurrentRecordType(u"0"_s);
    TTrenqoFlexField& Big = FFile.FieldByName(u"0.Big"_s);
    Big.SetValue(42.0);
    // 1e19 is above the largest signed 64-bit integer, about 9.2e18, and NaN and infinity have no
    // integer value. Converting them would be undefined in C++, so they must be caught beforehand,
    // leaving the 42 untouched.
    for (const double Value : {1e19, std::nan(""), -HUGE_VAL}) {
        EXPECT_THROW(Big.SetValue(Value), ETrenqoFlexFileError) << Value;
        EXPECT_EQ(Big.AsFloat(), 42.0) << Value;
    }
    FFile.Cancel();
    FFile.Close();
}

TEST_F(FlexFileTest, NavigationOverRecordsOfDifferentLengths)
{
    WriteBytes("0First\r\n1aaaaa\r\n10xy\r\n0Last\r\n");
    FFile.Open();
    EXPECT_EQ(FFile.RecNo(), 1);
    EXPECT_TRUE(FFile.Bof());
    FFile.Prior(); // on the first record: beginning of file, no move
    EXPECT_TRUE(FFile.Bof());
    EXPECT_EQ(FFile.FieldByName(u"0.Name"_s).AsString(), u"First"_s);
    FFile.Next();
    FFile.Next();
    EXPECT_EQ(FFile.RecNo(), 3);
    // A record of type 10 reads as type 1: the fields of both types are readable.
    EXPECT_EQ(FFile.CurrentRecordType(), u"1"_s);
    // In "10xy" Code starts at column 3 and gives "xy", while Text of type 1 starts at column 2
    // and gives "0xy".
    EXPECT_EQ(FFile.FieldByName(u"10.Code"_s).AsString(), u"xy"_s);
    EXPECT_EQ(FFile.FieldByName(u"1.Text"_s).AsString(), u"0xy"_s);
    FFile.Prior();
    EXPECT_EQ(FFile.FieldByRecordName(u"Text"_s).AsString(), u"aaaaa"_s);
    FFile.Last();
    EXPECT_EQ(FFile.RecNo(), 4);
    EXPECT_EQ(FFile.FieldByRecordName(u"Name"_s).AsString(), u"Last"_s);
    FFile.Next();
    EXPECT_TRUE(FFile.Eof());
    // Running into the end leaves record 4 current, so three steps back pass 3 and 2 and end on 1.
    FFile.Prior();
    FFile.Prior();
    FFile.Prior();
    EXPECT_EQ(FFile.FieldByName(u"0.Name"_s).AsString(), u"First"_s);
    EXPECT_EQ(FFile.RecNo(), 1);
    // The division gives 1 although the file holds four records, so RecordCount must not bound a
    // loop; Eof does.
    EXPECT_EQ(FFile.RecordCount(), 31 / 27);
}

TEST_F(FlexFileTest, EditRewritesTheRecordInPlace)
{
    WriteSample();
    FFile.Open();
    FFile.Next();
    FFile.Edit();
    // "ny" is padded to the 5 columns of Text, which overwrites all of the old text and keeps the
    // record length, so nothing after it has to move.
    FFile.FieldByRecordName(u"Text"_s).SetValue(u"ny"_s);
    FFile.Post();
    FFile.Edit();
    // A type 0 record takes 25 bytes and a type 1 record 6, so a changed type could not be written
    // in place.
    FFile.SetCurrentRecordType(u"0"_s);
    EXPECT_EQ(ErrorMessage([&] { FFile.Post(); }),
              Message(u"The record type of a record cannot change from 1 to 0"_s));
    FFile.Cancel();
    FFile.Close();
    EXPECT_EQ(Bytes(), PlainHeader + "\r\n1ny   \r\n");
}

TEST_F(FlexFileTest, MemoTextSpansConsecutiveRecords)
{
    // The closing plus of each piece is not part of the text; it protects the blank in "Hej " from
    // being trimmed. The run ends at the first record of another type, which is then current. The
    // literal is split because \x01d would be read as one hex number.
    WriteBytes("0Head\r\n1Hej +\r\n1med\x02+\r\n1\x01"
               "dig+\r\n0Next\r\n");
    FFile.Open();
    FFile.Next();
    QString Text;
    FFile.ReadMemoText(u"Text"_s, Text);
    EXPECT_EQ(Text, u"Hej med\n\rdig"_s);
    EXPECT_EQ(FFile.FieldByRecordName(u"Name"_s).AsString(), u"Next"_s);
}

TEST_F(FlexFileTest, SchemesAndOpeningErrors)
{
    // No file exists yet, so these messages also show that the scheme is checked before the file
    // is opened. The setter called last decides whether the list or the data is used.
    FFile.SetSchemeList({});
    EXPECT_EQ(ErrorMessage([&] { FFile.Open(); }), Message(u"No items in SchemeList"_s));
    FFile.SetSchemeData({});
    EXPECT_EQ(ErrorMessage([&] { FFile.Open(); }), Message(u"No records in SchemeData"_s));
    // Field names are compared without regard to case, so "name" collides with "Name".
    FFile.SetSchemeList({u"0;Record type;A;1;1;0"_s, u"0;Name;A;2;3;0"_s, u"0;name;A;5;3;0"_s});
    EXPECT_EQ(ErrorMessage([&] { FFile.Open(); }), Message(u"Duplicate field name: 0.name"_s));
    FFile.SetSchemeList({u"0;Record type;A;1;x;0"_s});
    EXPECT_THROW(FFile.Open(), EConvertError);
    // A field before the record, one copying backwards and one beyond any record are refused
    // when the scheme is read, naming the field.
    for (const auto& [Line, Position, Length] :
         {std::tuple{u"0;Name;A;0;3;0"_s, 0, 3}, std::tuple{u"0;Name;A;-5;3;0"_s, -5, 3},
          std::tuple{u"0;Name;A;2;-2;0"_s, 2, -2}, std::tuple{u"0;Name;A;65535;2;0"_s, 65535, 2}}) {
        // Length 2 at column 65535 would end at 65536, one too far. These messages come without
        // the three-line form of the dataset.
        FFile.SetSchemeList({u"0;Record type;A;1;1;0"_s, Line});
        EXPECT_EQ(
            ErrorMessage([&] { FFile.Open(); }),
            u"Field 0.Name: position %1 with length %2 lies outside columns 1 to 65535"_s.arg(Position).arg(
                Length));
    }
    FFile.SetSchemeList(Scheme);
    EXPECT_EQ(ErrorMessage([&] { FFile.Open(); }), Message(u"Unable to open file"_s));
    FFile.FileName.clear();
    EXPECT_EQ(ErrorMessage([&] { FFile.Open(); }), Message(u"FileName missing"_s));
    EXPECT_FALSE(FFile.Active());
}

TEST_F(FlexFileTest, WritingNeedsAnEditStateAndAWritableFile)
{
    WriteSample();
    FFile.Open();
    EXPECT_EQ(ErrorMessage([&] { FFile.FieldByName(u"0.Name"_s).SetValue(u"x"_s); }),
              Message(u"Not in edit mode"_s));
    EXPECT_THROW(FFile.FieldByRecordName(u"Nothing"_s), ETrenqoFlexFileError);
    // FindRecordField reports an unknown name with null where FieldByRecordName throws, so its
    // result must be tested before use.
    EXPECT_EQ(FFile.FindRecordField(u"Nothing"_s), nullptr);
    TTrenqoFlexFile Second;
    Second.FileName = FFile.FileName;
    Second.SetSchemeList(Scheme);
    EXPECT_THROW(Second.Open(), ETrenqoFlexFileError); // another writer holds the file
    // A read-only dataset may share the file with the open writer, but cannot append.
    Second.ReadOnly = true;
    Second.Open();
    EXPECT_EQ(Second.FieldByName(u"0.Name"_s).AsString(), u"Ærø"_s);
    EXPECT_THROW(Second.Append(), ETrenqoFlexFileError);
}

TEST_F(FlexFileTest, SplitSchemeLinesAndMissingRecordTypeField)
{
    // The runs A, B, A give 2 + 1 + 2 = 5 fields, because each run of A takes both A lines. A.Name
    // therefore appears at index 0 and again at index 3.
    FFile.SetSchemeList({u"A;Name;A;1;3;0"_s, u"B;Code;A;4;2;0"_s, u"A;Extra;N;6;2;0"_s});
    WriteBytes("abc1234\r\n");
    FFile.Open();
    // Lines of one type split by another type make two schemes with all lines of that type.
    ASSERT_EQ(FFile.FieldCount(), 5);
    EXPECT_EQ(FFile.Field(3).FieldName(), u"A.Name"_s);
    EXPECT_EQ(FFile.Field(4).FieldNo(), 5);
    // No type here has a Record type field, so the current type is "0" and not the "a" the line
    // starts with.
    EXPECT_EQ(FFile.CurrentRecordType(), u"0"_s);
    std::vector<TTrenqoFlexField*> Fields;
    FFile.GetRecordTypeFields(u"a"_s, Fields);
    // The lowercase "a" matches type A, and both of its schemes contribute their two fields.
    EXPECT_EQ(Fields.size(), 4u);
    QString Text = u"stale"_s;
    FFile.GetRecordTypeText(Text);
    // Without a record type field the text is cleared, so a caller's old value does not survive.
    EXPECT_TRUE(Text.isEmpty());
}

} // namespace
