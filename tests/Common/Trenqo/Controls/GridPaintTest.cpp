#include "Common/Trenqo/Controls/GridFixture.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

class GridPaintTest : public GridFixture
{
protected:
    void SetUp() override {}

    void Paint() { Grid->viewport()->render(&Canvas); }

    QImage Canvas{600, 400, QImage::Format_RGB32};
};

TEST_F(GridPaintTest, TenThousandRowsScrollAndPaintWithoutRecalculation)
{
    Show(10000);
    int Drawn = 0;
    Column("Number")->OnGetText = [&](TTrenqoGridColumn&, const QModelIndex&, const QString& Text) {
        ++Drawn;
        return Text;
    };
    // Each line's price is calculated once before the grid is painted.
    for (int I = 0; I < Folder->LineCount(); ++I)
        Folder->Lines(I)->Price();
    const int Calculated = TBindLine::Calculations;
    QScrollBar* Scroll = Grid->verticalScrollBar();
    ASSERT_GT(Scroll->maximum(), 9000);
    for (int Value = 0; Value <= Scroll->maximum(); Value += Scroll->maximum() / 20) {
        Scroll->setValue(Value);
        Paint();
    }
    Scroll->setValue(Scroll->maximum());
    Paint();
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
        if (Exposer->FieldByName(u"Number"_s).AsString() != QString::number(Node.row() + 1))
            ++Mismatches;
    };
    Paint();
    EXPECT_GE(Seen, 5);
    EXPECT_EQ(Mismatches, 0);
    EXPECT_EQ(Exposer->CurrentObject(), Folder->Lines(0)) << "drawing leaves the cursor alone";
}

} // namespace
