/*
 * The tests load a scheme file into a collection and check the fields it defines, the values read
 * from record lines and the lines written back. A scheme holds one current line, put there by
 * SetLine or NewRecord, and its record type decides in which layout FieldByName looks. The fields
 * read and write that same line, so it must be set first. Errors are exceptions, which
 * ErrorMessage turns into text, "no error" when nothing is thrown. Delimited numbers depend on the
 * default locale, which the fixture sets and puts back.
 */
#include "foundation/TextSchemes.h"
#include "foundation/DelimitedFiles.h"
#include "foundation/FixedFiles.h"
#include "foundation/TextSchemeFields.h"

#include "support/ErrorMessage.h"
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A name after the semicolon, as in Derived, is the base scheme. [Discount.1] is the layout for
// record type 1, while [Semi] becomes a layout with an empty type. The malformed lines are
// deliberate, and the expected field counts depend on them. When and Short in [Semi] both read
// value 5, in different date forms.
const char* const SchemeFileText = R"(; price and discount files
junk before the first section=1
[Schemes]
Discount=Fixed
Derived = Fixed;Discount
Semi=Delimited
Plain=DelimitedUnquoted

[Discount.1]
Record type=String(1,1)
Number=Integer(2,6)
Price=Float(8,10,2)
Date=Date(18,8,"yyyymmdd")
Odd=string(1,1)
Short=Integer(5 ,3)
Name=String(26,10)
no equals sign here

[Discount.2]
Record type=String(1,1)
Count=Integer (2,3)
Bare=String

[Derived.1]
Extra=String(36,4)
Number=Integer(40,2)

[Semi]
Type=String
Name=String
Amount=Float
Amount=Integer
When=Date(5,0,"dd-mm-yyyy")
Short=Date(5,0,"ddmmyy")

[Plain]
Type=String
Value=String
)";

// Loads the scheme file above under a Danish locale (decimal comma, thousands point).
class TextSchemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        LoadTextSchemes(FSchemes, WriteFile(SchemeFileText));
    }
    // The default locale is process-wide, so without this later tests would inherit the Danish
    // number format.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Returns the path of a new file, numbered so that a test can write several. The file is
    // closed when File goes out of scope, before the caller opens the path.
    QString WriteFile(const QByteArray& Text)
    {
        const QString Name = FDir.filePath(u"Quorva%1.sch"_s.arg(++FFiles));
        QFile File(Name);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Text);
        return Name;
    }
    TTextScheme& Scheme(const QString& Name)
    {
        TTextScheme* Found = FSchemes.FindScheme(Name);
        EXPECT_NE(Found, nullptr) << Name.toStdString();
        return *Found;
    }
    // Runs the whole read path. The line goes in before the field is asked for, because its record
    // type picks the layout: a Discount line starting with 9 fails whatever the field name.
    QVariant Value(const QString& SchemeName, const QString& Line, const QString& Field)
    {
        TTextScheme& S = Scheme(SchemeName);
        S.SetLine(Line);
        return S.FieldByName(Field).GetValue();
    }

    QTemporaryDir FDir;
    int FFiles = 0;
    TTextSchemeCollection FSchemes;
};

TEST_F(TextSchemeTest, SchemesAreCreatedInFileOrderWithTheirClasses)
{
    ASSERT_EQ(FSchemes.Count(), 4);
    EXPECT_EQ(FSchemes.Item(1).Name(), u"Derived"_s);
    EXPECT_NE(dynamic_cast<TFixedScheme*>(&Scheme(u"Derived"_s)), nullptr);
    EXPECT_NE(dynamic_cast<TDelimitedUnquotedScheme*>(&Scheme(u"Plain"_s)), nullptr);
    EXPECT_FALSE(dynamic_cast<TDelimitedScheme&>(Scheme(u"Plain"_s)).Quoted());
    EXPECT_TRUE(dynamic_cast<TDelimitedScheme&>(Scheme(u"Semi"_s)).Quoted());
    EXPECT_EQ(FSchemes.FindScheme(u"discount"_s), nullptr);
}

TEST_F(TextSchemeTest, FieldDefinitionsGivePositionsLengthsAndDecimals)
{
    struct TCase
    {
        const char16_t* Scheme;
        const char16_t* RecordType;
        const char16_t* Field;
        // In a fixed scheme Position is a column counted from 1, in a delimited one the number of
        // the value. Length is 0 where the definition gives none, and for Short, whose parameters
        // end at the blank in "5 ,3".
        int Position, Length;
    };
    // Unknown type words (another case, a blank before the parenthesis, no "=") make no field
    // and take no position; a blank before a comma ends the parameters.
    const TCase Cases[] = {
        {u"Discount", u"1", u"Price", 8, 10}, {u"Discount", u"1", u"Date", 18, 8},
        {u"Discount", u"1", u"Short", 5, 0},  {u"Discount", u"1", u"Name", 26, 10},
        {u"Discount", u"2", u"Bare", 2, 0},   {u"Semi", u"", u"Amount", 3, 0},
        {u"Semi", u"", u"When", 5, 0},        {u"Derived", u"1", u"Extra", 36, 4},
    };
    for (const TCase& C : Cases) {
        TTextSchemeLayout* Layout =
            Scheme(QStringView(C.Scheme).toString()).Layouts().Find(QStringView(C.RecordType).toString());
        ASSERT_NE(Layout, nullptr);
        const TTextSchemeField& Field = Layout->FieldByName(QStringView(C.Field).toString());
        EXPECT_EQ(Field.Position(), C.Position) << QStringView(C.Field).toString().toStdString();
        EXPECT_EQ(Field.Length(), C.Length) << QStringView(C.Field).toString().toStdString();
    }
    const TTextSchemeLayout& Discount1 = *Scheme(u"Discount"_s).Layouts().Find(u"1"_s);
    EXPECT_EQ(Discount1.FieldCount(), 6);
    EXPECT_FALSE(Discount1.HasField(u"Odd"_s));
    EXPECT_EQ(dynamic_cast<const TTextSchemeFloatField&>(Discount1.FieldByName(u"Price"_s)).Decimals(), 2);
    EXPECT_EQ(dynamic_cast<const TTextSchemeDateField&>(Discount1.FieldByName(u"Date"_s)).DateFormat(),
              u"yyyymmdd"_s);
    // The sum is 35, also the last column of Name (26 + 10 - 1). Short has length 0 and adds
    // nothing.
    EXPECT_EQ(Discount1.RecordLength(), 1 + 6 + 10 + 8 + 10);
    EXPECT_EQ(Scheme(u"Discount"_s).Layouts().Find(u"2"_s)->FieldCount(), 2);
}

// The second Amount line says Integer but gives a Float field, like the first. It still takes a
// position of its own, 4, so a line can carry two amounts.
TEST_F(TextSchemeTest, RepeatedKeyGivesTwoFieldsWithTheFirstDefinition)
{
    const TTextSchemeLayout& Layout = Scheme(u"Semi"_s).Layouts().Item(0);
    ASSERT_EQ(Layout.FieldCount(), 6);
    EXPECT_NE(dynamic_cast<const TTextSchemeFloatField*>(&Layout.Field(2)), nullptr);
    EXPECT_NE(dynamic_cast<const TTextSchemeFloatField*>(&Layout.Field(3)), nullptr);
    EXPECT_EQ(Layout.Field(3).Position(), 4);
}

// The six fields of Discount.1 come first and the two of Derived.1 follow, which gives eight.
// Layout 2 has no section in Derived and comes from the base. The second Number is reached by its
// index, 7.
TEST_F(TextSchemeTest, DerivedSchemeAppendsToTheBaseLayouts)
{
    TTextScheme& Derived = Scheme(u"Derived"_s);
    ASSERT_EQ(Derived.Layouts().Count(), 2);
    const TTextSchemeLayout& Layout = *Derived.Layouts().Find(u"1"_s);
    EXPECT_EQ(Layout.FieldCount(), 8);
    EXPECT_EQ(Layout.FieldByName(u"Number"_s).Position(), 2); // the base's field wins
    EXPECT_EQ(Layout.Field(7).Position(), 40);
}

TEST_F(TextSchemeTest, LoadingStopsAtTheFirstErrorAndKeepsTheSchemesBeforeIt)
{
    TTextSchemeCollection Schemes;
    EXPECT_EQ(ErrorMessage([&] {
                  LoadTextSchemes(Schemes,
                                  WriteFile("[Schemes]\nA=Fixed\nB=Grid\nC=Fixed\n[A]\nX=String(1,1)\n"));
              }),
              u"Unknown scheme class: Grid"_s);
    ASSERT_EQ(Schemes.Count(), 1);
    EXPECT_EQ(Schemes.Item(0).Name(), u"A"_s);
    // The section name is found in lower case too, and a line without an equals sign counts as a
    // scheme with an empty class name.
    EXPECT_EQ(ErrorMessage([&] { LoadTextSchemes(Schemes, WriteFile("[schemes]\nno equals\n")); }),
              u"Unknown scheme class: "_s);
    TTextSchemeCollection None;
    LoadTextSchemes(None, FDir.filePath(u"missing.sch"_s));
    EXPECT_EQ(None.Count(), 0);
}

TEST_F(TextSchemeTest, ColumnsOutsideTheLineAreRefusedNamingTheField)
{
    struct TCase
    {
        const char* Definition;
        const char16_t* Message;
    };
    // The last column, position + length - 1, may be at most 65535: (65535,1) ends there and
    // passes, (65535,2) ends at 65536 and fails. The position must be in range even when the
    // length is 0. 2147483647 is the largest 32-bit int, so adding the length in that type would
    // overflow.
    const TCase Cases[] = {
        {"String(0,4)", u"Field Name: position 0 with length 4 lies outside columns 1 to 65535"},
        {"String(2147483647,1)",
         u"Field Name: position 2147483647 with length 1 lies outside columns 1 to 65535"},
        {"String(65535,2)", u"Field Name: position 65535 with length 2 lies outside columns 1 to 65535"},
        {"String(65536)", u"Field Name: position 65536 with length 0 lies outside columns 1 to 65535"},
        {"String(65535,1)", u"no error"},
        {"String(3,0)", u"no error"},
    };
    for (const TCase& C : Cases) {
        TTextSchemeCollection Schemes;
        const QString Message = ErrorMessage([&] {
            // A comes before the tested B to show that a refusal leaves it in place: the count is
            // then 1, against 2 when B loads.
            LoadTextSchemes(Schemes, WriteFile(QByteArray("[Schemes]\nA=Fixed\nB=Fixed\n[A]\nX=String(1,1)\n"
                                                          "[B]\nName=") +
                                               C.Definition + "\n"));
        });
        EXPECT_EQ(Message, QStringView(C.Message).toString()) << C.Definition;
        EXPECT_EQ(Schemes.Count(), Message == u"no error"_s ? 2 : 1) << C.Definition;
    }
}

TEST_F(TextSchemeTest, FixedFieldsReadTheirColumns)
{
    // The name starts in column 26 and has 11 characters, so its last blank lies beyond the field
    // and the one in column 35 is trimmed. Price has two implied decimals: 0000001250 is 1250 /
    // 100 = 12.5.
    const QString Line = u"1"_s + u"012345"_s + u"0000001250"_s + u"20240131"_s + u"Ærø kabel  "_s;
    struct TCase
    {
        const char16_t* Field;
        QVariant Expected;
    };
    const TCase Cases[] = {
        {u"Record type", u"1"_s},      {u"Number", 12345}, {u"Price", 12.5},
        {u"Date", QDate(2024, 1, 31)}, {u"Short", 0},      {u"Name", u"Ærø kabel"_s},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Value(u"Discount"_s, Line, QStringView(C.Field).toString()), C.Expected)
            << QStringView(C.Field).toString().toStdString();
    // Empty columns and columns beyond the end of the line read as 0.
    for (const char16_t* Field : {u"Number", u"Price", u"Date"})
        EXPECT_EQ(Value(u"Discount"_s, u"1      "_s, QStringView(Field).toString()), QVariant(0));
    EXPECT_EQ(Value(u"Discount"_s, u"1-00005-000001250"_s, u"Price"_s), -12.5);
    // Ten nines exceed a 32-bit integer, so the digits need a wider type before the division by
    // 100.
    EXPECT_EQ(Value(u"Discount"_s, u"1      9999999999"_s, u"Price"_s), 99999999.99);
}

TEST_F(TextSchemeTest, FieldErrorsNameTheField)
{
    EXPECT_EQ(ErrorMessage([&] { Value(u"Discount"_s, u"1012a45"_s, u"Number"_s); }),
              u"Error in field Number: Not an integer value: 012a45"_s);
    EXPECT_EQ(ErrorMessage([&] {
                  Value(u"Discount"_s, u"1"_s + u"012345"_s + u"0000001250"_s + u"20241331"_s, u"Date"_s);
              }),
              u"Error in field Date: '2024-13-31' is not a valid date"_s);
    EXPECT_EQ(ErrorMessage([&] { Value(u"Discount"_s, u"9"_s, u"Number"_s); }),
              u"No layout defined for record type \"9\" in scheme \"Discount\""_s);
    EXPECT_EQ(ErrorMessage([&] { Value(u"Discount"_s, u"1"_s, u"Nothing"_s); }),
              u"Field not found: Nothing"_s);
    // Only the first of the six columns is there, but it holds something, so the field is not
    // treated as empty.
    EXPECT_THROW(Value(u"Discount"_s, u"1x"_s, u"Number"_s), ETextSchemeFieldError);
}

TEST_F(TextSchemeTest, WritingRecordsFillsTheColumnsExactly)
{
    TTextScheme& S = Scheme(u"Discount"_s);
    S.NewRecord(u"1"_s);
    EXPECT_EQ(S.Line(), u"1"_s + QString(34, QLatin1Char(' ')));
    S.FieldByName(u"Number"_s).SetValue(-5);
    S.FieldByName(u"Price"_s).SetValue(0.125); // a true tie rounds to even: 12
    S.FieldByName(u"Date"_s).SetValue(QDate(2024, 1, 31));
    // Carriage return and line feed become one blank each, and the text is then cut to 10
    // characters, whereas a number that is too long raises.
    S.FieldByName(u"Name"_s).SetValue(u"To\r\nlinjer og mere"_s);
    EXPECT_EQ(S.Line(), u"1-00005000000001220240131To  linjer"_s);
    // A date of 0 writes eight blanks, the counterpart of blank columns that read as 0.
    S.FieldByName(u"Date"_s).SetValue(0);
    S.FieldByName(u"Price"_s).SetValue(-0.5);
    EXPECT_EQ(S.Line(), u"1-00005-000000050        To  linjer"_s);
    EXPECT_EQ(ErrorMessage([&] { S.NewRecord(u"7"_s); }), u"Unsupported record type: 7"_s);
}

TEST_F(TextSchemeTest, ValuesThatDoNotFitRaiseInsteadOfBeingCut)
{
    TTextScheme& S = Scheme(u"Discount"_s);
    S.NewRecord(u"1"_s);
    const QString Before = S.Line();
    EXPECT_EQ(ErrorMessage([&] { S.FieldByName(u"Number"_s).SetValue(1000000); }),
              u"Error in field Number: Value 1000000 does not fit in 6 characters"_s);
    // The sign needs a column too: -100000 has six digits but takes seven characters.
    EXPECT_EQ(ErrorMessage([&] { S.FieldByName(u"Number"_s).SetValue(-100000); }),
              u"Error in field Number: Value -100000 does not fit in 6 characters"_s);
    EXPECT_EQ(ErrorMessage([&] { S.FieldByName(u"Price"_s).SetValue(100000000.0); }),
              u"Error in field Price: Value 10000000000 does not fit in 10 characters"_s);
    EXPECT_EQ(S.Line(), Before);
    S.FieldByName(u"Number"_s).SetValue(999999);
    EXPECT_EQ(S.FieldByName(u"Number"_s).GetValue(), 999999);
}

TEST_F(TextSchemeTest, DelimitedLinesSplitAtSemicolonsOutsideZeroBytes)
{
    auto& Semi = dynamic_cast<TDelimitedScheme&>(Scheme(u"Semi"_s));
    // Values are trimmed, and a semicolon at the end closes the last value without opening
    // another, so four semicolons give four values. Blanks after the last semicolon do count as a
    // value, an empty one.
    Semi.SetLine(u"A; b ;;c;"_s);
    EXPECT_EQ(Semi.Values(), QStringList({u"A"_s, u"b"_s, QString(), u"c"_s}));
    Semi.SetLine(u";;;"_s);
    EXPECT_EQ(Semi.Values(), QStringList({QString(), QString(), QString()}));
    Semi.SetLine(u"A;   "_s);
    EXPECT_EQ(Semi.Values(), QStringList({u"A"_s, QString()}));
    // Between two zero characters a semicolon or a quote is plain text, and the zeros are left out
    // of the value.
    const QString Zeroed = u"A;"_s + QChar(0) + u"x;\"y"_s + QChar(0) + u";z"_s;
    Semi.SetLine(Zeroed);
    EXPECT_EQ(Semi.Values(), QStringList({u"A"_s, u"x;\"y"_s, u"z"_s}));
    auto& Plain = dynamic_cast<TDelimitedScheme&>(Scheme(u"Plain"_s));
    const QString Inner = u"x"_s + QChar(0) + u"y"_s;
    Plain.SetLine(u"A;"_s + Inner + u";z"_s);
    EXPECT_EQ(Plain.Values(), QStringList({u"A"_s, Inner, u"z"_s}));
    // A record type without a layout of its own reads through the first layout.
    EXPECT_EQ(Plain.FieldByName(u"Value"_s).GetValue(), QVariant(Inner));
}

TEST_F(TextSchemeTest, DelimitedNumbersAndDatesFollowTheUserFormatStrictly)
{
    struct TCase
    {
        const char16_t* Amount;
        QVariant Expected; // invalid: an error
    };
    // Points may stand only between groups of three digits, so 1.23,4 and 1.2345 fail, and 12.5
    // fails because the decimal sign is a comma.
    const TCase Danish[] = {{u"1.234,5", 1234.5},
                            {u"12,5", 12.5},
                            {u"-1.234.567", -1234567.0},
                            {u"", 0},
                            {u"12.5", {}},
                            {u"1.23,4", {}},
                            {u"1.2345", {}},
                            {u"12,5,0", {}},
                            {u"abc", {}}};
    for (const TCase& C : Danish) {
        // With an empty amount the line has only two values, and the missing third one reads as 0.
        const QString Line = u"A;x;"_s + QStringView(C.Amount).toString();
        if (C.Expected.isValid())
            EXPECT_EQ(Value(u"Semi"_s, Line, u"Amount"_s), C.Expected) << Line.toStdString();
        else
            EXPECT_EQ(ErrorMessage([&] { Value(u"Semi"_s, Line, u"Amount"_s); }),
                      u"Error in field Amount: Not a float value: "_s + QStringView(C.Amount).toString());
    }
    // The scheme is already loaded, so this shows that the number format is taken from the locale
    // when a value is read.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Value(u"Semi"_s, u"A;x;1,234.5"_s, u"Amount"_s), 1234.5);
    EXPECT_THROW(Value(u"Semi"_s, u"A;x;12,5"_s, u"Amount"_s), ETextSchemeFieldError);
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    // The date separator is the Danish Windows "-", not the "." of Qt's Danish locale.
    EXPECT_EQ(Value(u"Semi"_s, u"A;x;1;2;31-01-2024"_s, u"When"_s), QDate(2024, 1, 31));
    // Value 5 again, now without separators and with the year 24 taken as 2024.
    EXPECT_EQ(Value(u"Semi"_s, u"A;x;1;2;310124"_s, u"Short"_s), QDate(2024, 1, 31));
}

} // namespace
