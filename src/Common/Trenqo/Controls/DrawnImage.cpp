/*
 * Runs a caller's painting code on a transparent pixmap, ending the painter before the pixmap is
 * returned.
 */
#include "Common/Trenqo/Controls/DrawnImage.h"

#include <QPainter>

QPixmap DrawnImage(const std::function<void(QPainter&)>& Paint, int Size)
{
    QPixmap Image(Size, Size);
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing);
    Paint(Painter);
    Painter.end();
    return Image;
}
