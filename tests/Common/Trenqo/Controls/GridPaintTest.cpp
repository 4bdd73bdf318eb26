/*
 * Checks the painting of grid cells, both its cost and its exact result. The fixture tests render
 * a whole grid into an image and count what happens meanwhile: texts fetched, prices calculated,
 * rows read. The cell tests build a single style option and paint it twice, once through the Qt
 * style and once through the delegate's shortcut for plain text, and want identical pixels. The
 * last test covers the cells the shortcut must turn down.
 */
#include "Common/Trenqo/Controls/GridFixture.h"

#include "Common/Trenqo/Controls/TrenqoGridDelegate.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class GridPaintTest : public GridFixture
{
protected:
    // Leaves out the base's grid of three lines, as each test calls Show with its own number of
    // lines.
    void SetUp() override {}

    // Renders straight into the image, so the drawing is finished when the call returns and the
    // counters can be read.
    void Paint() { Grid->viewport()->render(&Canvas); }

    QImage Canvas{600, 400, QImage::Format_RGB32};
};

TEST_F(GridPaintTest, TenThousandRowsScrollAndPaintWithoutRecalculation)
{
    Show(10000);
    int Drawn = 0;
    // Counts the texts asked for while painting and hands each one back unchanged.
    Column("Number")->OnGetText = [&](TTrenqoGridColumn&, const QModelIndex&, const QString& Text) {
        ++Drawn;
        return Text;
    };
    // Each line's price is calculated once before the grid is painted.
    for (int I = 0; I < Folder->LineCount(); ++I)
        Folder->Lines(I)->Price();
    // Taken after every line has its price. From here on, any increase comes from scrolling or
    // painting.
    const int Calculated = TBindLine::Calculations;
    QScrollBar* Scroll = Grid->verticalScrollBar();
    // With 10000 rows the bar counts roughly in rows. A small maximum would mean the loop below
    // hardly scrolls.
    ASSERT_GT(Scroll->maximum(), 9000);
    for (int Value = 0; Value <= Scroll->maximum(); Value += Scroll->maximum() / 20) {
        Scroll->setValue(Value);
        Paint();
    }
    // The whole-number step can stop short of the end. With a maximum of 9990 the step is 499 and
    // the loop's last stop is 9980.
    Scroll->setValue(Scroll->maximum());
    Paint();
    // At least 20 stops with more than five rows' worth of texts between them on average, which
    // shows that the rows really were painted.
    EXPECT_GT(Drawn, 20 * 5);
    EXPECT_EQ(TBindLine::Calculations, Calculated);
    EXPECT_EQ(Grid->CellText(Cell(9999, "Price.Article.Net")), u"100000"_s);
}

TEST_F(GridPaintTest, FieldsReadWhileACellIsDrawnReadItsRow)
{
    Show(5);
    int Mismatches = 0, Seen = 0;
    Grid->AfterDrawCell = [&](TTrenqoCustomGrid&, QPainter&, const QRect&, const QModelIndex& Node, int) {
        ++Seen;
        // The field is read through the exposer and not through Node, so it is right only if the
        // exposer stands on the row being drawn. Rows count from 0 and the line numbers from 1.
        if (Exposer->FieldByName(u"Number"_s).AsString() != QString::number(Node.row() + 1))
            ++Mismatches;
    };
    Paint();
    // Without this a grid that drew nothing would pass with no mismatches.
    EXPECT_GE(Seen, 5);
    EXPECT_EQ(Mismatches, 0);
    EXPECT_EQ(Exposer->CurrentObject(), Folder->Lines(0)) << "drawing leaves the cursor alone";
}

// A cell of one line of text, as most cells of a grid are.
QStyleOptionViewItem TextCell(QTreeView& View, const QString& Text, Qt::Alignment Alignment, int Width)
{
    QStyleOptionViewItem Cell;
    Cell.initFrom(View.viewport());
    Cell.widget = &View;
    // Set off from the corner, so that a painter ignoring the cell's origin gives a different
    // picture. The widest cell used, 150, still fits the 200 pixels of the image.
    Cell.rect = QRect(3, 2, Width, 22);
    Cell.features = QStyleOptionViewItem::HasDisplay;
    Cell.text = Text;
    Cell.displayAlignment = Alignment;
    Cell.textElideMode = Qt::ElideRight;
    return Cell;
}

// Runs one drawing on a fresh white image of fixed size and format, so two results differ only
// where the drawings do.
template <class TDraw>
QImage CellImage(TDraw&& Draw)
{
    QImage Image(200, 30, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    Draw(Painter);
    return Image;
}

TEST(GridCellPaintTest, APlainTextIsPaintedPixelForPixelAsTheStylePaintsIt)
{
    struct TCase
    {
        QString Text;
        Qt::Alignment Alignment;
        int Width;
        bool Enabled;
        bool Bold;
    };
    // The cases vary what moves or recolours text: side and height of alignment, bold, disabled, a
    // width of 80 that forces an ellipsis, and no text at all.
    const TCase Cases[] = {
        {u"Etage 12"_s, Qt::AlignLeft | Qt::AlignVCenter, 120, true, false},
        {u"1.234,50"_s, Qt::AlignRight | Qt::AlignVCenter, 90, true, true},
        {u"En meget lang tekst, der må afkortes"_s, Qt::AlignLeft | Qt::AlignVCenter, 80, true, false},
        {u"Ikke godkendt"_s, Qt::AlignLeft | Qt::AlignVCenter, 100, false, false},
        {u"Øre"_s, Qt::AlignRight | Qt::AlignTop, 60, true, true},
        {QString(), Qt::AlignLeft | Qt::AlignVCenter, 50, true, false},
    };
    QTreeView View;
    const QStyle& Style = *View.style();
    for (const TCase& Case : Cases) {
        QStyleOptionViewItem Cell = TextCell(View, Case.Text, Case.Alignment, Case.Width);
        Cell.backgroundBrush = QColor(0xDB, 0xC6, 0xC6);
        Cell.palette.setColor(QPalette::Text, Qt::blue);
        Cell.font.setBold(Case.Bold);
        if (!Case.Enabled)
            Cell.state &= ~QStyle::State_Enabled;
        // The comparison only matters for cells the shortcut accepts, so a case it turns down
        // stops the test here.
        ASSERT_TRUE(TTrenqoGridDelegate::IsPlainText(Cell)) << Case.Text.toStdString();
        // The style's own drawing is the reference. Both drawings get the same option, so a
        // difference can only come from the way they paint.
        const QImage Styled = CellImage(
            [&](QPainter& Painter) { Style.drawControl(QStyle::CE_ItemViewItem, &Cell, &Painter, &View); });
        const QImage Plain =
            CellImage([&](QPainter& Painter) { TTrenqoGridDelegate::DrawPlainText(Painter, Cell, Style); });
        EXPECT_TRUE(Styled == Plain) << Case.Text.toStdString();
    }
}

TEST(GridCellPaintTest, AnItemOfAPictureAndATextIsPaintedPixelForPixelAsTheStylePaintsIt)
{
    struct TCase
    {
        QString Text;
        QStyle::State Set;
        QStyle::State Cleared;
        int Width;
    };
    // The states cover a selected item in an active and an inactive window, and an open item that
    // is also disabled.
    const TCase Cases[] = {
        {u"Etage 3"_s, {}, {}, 150},
        {u"Stort byggeri"_s, QStyle::State_Selected, {}, 150},
        {u"Stort byggeri"_s, QStyle::State_Selected, QStyle::State_Active, 150},
        {u"Kælder"_s, QStyle::State_Open, QStyle::State_Enabled, 150},
        {u"En meget lang mappe, der må afkortes"_s, {}, {}, 90},
    };
    QPixmap Closed(16, 16);
    Closed.fill(Qt::darkYellow);
    QPixmap Open(16, 16);
    Open.fill(Qt::darkGreen);
    QIcon Icon(Closed);
    // The icon has a second picture for its On state, which the style picks for an open item.
    // Yellow and green make a wrong choice show up in the pixels.
    Icon.addPixmap(Open, QIcon::Normal, QIcon::On);
    QTreeView View;
    const QStyle& Style = *View.style();
    for (const TCase& Case : Cases) {
        QStyleOptionViewItem Item = TextCell(View, Case.Text, Qt::AlignLeft | Qt::AlignVCenter, Case.Width);
        Item.features |= QStyleOptionViewItem::HasDecoration;
        Item.icon = Icon;
        Item.decorationSize = QSize(16, 16);
        Item.decorationAlignment = Qt::AlignCenter;
        Item.decorationPosition = QStyleOptionViewItem::Left;
        // Cleared is applied last. The viewport may or may not give the option the active or
        // enabled state, and this removes it either way.
        Item.state = (Item.state | Case.Set) & ~Case.Cleared;
        ASSERT_TRUE(TTrenqoGridDelegate::IsPlainText(Item)) << Case.Text.toStdString();
        const QImage Styled = CellImage(
            [&](QPainter& Painter) { Style.drawControl(QStyle::CE_ItemViewItem, &Item, &Painter, &View); });
        const QImage Plain =
            CellImage([&](QPainter& Painter) { TTrenqoGridDelegate::DrawPlainText(Painter, Item, Style); });
        EXPECT_TRUE(Styled == Plain) << Case.Text.toStdString() << " " << int(Item.state);
    }
}

TEST(GridCellPaintTest, WhatIsMoreThanOneLineOfTextIsLeftToTheStyle)
{
    QTreeView View;
    // Each case changes one thing in an otherwise plain cell, so a failure points at the condition
    // that was missed. AlignCenter keeps the vertical centring and differs from the plain cell
    // only across.
    const std::function<void(QStyleOptionViewItem&)> Cases[] = {
        [](QStyleOptionViewItem& Cell) { Cell.features |= QStyleOptionViewItem::HasCheckIndicator; },
        [](QStyleOptionViewItem& Cell) { Cell.features |= QStyleOptionViewItem::WrapText; },
        [](QStyleOptionViewItem& Cell) { Cell.state |= QStyle::State_HasFocus; },
        [](QStyleOptionViewItem& Cell) { Cell.state |= QStyle::State_Editing; },
        [](QStyleOptionViewItem& Cell) { Cell.displayAlignment = Qt::AlignCenter; },
        [](QStyleOptionViewItem& Cell) { Cell.text = u"To\nlinjer"_s; },
    };
    for (size_t Index = 0; Index < std::size(Cases); ++Index) {
        // Made anew for each case, so that no change carries over to the next.
        QStyleOptionViewItem Cell = TextCell(View, u"Tekst"_s, Qt::AlignLeft | Qt::AlignVCenter, 80);
        Cases[Index](Cell);
        EXPECT_FALSE(TTrenqoGridDelegate::IsPlainText(Cell)) << "case " << Index;
    }
}

} // namespace
