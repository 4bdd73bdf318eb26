#include "exchange/import/PastedText.h"
#include "exchange/import/FolderRowsImport.h"
#include "exchange/import/TabularPreview.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PastedText, BreaksInsideQuotedCellsBecomeBlanks)
{
    struct TCase
    {
        QString Text;
        QStringList Lines;
    };
    const TCase Cases[] = {
        {u"1\tA\r\n2\tB\r\n"_s, {u"1\tA"_s, u"2\tB"_s}},
        {u"1\t\"Lang\r\ntekst\"\tstk\n2\tKort\tm"_s, {u"1\t\"Lang  tekst\"\tstk"_s, u"2\tKort\tm"_s}},
        {u"\"a\tb\"\tc"_s, {u"\"a b\"\tc"_s}},
        // A doubled quote inside quotes keeps the field open; one after a field's start is text.
        {u"\"x\"\"\ny\"\t5\"\n6"_s, {u"\"x\"\" y\"\t5\""_s, u"6"_s}},
        {u"a\"b\nc"_s, {u"a\"b"_s, u"c"_s}},
        {u"\"open\nto the end"_s, {u"\"open to the end"_s}},
        {QString(), {}},
        {u"\r\n"_s, {QString()}},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(PastedTextLines(Case.Text), Case.Lines) << Case.Text.toStdString();
}

TEST(PastedText, HeaderLinesSplitAsDelimitedText)
{
    struct TCase
    {
        QString Line;
        QStringList Items;
    };
    const TCase Cases[] = {
        {u"Nr\tBeskrivelse\tAntal\tEnhed"_s, {u"Nr"_s, u"Beskrivelse"_s, u"Antal"_s, u"Enhed"_s}},
        // Blanks end items outside quotes; runs of blanks and tabs count once.
        {u"Nr  Tekst\t\tAntal stk"_s, {u"Nr"_s, u"Tekst"_s, u"Antal"_s, u"stk"_s}},
        {u"\"Nr og \"\"tekst\"\"\";Pris;"_s, {u"Nr og \"tekst\""_s, u"Pris"_s, QString()}},
        {u"a;;b"_s, {u"a"_s, QString(), u"b"_s}},
        {u"  "_s, {}},
    };
    for (const TCase& Case : Cases) {
        const QChar Delimiter = Case.Line.contains(u';') ? u';' : u'\t';
        EXPECT_EQ(SplitDelimitedLine(Case.Line, Delimiter), Case.Items) << Case.Line.toStdString();
    }
}

// A spreadsheet cell with a line break reaches the folder as one text.
TEST(PastedText, ACellWithALineBreakStaysOneCellOfItsRow)
{
    TFolderTabularProfile Profile;
    TTabularPreview Preview;
    Profile.LoadPreview(Preview, PastedTextLines(u"1\t\"Tavle\nmed låg\"\n2\tKabel"_s), u'\t');
    ASSERT_EQ(Preview.RecordCount(), 2);
    EXPECT_EQ(Preview.Value(0, 1), u"Tavle med låg"_s);
    EXPECT_EQ(Preview.Value(1, 1), u"Kabel"_s);
}

} // namespace
