/*
 * Checks that a grid's layout, meaning column order, widths and visibility, survives being saved
 * and loaded into another grid. Each round trip changes the columns, saves, calls Show for a new
 * grid with the default layout, loads and compares.
 */
#include "Common/Trenqo/Controls/GridFixture.h"

#include "Common/Trenqo/Controls/TrenqoGridLayout.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {

using GridLayoutTest = GridFixture;

// Both tests that save use this key. Each saves before it loads, so neither depends on what the
// other left.
const QString LayoutKey = u"Software\\Tolvance\\Quorva 1.6\\Layouts\\TestGrid\\Smal"_s;

QStringList VisibleOrder(const TTrenqoCustomGrid& Grid)
{
    QStringList Names;
    // Columns come in the order shown on screen, so a moved section changes this list.
    for (const TTrenqoGridColumn* Column : Grid.Columns()) {
        if (Column->Visible())
            Names << Column->FieldName();
    }
    return Names;
}

TEST_F(GridLayoutTest, ALayoutComesBackInAnotherGrid)
{
    Column("Text")->SetVisible(false);
    Column("Quantity")->SetWidth(140);
    Grid->header()->moveSection(Grid->header()->visualIndex(Grid->SectionOf(Column("Price.Article.Net"))),
                                0);
    ASSERT_EQ(VisibleOrder(*Grid), (QStringList{u"Price.Article.Net"_s, u"Number"_s, u"Quantity"_s}));
    SaveGridLayout(*Grid, TRegistryRoot::CurrentUser, LayoutKey);

    const QStringList Saved = VisibleOrder(*Grid);
    Show(3);
    // Makes sure the new grid starts out different; otherwise the load could pass by doing
    // nothing.
    EXPECT_NE(VisibleOrder(*Grid), Saved);
    LoadGridLayout(*Grid, TRegistryRoot::CurrentUser, LayoutKey);
    EXPECT_EQ(VisibleOrder(*Grid), Saved);
    EXPECT_FALSE(Column("Text")->Visible());
    EXPECT_EQ(Column("Quantity")->Width(), 140);
    EXPECT_EQ(Grid->header()->sectionSize(Grid->SectionOf(Column("Quantity"))), 140);
}

TEST_F(GridLayoutTest, TheVisibilityListHoldsWhenTheColumnsChanged)
{
    Column("Number")->SetVisible(false);
    SaveGridLayout(*Grid, TRegistryRoot::CurrentUser, LayoutKey);
    Show(3);
    // The grid now has five columns against the four saved. Number stays hidden, and Minutes,
    // which the layout does not know, is not visible either.
    Grid->AddColumn(u"Minutes"_s, u"Minutter"_s);
    Exposer->Close();
    Exposer->Open();
    LoadGridLayout(*Grid, TRegistryRoot::CurrentUser, LayoutKey);
    EXPECT_EQ(VisibleOrder(*Grid), (QStringList{u"Text"_s, u"Quantity"_s, u"Price.Article.Net"_s}));
}

TEST_F(GridLayoutTest, AMissingLayoutChangesNothing)
{
    const QStringList Before = VisibleOrder(*Grid);
    LoadGridLayout(*Grid, TRegistryRoot::CurrentUser, LayoutKey + u"\\Nothing"_s);
    EXPECT_EQ(VisibleOrder(*Grid), Before);
}

} // namespace
