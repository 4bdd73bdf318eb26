/*
 * Paints a strip of cells lined up with a view's header sections, asking the view for each text
 * and alignment at every paint and keeping no copy of them. The font is chosen cell by cell:
 * paintEvent gets one from FittingFont and then elides with the metrics of that same font.
 * Positions are read from the header while painting, so the strip needs a repaint whenever
 * sections move, resize or scroll.
 */
#include "Common/Trenqo/Controls/TrenqoGridFooter.h"

#include "Common/Trenqo/Controls/TrenqoFooterView.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

TTrenqoGridFooter::TTrenqoGridFooter(TTrenqoFooterView& View)
    : QWidget(&View)
    , FView(View)
{
}

QSize TTrenqoGridFooter::sizeHint() const
{
    return {0, fontMetrics().height() + 6};
}

void TTrenqoGridFooter::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), palette().color(QPalette::Button));
    const QHeaderView* Header = FView.header();
    for (int Section = 0; Section < Header->count(); ++Section) {
        if (Header->isSectionHidden(Section))
            continue;
        const QRect Cell(Header->sectionViewportPosition(Section), 0, Header->sectionSize(Section),
                         height());
        Painter.setPen(palette().color(QPalette::Mid));
        // A one pixel pen draws the right and bottom edges just outside the rectangle; less one, a
        // cell 100 wide at 0 is outlined from 0 to 99.
        Painter.drawRect(Cell.adjusted(0, 0, -1, -1));
        QString Text;
        Qt::Alignment Alignment = Qt::AlignLeft;
        // If the view raises, the cell keeps the defaults above and the remaining sections are
        // still painted.
        RunGuarded([&] {
            Text = FView.FooterTextAt(Section);
            Alignment = FView.FooterAlignmentAt(Section);
        });
        Painter.setPen(palette().color(QPalette::ButtonText));
        const QRect Area = Cell.adjusted(3, 0, -3, 0);
        Painter.setFont(FittingFont(Text, Area.width()));
        Painter.drawText(Area, int(Qt::AlignVCenter | (Alignment & Qt::AlignHorizontal_Mask)),
                         QFontMetrics(Painter.font()).elidedText(Text, Qt::ElideRight, Area.width()));
    }
}

QFont TTrenqoGridFooter::FittingFont(const QString& Text, int Width) const
{
    // A sum too wide for its cell is drawn smaller rather than cut where it would read as
    // another number; what does not fit even so ends in an ellipsis.
    QFont Font = font();
    const qreal Points = Font.pointSizeF();
    const int Pixels = Font.pixelSize();
    // Each step is taken from the original size, so 10 points goes 10, 9.5, 9 and so on down to 7.
    for (int Percent = 100; Percent >= 70; Percent -= 5) {
        // Qt reports a point size of -1 for a font set in pixels; such a font shrinks in whole
        // pixels, 12 at 95 % becoming 11.
        if (Points > 0)
            Font.setPointSizeF(Points * Percent / 100);
        else if (Pixels > 0)
            Font.setPixelSize(std::max(1, Pixels * Percent / 100));
        if (QFontMetrics(Font).horizontalAdvance(Text) <= Width)
            break;
    }
    return Font;
}
