/*
 * Checks how delimited text becomes mapped columns, and how mapped columns become article updates
 * or folders. A profile guesses a field for each column from the look of its values, a preview
 * holds the split cells, and a reader hands out values by field name from the preview or straight
 * from a file. Importers turn those values into objects, reading prices and quantities by separate
 * number rules. The remaining tests recognise columns by their headers and apply a list of columns
 * to a grid and a profile. Tests that change the default locale set it back to the C locale at
 * their end, since it is shared by the whole program.
 */
#include "Common/Model/data/ModelClasses.h"
#include "exchange/import/FolderRowsImport.h"
#include "exchange/import/ImportColumns.h"
#include "exchange/import/SubjectLocalImport.h"
#include "exchange/import/TabularPreview.h"
#include "exchange/import/TabularProfile.h"
#include "exchange/import/TabularReaders.h"
#include "foundation/ShellUtils.h"
#include "support/ErrorMessage.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The field name each input column (1, 2, ...) is mapped to, "-" for none.
QStringList MappedFields(const TTabularProfile& Profile, int Columns)
{
    QStringList Result;
    for (int Column = 1; Column <= Columns; ++Column) {
        const TTabularMapping* Mapping = Profile.Mappings().FindByColumn(Column);
        Result << (Mapping ? Mapping->FieldName : u"-"_s);
    }
    return Result;
}

// Column kinds are told apart by the content and length of the cells. The order of the profile's
// columns matters too, as the first one that accepts the values wins. A column mixing decimals
// with whole numbers, such as 12,50 and 3, fits none, and neither does a date.
TEST(TabularProfile, ColumnsAreChosenByWhatTheirValuesLookLike)
{
    TSubjectLocalTabularProfile Profile;
    struct TCase
    {
        QStringList Cells;
        QString Field; // empty: no column accepts it
    };
    const TCase Cases[] = {
        {{u"Kabel 3x1,5"_s, u"Stikkontakt"_s}, u"Number"_s}, // the first text column that fits
        {{u"12345"_s, u"67890"_s}, QString()},               // digits alone are never text
        {{u"ABC"_s, u"Stikkontakt"_s}, u"Number"_s}, // too short for a text, long enough for a number
        {{u"stk"_s, u"m"_s}, u"SupplierId"_s},       // "m" is shorter than a unit's minimum
        {{u"stk"_s, u"rl"_s}, u"Unit"_s},
        {{u"12,50"_s, u"3.5"_s}, u"Price"_s},
        {{u"12,50"_s, u"3"_s}, QString()},
        {{u"Kabel"_s, QString()}, u"SupplierId"_s}, // an empty cell fails every minimum length
        {{u"2026-12-16"_s}, QString()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Cells.join(u'|').toStdString());
        const TTabularColumn* Column =
            Profile.FindColumnFor(TColumnAnalytics::Of(Case.Cells, int(Case.Cells.size())));
        EXPECT_EQ(Column ? Column->FieldName : QString(), Case.Field);
    }
    // Three cells with 7 characters in total, but four rows of input: 7 / 4 is cut to 1, where
    // dividing by the three cells would give 2.
    const TColumnAnalytics A = TColumnAnalytics::Of({u"ab"_s, u"abcd"_s, u"1"_s}, 4);
    EXPECT_EQ(A.MaxLength, 4);
    EXPECT_EQ(A.MinLength, 1);
    EXPECT_EQ(A.AverageLength, 1) << "the total divided by every row of the input";
    // No rows at all must not lead to a division by zero.
    EXPECT_EQ(TColumnAnalytics::Of({}, 0).AverageLength, 0);
}

TEST(TabularProfile, APreviewKeepsEachFieldsInputColumnAndTheLeftmostDuplicate)
{
    TSubjectLocalTabularProfile Profile;
    TTabularPreview Preview;
    // Watches the model through every load, mapping and removal below and aborts on an
    // inconsistent signal or index. Declared after the preview, so it is destroyed before it.
    QAbstractItemModelTester Tester(&Preview, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString Long = QString(300, u'x') + u" lang tekst"_s;
    // Five input columns and four lines. The second column holds nothing but blanks and the second
    // line nothing but separators, so both are dropped.
    Profile.LoadPreview(Preview,
                        {u"ABC-1; ;Kabel 3x1,5;Rabat A;12,50"_s, u";;;;"_s,
                         u"ABC-2;;\"Stik; hvid\";Rabat B;3.5"_s, u"ABC-3;;"_s + Long + u";Rabat C;1,00"_s},
                        u';');
    ASSERT_EQ(Preview.RecordCount(), 3) << "the empty row is gone";
    ASSERT_EQ(Preview.FieldCount(), 4) << "the empty column is gone";
    // Fields count from 0 and input columns from 1. With input column 2 gone, field 1 is input
    // column 3.
    EXPECT_EQ(Preview.InputColumn(1), 3);
    // Section 0 is the record number, so section 2 is field 1. Its caption follows the position
    // among the kept fields, not the input column.
    EXPECT_EQ(Preview.headerData(2, Qt::Horizontal).toString(), u"Field2"_s);
    // Records are numbered after empty lines are dropped: ABC-2 stands on the third line but is
    // record 2.
    EXPECT_EQ(Preview.data(Preview.index(1, 0)).toInt(), 2);
    EXPECT_EQ(Preview.data(Preview.index(1, 2)).toString(), u"Stik; hvid"_s);
    EXPECT_EQ(Preview.Value(2, 1), Long) << "cells are kept whole";
    // Columns 1, 3 and 4 all look like numbers of text: the leftmost keeps the target field.
    EXPECT_EQ(MappedFields(Profile, 5), QStringList({u"Number"_s, u"-"_s, u"-"_s, u"-"_s, u"Price"_s}));
    // The price stands in input column 5, which is field 3 of the preview.
    EXPECT_EQ(Profile.FieldOfColumnName(Preview, u"Price"_s), 3);
    EXPECT_EQ(Profile.ColumnOfField(Preview, 0)->Caption, u"Nummer"_s);
    EXPECT_EQ(Profile.ColumnOfField(Preview, 1), nullptr);

    // MapField takes the preview's field index, while the mapping is stored by input column:
    // fields 1 and 2 become columns 3 and 4. Mapped by hand, two columns may share a field.
    Profile.MapField(Preview, 1, Profile.Columns().FindByFieldName(u"Text"_s));
    Profile.MapField(Preview, 2, Profile.Columns().FindByFieldName(u"Text"_s));
    EXPECT_EQ(MappedFields(Profile, 5),
              QStringList({u"Number"_s, u"-"_s, u"Text"_s, u"Text"_s, u"Price"_s}));
    // With the join flag the values of columns sharing a field are put together with a blank
    // between them; without it, as in the second reader, the leftmost column alone counts.
    TTabularDataSetReader Joined(Profile, TTabularReader::JoinMappedColumns, Preview);
    Joined.First();
    EXPECT_EQ(Joined.GetValue(u"Text"_s), u"Kabel 3x1,5 Rabat A"_s);
    TTabularDataSetReader First(Profile, 0, Preview);
    First.First();
    EXPECT_EQ(First.GetValue(u"Text"_s), u"Kabel 3x1,5"_s);

    EXPECT_TRUE(Preview.removeRows(0, 1));
    EXPECT_EQ(Preview.data(Preview.index(0, 0)).toInt(), 2) << "a record keeps its number";

    // Loading no lines empties the preview and also drops the mappings made by hand above.
    Profile.LoadPreview(Preview, {}, u';');
    EXPECT_EQ(Preview.columnCount(), 1) << "only the record number";
    EXPECT_EQ(Profile.Mappings().Count(), 0);
}

TEST(TabularProfile, RaggedAndBrokenLinesLoadWithoutHarm)
{
    TFolderTabularProfile Profile;
    TTabularPreview Preview;
    // The last line has its only text in column 8. Columns 6 and 7 are empty in all the lines and
    // fall away, which leaves 6 fields.
    Profile.LoadPreview(Preview, {u"\"lone quote"_s, u"a\tb\tc\td\te"_s, u"x"_s, u"\t\t\t\t\t\t\tlate"_s},
                        u'\t');
    EXPECT_EQ(Preview.RecordCount(), 4);
    EXPECT_EQ(Preview.FieldCount(), 6);
    // The line "x" has a single cell; cells a short line lacks read as empty.
    EXPECT_EQ(Preview.Value(2, 3), QString());
    TTabularDataSetReader Reader(Profile, TTabularReader::JoinMappedColumns, Preview);
    // Nothing is compared here: the loop only has to reach the end over lines of different length.
    for (Reader.First(); !Reader.Eof(); Reader.Next())
        Reader.GetValue(u"Text"_s);
}

// Gives file tests a folder of their own. Every Write replaces the same rows.csv, so a test works
// with one input file at a time.
class TabularFile : public ::testing::Test
{
protected:
    QString Write(const QByteArray& Bytes)
    {
        QFile File(FFolder.filePath(u"rows.csv"_s));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        // The bytes are flushed when the local QFile is destroyed on return, before a reader opens
        // the name.
        File.write(Bytes);
        return File.fileName();
    }
    // Tests compare this count before and after, which relies on nothing else adding or removing
    // files there meanwhile.
    static int TempFiles() { return int(QDir(GetTempFolder()).entryList(QDir::Files).size()); }

    QTemporaryDir FFolder;
};

TEST_F(TabularFile, TheFileReaderJoinsWithNothingAndCountsTheHeaderLine)
{
    TSubjectLocalTabularProfile Profile;
    Profile.Mappings().AddMapping(1, u"Number"_s);
    Profile.Mappings().AddMapping(3, u"Number"_s);
    // The file has three columns at most, so column 9 shows that a mapping beyond the line gives
    // an empty text.
    Profile.Mappings().AddMapping(9, u"Text"_s);
    const int Before = TempFiles();
    {
        // The text begins with a UTF-8 byte order mark, which makes the reader work on a converted
        // copy. The reader lives in a block of its own so that its destructor has run before the
        // files are counted again.
        TTabularCsvFileReader Reader(Profile, TTabularReader::JoinMappedColumns,
                                     Write("\xEF\xBB\xBFNr;Tekst;Del\r\nA;\xC3\xA6;1\r\nB;x\r\n"), u';',
                                     true);
        EXPECT_EQ(TempFiles(), Before + 1) << "the ANSI copy";
        // The header is counted as a record, yet the loop below starts behind it and sees two
        // rows.
        EXPECT_EQ(Reader.RecordCount(), 3);
        QStringList Numbers;
        for (Reader.First(); !Reader.Eof(); Reader.Next())
            Numbers << Reader.GetValue(u"Number"_s) + u'/' + Reader.GetValue(u"Text"_s);
        // Columns 1 and 3 join to "A1" without a blank, unlike the reader over a preview. The
        // second row has no third column and gives just "B".
        EXPECT_EQ(Numbers, QStringList({u"A1/"_s, u"B/"_s}));
    }
    EXPECT_EQ(TempFiles(), Before) << "the copy goes with the reader";
    // C3 opens a two-byte UTF-8 character, but 28 cannot continue one, so the conversion has to
    // fail.
    const QString Broken = Write("\xEF\xBB\xBFNr\r\n\xC3\x28\r\n");
    EXPECT_NE(ErrorMessage([&] { TTabularCsvFileReader(Profile, 0, Broken, u';', false); }), u"no error"_s);
    // The constructor threw, so no destructor of the reader ran; the copy must be removed all the
    // same.
    EXPECT_EQ(TempFiles(), Before) << "also on error";
}

// A quoted value may hold a line break, as spreadsheets write it, and a lone Ctrl-Z that ends
// the file is no record: the reader and the wizard's preview read the same records.
TEST_F(TabularFile, RecordsMayHoldLineBreaks)
{
    TSubjectLocalTabularProfile Profile;
    Profile.Mappings().AddMapping(1, u"Number"_s);
    Profile.Mappings().AddMapping(2, u"Text"_s);
    const QString Name = Write("Nr;Tekst\r\nA;\"To\r\nlinjer\"\r\nB;x\r\n\x1A");
    TTabularCsvFileReader Reader(Profile, 0, Name, u';', true);
    // Header, A and B: neither the break inside the quotes nor the Ctrl-Z adds a record.
    EXPECT_EQ(Reader.RecordCount(), 3);
    QStringList Rows;
    for (Reader.First(); !Reader.Eof(); Reader.Next())
        Rows << Reader.GetValue(u"Number"_s) + u'/' + Reader.GetValue(u"Text"_s);
    EXPECT_EQ(Rows, QStringList({u"A/To\r\nlinjer"_s, u"B/x"_s}));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // These are raw records, with their quotes still on, because splitting into cells comes later.
    // The header is among them.
    EXPECT_EQ(ReadDelimitedRecords(File, u';', 10),
              QStringList({u"Nr;Tekst"_s, u"A;\"To\r\nlinjer\""_s, u"B;x"_s}));
}

TEST_F(TabularFile, TheIteratorMakesOneObjectPerRow)
{
    TSubjectLocalTabularProfile Profile;
    // Maps input columns 1 to 6 to the profile's items of the same index; item 0 is left out.
    for (int Column = 1; Column <= 6; ++Column)
        Profile.Mappings().AddMapping(Column, Profile.Columns().Items(Column).FieldName);
    const QDateTime Time(QDate(2026, 12, 16), QTime(14, 0));
    TSubjectLocalImporter Importer(Profile, Time);
    // The blanks around the supplier and the discount code must be trimmed, or the supplier would
    // not be found by its number.
    TTabularCsvFileReader Reader(
        Profile, 0, Write("N1;Tekst 1;stk;1.234,50; 1100017 ;A \r\nN2;T2;m;12.5;;\r\n"), u';', false);
    auto Iterator = Importer.CreateIterator(Reader);
    // The iterator stands before the first row until Reset and MoveNext have been called, in that
    // order.
    EXPECT_EQ(Iterator.Position(), -1);
    Iterator.Reset();
    std::vector<std::unique_ptr<TSubjectUpdate>> Updates;
    while (Iterator.MoveNext())
        Updates.push_back(Iterator.Current());
    EXPECT_EQ(Iterator.Count(), 2);
    ASSERT_EQ(Updates.size(), 2u);
    EXPECT_EQ(Updates[0]->Text, u"Tekst 1"_s);
    EXPECT_EQ(Updates[0]->Price, 1234.5);
    EXPECT_EQ(Updates[0]->SupplierId, u"1100017"_s);
    EXPECT_EQ(Updates[0]->DiscountCode, u"A"_s);
    EXPECT_EQ(Updates[0]->UpdateTime, Time);
    EXPECT_EQ(Updates[1]->Price, 12.5);
}

// Points are thousands separators where they group in threes; a text without a comma whose
// points group nothing has the point as decimal separator. Prices read the same under any
// locale; quantities read the locale's separators otherwise.
TEST(LocalArticles, APointIsThousandsOnlyWhereItGroupsInThrees)
{
    struct TCase
    {
        QString Text;
        double Price;
        double DanishQuantity;
    };
    // A leading zero keeps 0.125 a decimal although three digits follow the point, while 1.234 is
    // read as 1234. Text that cannot be read, such as 12.5.3, gives price 0 but quantity 1; a
    // written 0 stays 0 in both.
    const TCase Cases[] = {
        {u"1.234,50"_s, 1234.5, 1234.5},
        {u"1.234"_s, 1234, 1234},
        {u"1.234.567"_s, 1234567, 1234567},
        {u"12.5"_s, 12.5, 12.5},
        {u"0.125"_s, 0.125, 0.125},
        {u"3.75"_s, 3.75, 3.75},
        {u" 12.5 "_s, 12.5, 12.5},
        {u"  7,25 "_s, 7.25, 7.25},
        {u"-3,5"_s, -3.5, -3.5},
        {u"12.5.3"_s, 0, 1},
        {u""_s, 0, 1},
        {u"abc"_s, 0, 1},
        {u"0"_s, 0, 0},
    };
    for (const QLocale& Locale :
         {QLocale(QLocale::Danish, QLocale::Denmark), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(Locale);
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(Locale.name().toStdString() + " " + Case.Text.toStdString());
            EXPECT_DOUBLE_EQ(ParseLocalPrice(Case.Text), Case.Price);
            // The expected quantities hold under Danish separators only; prices are checked under
            // both locales.
            if (Locale.language() == QLocale::Danish)
                EXPECT_DOUBLE_EQ(ParseFolderQuantity(Case.Text), Case.DanishQuantity);
        }
    }
    // Relies on the loop above ending with the American locale, which is still the default here.
    // The point is now the decimal separator, so 1.234 stays 1.234 instead of becoming 1234.
    const std::pair<QString, double> English[] = {
        {u"1,250.5"_s, 1250.5}, {u"12.5"_s, 12.5}, {u"0.125"_s, 0.125}, {u"1.234"_s, 1.234}};
    for (const auto& [Text, Quantity] : English)
        EXPECT_DOUBLE_EQ(ParseFolderQuantity(Text), Quantity) << Text.toStdString();
    // The default locale outlives the test, so it is set back for those that follow.
    QLocale::setDefault(QLocale::c());
}

TEST(FolderRows, OutlineNumbersMakeTheNumberColumn)
{
    // Every filled cell must be digits separated by single points, with no point at either end.
    // Empty cells are passed over, but at least one number is needed.
    const std::pair<QStringList, bool> Cases[] = {
        {{u"1"_s, u"1.1"_s, u"1.2"_s, u"2"_s}, true},
        {{u"1"_s, u"1..2"_s}, false},
        {{u".5"_s}, false},
        {{u"1."_s}, false},
        {{QString(), u"3.1"_s}, true},
        {{QString()}, false},
        {{u"1a"_s}, false},
    };
    for (const auto& [Cells, Outline] : Cases)
        EXPECT_EQ(IsOutlineNumberColumn(Cells), Outline) << Cells.join(u'|').toStdString();

    TFolderTabularProfile Profile;
    TTabularPreview Preview;
    Profile.LoadPreview(Preview, {u"1\tstk\t2,5"_s, u"1.1\trl\t3,5"_s, u"2\tstk\t1,0"_s}, u'\t');
    EXPECT_EQ(MappedFields(Profile, 3), QStringList({u"Number"_s, u"Text"_s, u"Quantity"_s}))
        << "the lone unit column becomes the text";
    // Loading again replaces the mappings of the previous text. No column looks like an outline
    // number here, so the decimals are taken for the number.
    Profile.LoadPreview(Preview, {u"Tavle\t2,5"_s, u"Kabler\t1,5"_s}, u'\t');
    EXPECT_EQ(MappedFields(Profile, 2), QStringList({u"Text"_s, u"Number"_s}))
        << "a lone quantity column becomes the number";
}

TEST(FolderRows, EachRowIsANewFolder)
{
    // The importer below creates model objects, so their classes are registered first.
    RegisterModelClasses();
    // Quantities follow the default locale: 1.250,5 is 1250.5 with Danish separators.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    TFolderTabularProfile Profile;
    TTabularPreview Preview;
    const QString Long = QString(150, u'T');
    Profile.LoadPreview(Preview,
                        {u"1.1\tTavlearbejde\tstk\t1.250,5"_s, u"1.2\t"_s + Long + u"\trl\t0"_s,
                         u"1.3\tUden mængde\tstk\t"_s, u"1.4\tPunktum\tstk\t12.5"_s},
                        u'\t');
    // Mixed numbers fit no kind: the user maps the quantity.
    Profile.MapField(Preview, 3, Profile.Columns().FindByFieldName(u"Quantity"_s));
    EXPECT_EQ(MappedFields(Profile, 4), QStringList({u"Number"_s, u"Text"_s, u"Unit"_s, u"Quantity"_s}));
    TFolderImporter Importer(Profile, QDateTime::currentDateTime());
    const auto& Folders = Importer.ImportDataSet(Preview);
    ASSERT_EQ(Folders.size(), 4u);
    EXPECT_EQ(Folders[0]->GetNumber(), u"1.1"_s);
    EXPECT_EQ(Folders[0]->GetText(), u"Tavlearbejde"_s);
    EXPECT_EQ(Folders[0]->GetUnitName(), u"stk"_s);
    EXPECT_EQ(Folders[0]->GetQuantity(), 1250.5);
    EXPECT_TRUE(Folders[0]->Description().isEmpty());
    EXPECT_EQ(Folders[1]->GetQuantity(), 0);
    // A text of 150 characters is kept whole in the description, while a short one leaves the
    // description empty.
    EXPECT_EQ(Folders[1]->Description(), Long);
    // An empty quantity counts as 1, whereas the written 0 of the folder before it stays 0.
    EXPECT_EQ(Folders[2]->GetQuantity(), 1);
    EXPECT_EQ(Folders[3]->GetQuantity(), 12.5);
    // Importing does not store the folders. The connector is tested first, so persistence is asked
    // only of a folder that has one.
    EXPECT_FALSE(Folders[0]->Connector() && Folders[0]->IsPersistent());
    QLocale::setDefault(QLocale::c());
}

TEST(ImportColumns, HeadersAreRecognisedByTheirFragments)
{
    struct TCase
    {
        QStringList Headers;
        bool Good;
        QStringList Fields;
    };
    // In these cases the column right behind the unit becomes the price whatever its header says:
    // "Kommentar" in the second, an empty header in the third. The first list has nothing behind
    // "Enhed" and is refused, though its text and unit are still reported. "Leverandørnummer" is a
    // number, while "Leverandørs navn" is the supplier. Three headers give no columns at all.
    const TCase Cases[] = {
        {{u"Nr."_s, u"Kommentar"_s, u"Beskrivelse"_s, u"Enhed"_s},
         false,
         {u""_s, u""_s, u"Text"_s, u"Unit"_s}},
        {{u"Nr."_s, u"Beskrivelse"_s, u"Enhed"_s, u"Kommentar"_s},
         true,
         {u""_s, u"Text"_s, u"Unit"_s, u"Price"_s}},
        {{u"Varenummer"_s, u"Tekst"_s, u"Enhed"_s, u""_s, u"Kommentar"_s},
         true,
         {u"Number"_s, u"Text"_s, u"Unit"_s, u"Price"_s, u""_s}},
        {{u"Leverandørnummer"_s, u"Rabatgruppe"_s, u"Varetekst"_s, u"MÆNGDE"_s},
         true,
         {u"Number"_s, u"DiscountCode"_s, u"Text"_s, u"Quantity"_s}},
        {{u"Leveringstid"_s, u"Leverandørs navn"_s, u"Antal"_s, u"Pris"_s},
         true,
         {u""_s, u"SupplierId"_s, u"Quantity"_s, u"Price"_s}},
        {{u"Nummer"_s, u"Tekst"_s, u"Enhed"_s}, false, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Headers.join(u'|').toStdString());
        TImportColumns Columns;
        EXPECT_EQ(MatchHeaderColumns(Case.Headers, Columns), Case.Good);
        QStringList Fields;
        for (const TImportColumn& Column : Columns)
            Fields << Column.FieldName;
        EXPECT_EQ(Fields, Case.Fields);
        // The list may be empty, as with three headers; otherwise the caption is the header as
        // written.
        if (!Columns.empty())
            EXPECT_EQ(Columns[0].Caption, Case.Headers[0]);
    }
}

// Stands in for the grid and records what it is told. Width 0 and caption "?" mark columns that
// were never set. Its columns count from 0, those of the mappings from 1.
class ScriptedMapper : public TImportColumnsMapper
{
public:
    explicit ScriptedMapper(int Count)
        : Widths(Count, 0)
        , Captions(Count, u"?"_s)
    {
    }
    int ColumnCount() const override { return int(Widths.size()); }
    void SetColumnWidth(int Column, int Width) override { Widths[size_t(Column)] = Width; }
    void SetColumnCaption(int Column, const QString& Caption) override
    {
        Captions[size_t(Column)] = Caption;
    }

    std::vector<int> Widths;
    std::vector<QString> Captions;
};

TEST(ImportColumns, AListSetsTheMapperAndTheMappings)
{
    TSubjectLocalTabularProfile Profile;
    TImportColumns Columns;
    LocalArticleDefaultColumns(Columns);
    // The default article list has more than five columns, so applying it must change neither this
    // grid nor the profile.
    ScriptedMapper Narrow(5);
    Profile.Mappings().AddMapping(1, u"Text"_s);
    ApplyImportColumns(Narrow, Profile, Columns);
    EXPECT_EQ(Profile.Mappings().Count(), 1) << "a grid of fewer columns keeps its mappings";
    EXPECT_EQ(Narrow.Captions[0], u"?"_s);

    ScriptedMapper Mapper(5);
    FolderImportDefaultColumns(Columns);
    // A column without a field still gets its width of 120, but its caption is emptied and no
    // mapping is made.
    Columns[2].FieldName.clear();
    Columns[3].Caption = u"Egen"_s;
    // A field name the profile does not know is passed on to the mappings unchecked.
    Columns[3].FieldName = u"Unknown"_s;
    ApplyImportColumns(Mapper, Profile, Columns);
    // The folder list has four columns, so the fifth keeps its starting width and caption.
    EXPECT_EQ(Mapper.Widths, std::vector<int>({120, 220, 120, 120, 0}));
    EXPECT_EQ(Mapper.Captions,
              std::vector<QString>({u"Nummer"_s, u"Tekst"_s, QString(), u"Egen"_s, u"?"_s}));
    // Column 1 was mapped to Text before; the applied list replaces the old mappings rather than
    // adding to them.
    EXPECT_EQ(MappedFields(Profile, 5), QStringList({u"Number"_s, u"Text"_s, u"-"_s, u"Unknown"_s, u"-"_s}));
}

} // namespace
