/*
 * Paints the finished pages of a report and lists their texts. Positions and text widths come
 * ready from the layout pass, so nothing is measured or moved here. Paint scales the painter to
 * micrometres, skips items outside the clip and passes the others to a text or a shape routine,
 * each of which sets the pen it needs.
 */
#include "platform/reporting/ReportDrawList.h"

#include "platform/reporting/ReportTextMeasure.h"

#include <QPainter>
#include <QStringList>

qint32 TReportDrawItem::TextLeft() const
{
    switch (Alignment) {
    case TReportAlignment::Left:
        return Box.left();
    case TReportAlignment::Right:
        // Uses left + width because QRect::right() is one less. In a box at 1000 that is 20000
        // wide, a text of 5000 starts at 16000 on the right and at 8500 in the centre.
        return Box.left() + Box.width() - TextWidth;
    case TReportAlignment::Center:
        return Box.left() + (Box.width() - TextWidth) / 2;
    }
    return Box.left();
}

QStringList TReportPage::Texts() const
{
    QStringList Result;
    for (const TReportDrawItem& Item : Items)
        if (Item.Kind == TReportDrawItem::TextItem)
            Result << Item.Text;
    return Result;
}

namespace {

void PaintText(QPainter& Painter, const TReportDrawItem& Item)
{
    // The painter works in micrometres, as the font does.
    Painter.setFont(TReportTextMeasure::QtFont(Item.Font));
    Painter.setPen(Qt::black);
    // A box without width does not clip, or its text would vanish.
    const bool Overflows = Item.TextWidth > Item.Box.width() && Item.Box.width() > 0;
    if (Overflows) {
        Painter.save();
        // Intersecting keeps a clip the caller has set on the painter.
        Painter.setClipRect(Item.Box, Qt::IntersectClip);
    }
    // drawText takes the baseline, hence the ascent below the box's top.
    Painter.drawText(QPointF(Item.TextLeft(), Item.Box.top() + Item.Ascent), Item.Text);
    if (Overflows)
        Painter.restore();
}

void PaintShape(QPainter& Painter, const TReportDrawItem& Item)
{
    if (Item.PenWidth > 0) {
        QPen Pen(Qt::black);
        Pen.setWidth(Item.PenWidth);
        // Flat caps end the line at the box; Qt's default square cap would run over by half the
        // pen width.
        Pen.setCapStyle(Qt::FlatCap);
        Painter.setPen(Pen);
    } else {
        Painter.setPen(Qt::NoPen);
    }
    if (Item.Kind == TReportDrawItem::LineItem) {
        // A line lies along the middle of its box, horizontally or vertically.
        const QRect& B = Item.Box;
        if (B.width() >= B.height())
            Painter.drawLine(QPointF(B.left(), B.top() + B.height() / 2.0),
                             QPointF(B.left() + B.width(), B.top() + B.height() / 2.0));
        else
            Painter.drawLine(QPointF(B.left() + B.width() / 2.0, B.top()),
                             QPointF(B.left() + B.width() / 2.0, B.top() + B.height()));
        return;
    }
    Painter.setBrush(Item.Brush.isValid() ? QBrush(Item.Brush) : QBrush(Qt::NoBrush));
    Painter.drawRect(Item.Box);
}

} // namespace

void TReportDocument::Paint(QPainter& Painter, int PageIndex, double Scale, const QRect& Clip) const
{
    if (PageIndex < 0 || PageIndex >= PageCount())
        return;
    Painter.save();
    Painter.scale(Scale, Scale);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    for (const TReportDrawItem& Item : Pages[PageIndex].Items) {
        // The box is widened by a micrometre so that an item just touching the clip is still
        // drawn. Clip only selects items: one that lies partly inside is painted whole.
        if (!Clip.isEmpty() && !Clip.intersects(Item.Box.adjusted(-1, -1, 1, 1)))
            continue;
        if (Item.Kind == TReportDrawItem::TextItem)
            PaintText(Painter, Item);
        else
            PaintShape(Painter, Item);
    }
    Painter.restore();
}
