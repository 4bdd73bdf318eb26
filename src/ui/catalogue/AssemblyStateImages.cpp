#include "ui/catalogue/AssemblyStateImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int ImageSize = 16;

QPixmap NewImage()
{
    QPixmap Image(ImageSize, ImageSize);
    Image.fill(Qt::transparent);
    return Image;
}

// A red disc with a white bar: taken out of use.
QPixmap DrawDiscontinued()
{
    QPixmap Image = NewImage();
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xC8, 0x10, 0x10));
    Painter.drawEllipse(QRectF(1, 1, 14, 14));
    Painter.setBrush(Qt::white);
    Painter.drawRect(QRectF(4, 7, 8, 2));
    return Image;
}

// A padlock: a shackle over an amber body with a keyhole.
QPixmap DrawLocked()
{
    QPixmap Image = NewImage();
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    Painter.setBrush(Qt::NoBrush);
    QPainterPath Shackle;
    Shackle.moveTo(5, 8);
    Shackle.lineTo(5, 5);
    Shackle.arcTo(QRectF(5, 1, 6, 7), 180, -180);
    Shackle.lineTo(11, 8);
    Painter.drawPath(Shackle);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xD4, 0x9A, 0x00));
    Painter.drawRoundedRect(QRectF(3, 7, 10, 8), 1.5, 1.5);
    Painter.setBrush(QColor(0x40, 0x30, 0x00));
    Painter.drawRect(QRectF(7.5, 9.5, 1, 3));
    return Image;
}

} // namespace

const QPixmap& AssemblyStateImage(TAssemblyStateImage Image)
{
    static const QPixmap Discontinued = DrawDiscontinued();
    static const QPixmap Locked = DrawLocked();
    return Image == TAssemblyStateImage::Locked ? Locked : Discontinued;
}
