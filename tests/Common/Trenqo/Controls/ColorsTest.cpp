/*
 * Checks the colours of the grids, from the number notation up to what a column or widget ends up
 * with. The first tests compare the conversion and the table of level colours with values worked
 * out by hand; the later ones apply those colours to a grid, a column, an edit field and a plain
 * object, and read them back.
 */
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

TEST(Colors, ConvertsTheOldNotation)
{
    // The lowest byte is red and the highest blue: 0xC6C6DB splits into blue C6, green C6 and red
    // DB.
    EXPECT_EQ(ColorFromBgr(0xC6C6DB), QColor(0xDB, 0xC6, 0xC6));
    EXPECT_EQ(ColorFromBgr(0xFF0000), QColor(Qt::blue));
    EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(Qt::red));
}

TEST(Colors, LevelTableByColumnAndShade)
{
    // Red, green, blue of each entry, read off the table's $BBGGRR values by hand.
    const QColor Expected[3][5] = {
        {{0xF0, 0xF0, 0xF0}, {0xDB, 0xC6, 0xC6}, {0xDB, 0xDB, 0xC6}, {0xCC, 0xCC, 0xEF}, {0xC6, 0xDB, 0xC6}},
        {{0xF0, 0xF0, 0xF0}, {0xEB, 0xD6, 0xD6}, {0xEB, 0xEB, 0xD6}, {0xDC, 0xDC, 0xFF}, {0xD6, 0xEB, 0xD6}},
        {{0xFA, 0xFA, 0xFA}, {0xFB, 0xE6, 0xE6}, {0xFB, 0xFB, 0xE6}, {0xD8, 0xD8, 0xFF}, {0xE6, 0xFB, 0xE6}},
    };
    // The functions take the column first, while the expected table is indexed by level first.
    for (int Level = 0; Level < 3; ++Level) {
        for (int Column = 0; Column < 5; ++Column)
            EXPECT_EQ(LevelColor(Column, Level), Expected[Level][Column]) << Column << "/" << Level;
    }
    // Valid columns run from 0 to 4 and levels from 0 to 2, so 5 and 3 are the first values
    // outside.
    EXPECT_FALSE(GetLevelColor(5, 1).isValid());
    EXPECT_FALSE(GetLevelColor(1, 3).isValid());
    EXPECT_EQ(ShadeColor(0), QColor(Qt::white));
    EXPECT_EQ(ShadeColor(1), QColor(0xD8, 0xD8, 0xD8));
}

TEST(Colors, ColumnsTakeTheColourOfTheirTag)
{
    TTrenqoDBGrid Grid;
    TTrenqoGridColumn* Net = Grid.AddColumn(QStringLiteral("Net"), QString());
    TTrenqoGridColumn* Text = Grid.AddColumn(QStringLiteral("Text"), QString());
    TTrenqoGridColumn* Beyond = Grid.AddColumn(QStringLiteral("Beyond"), QString());
    Net->SetTag(2);
    Beyond->SetTag(7);
    Text->SetColor(Qt::yellow);
    ApplyGridColors(Grid, true);
    // Tag 2 picks column 2 of the middle shade. Text has no tag set and keeps its yellow.
    EXPECT_EQ(Net->Color(), QColor(0xEB, 0xEB, 0xD6));
    EXPECT_EQ(Text->Color(), QColor(Qt::yellow));
    EXPECT_FALSE(Beyond->Color().isValid()) << "a tag beyond the table leaves the colour alone";
    EXPECT_EQ(Grid.SelectColor(), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(Grid.SelectTextColor(), QColor(Qt::black));
    EXPECT_EQ(Grid.palette().color(QPalette::HighlightedText), QColor(Qt::white));
    ApplyGridColors(Grid, false);
    EXPECT_EQ(Net->Color(), Grid.palette().color(QPalette::Base));
}

TEST(Colors, AColourPropertyOrTheWidgetsBackground)
{
    TTrenqoGridColumn Column(QStringLiteral("Net"), QString());
    SetShadeColor(&Column, 1);
    EXPECT_EQ(Column.Color(), QColor(0xD8, 0xD8, 0xD8));
    QLineEdit Edit;
    SetShadeColor(&Edit, 1);
    EXPECT_EQ(Edit.palette().color(QPalette::Base), QColor(0xD8, 0xD8, 0xD8));
    // A plain object has neither a Color property nor a palette. Setting the property on it
    // regardless would create a dynamic one, which the check would find.
    QObject Plain;
    SetColorProperty(&Plain, Qt::red);
    EXPECT_FALSE(Plain.property("Color").isValid());
}

} // namespace
