/*
 * Paints two small state icons, a disc for discontinued and a padlock for locked, each once on
 * first request, and hands out references to the kept pixmaps.
 */
#include "ui/catalogue/AssemblyStateImages.h"

#include "Common/Trenqo/Controls/DrawnImage.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A red disc with a white bar: taken out of use.
void DrawDiscontinued(QPainter& Painter)
{
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xC8, 0x10, 0x10));
    Painter.drawEllipse(QRectF(1, 1, 14, 14));
    Painter.setBrush(Qt::white);
    Painter.drawRect(QRectF(4, 7, 8, 2));
}

// A padlock: a shackle over an amber body with a keyhole.
void DrawLocked(QPainter& Painter)
{
    Painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    Painter.setBrush(Qt::NoBrush);
    QPainterPath Shackle;
    Shackle.moveTo(5, 8);
    Shackle.lineTo(5, 5);
    // The arc starts at the left (180 degrees) and sweeps -180, clockwise over the top, to end at
    // (11, 4.5), above the right leg.
    Shackle.arcTo(QRectF(5, 1, 6, 7), 180, -180);
    Shackle.lineTo(11, 8);
    Painter.drawPath(Shackle);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xD4, 0x9A, 0x00));
    Painter.drawRoundedRect(QRectF(3, 7, 10, 8), 1.5, 1.5);
    Painter.setBrush(QColor(0x40, 0x30, 0x00));
    Painter.drawRect(QRectF(7.5, 9.5, 1, 3));
}

} // namespace

const QPixmap& AssemblyStateImage(TAssemblyStateImage Image)
{
    // Pixmaps need a running QGuiApplication, so the first call must come after it exists.
    static const QPixmap Discontinued = DrawnImage(DrawDiscontinued);
    static const QPixmap Locked = DrawnImage(DrawLocked);
    return Image == TAssemblyStateImage::Locked ? Locked : Discontinued;
}
