/*
 * Paints both pictures at run time from gradients and one polygon. Each starts from the same blank
 * pixmap, which settles the size, and takes its hue from the same edition colour, so emblem and
 * splash stay matched.
 */
#include "ui/project/document/ProgramPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

QColor EditionColour(int Index)
{
    // Only 1 gives green; every other index falls back to blue.
    return Index == 1 ? QColor(0x1F, 0x6F, 0x3F) : QColor(0x1A, 0x3C, 0x8C);
}

QPixmap Blank(QSize Size)
{
    // A size with either side zero or negative counts as empty, so 0 x 20 also becomes 48 x 48.
    QPixmap Picture(Size.isEmpty() ? QSize(48, 48) : Size);
    // A new pixmap has undefined contents; without this the corners outside the rounded box could
    // show garbage.
    Picture.fill(Qt::transparent);
    return Picture;
}

} // namespace

QPixmap ProgramPicture(int Index, QSize Size)
{
    QPixmap Picture = Blank(Size);
    const QRectF Box = QRectF(Picture.rect()).adjusted(1, 1, -1, -1);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient Fill(Box.topLeft(), Box.bottomRight());
    Fill.setColorAt(0, EditionColour(Index).lighter(150));
    Fill.setColorAt(1, EditionColour(Index));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Fill);
    Painter.drawRoundedRect(Box, Box.width() / 6, Box.height() / 6);
    // A lightning bolt: the trade the program prices.
    const double W = Box.width();
    const double H = Box.height();
    // The corners are fractions of Box, so the bolt scales with it: at 48 x 48 the box is 46 wide
    // and the first point lies at 1 + 46 * 0.58 = 27.68.
    const QPolygonF Bolt(
        {Box.topLeft() + QPointF(W * 0.58, H * 0.12), Box.topLeft() + QPointF(W * 0.28, H * 0.55),
         Box.topLeft() + QPointF(W * 0.48, H * 0.55), Box.topLeft() + QPointF(W * 0.40, H * 0.88),
         Box.topLeft() + QPointF(W * 0.72, H * 0.42), Box.topLeft() + QPointF(W * 0.52, H * 0.42)});
    Painter.setBrush(QColor(0xFF, 0xD4, 0x3B));
    Painter.drawPolygon(Bolt);
    return Picture;
}

QPixmap SplashBackground(int Index, QSize Size)
{
    QPixmap Picture = Blank(Size);
    Picture.fill(Qt::white);
    QPainter Painter(&Picture);
    QLinearGradient Band(0, 0, 0, Picture.height());
    Band.setColorAt(0, EditionColour(Index).lighter(190));
    Band.setColorAt(0.45, Qt::white);
    Painter.fillRect(Picture.rect(), Band);
    return Picture;
}
