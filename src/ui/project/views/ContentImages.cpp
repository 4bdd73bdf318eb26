/*
 * Draws small cell icons in code instead of loading them from files. Each accessor keeps its icons
 * in function-local statics, painted on the first call and returned by reference from then on, so
 * repeated cell painting costs no drawing. As the painting uses Qt's fonts and pixmaps, the first
 * call has to come after the GUI application object exists.
 */
#include "ui/project/views/ContentImages.h"

#include "Common/Trenqo/Controls/DrawnImage.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// The shapes below are written in fixed coordinates for a 16 by 16 square, so this size and those
// numbers belong together.
constexpr int ImageSize = 16;

QIcon Draw(const std::function<void(QPainter&)>& Paint)
{
    return QIcon(DrawnImage(Paint, ImageSize));
}

// A round badge with a sign in white.
QIcon Badge(const QColor& Color, const QString& Sign)
{
    return Draw([&](QPainter& Painter) {
        Painter.setPen(Color.darker(140));
        Painter.setBrush(Color);
        // The one-pixel outline is centred on the edge from 1.5 to 14.5, so it covers 1 to 15 and
        // leaves a free pixel all round.
        Painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont Font = Painter.font();
        Font.setBold(true);
        Font.setPixelSize(11);
        Painter.setFont(Font);
        Painter.setPen(Qt::white);
        Painter.drawText(QRect(0, 0, ImageSize, ImageSize), Qt::AlignCenter, Sign);
    });
}

} // namespace

const QIcon& TContentImages::Severity(int Severity)
{
    // Internal, reminder, information, warning, error.
    static const std::array<QIcon, 5> Images = {Badge(QColor(0x90, 0x90, 0x90), QStringLiteral("i")),
                                                Badge(QColor(0x3C, 0xA0, 0x50), QStringLiteral("!")),
                                                Badge(QColor(0x30, 0x70, 0xD0), QStringLiteral("i")),
                                                Badge(QColor(0xE8, 0x9A, 0x20), QStringLiteral("!")),
                                                Badge(QColor(0xD0, 0x30, 0x30), QStringLiteral("x"))};
    // Values outside the table are pulled to its ends: -1 gives the first badge and 7 the last, so
    // the index is valid for any int.
    return Images[std::size_t(std::clamp(Severity, 0, 4))];
}

const QIcon& TContentImages::Extras(bool Present)
{
    // A plus in a box: outlined while offered, filled once the line has them.
    static const std::array<QIcon, 2> Drawn = [] {
        std::array<QIcon, 2> Made;
        for (int Filled = 0; Filled < 2; ++Filled)
            Made[std::size_t(Filled)] = Draw([Filled](QPainter& Painter) {
                const QColor Color(0x2E, 0x8B, 0x57);
                Painter.setPen(QPen(Color, 1));
                Painter.setBrush(Filled ? QBrush(Color) : QBrush(Qt::white));
                Painter.drawRect(QRectF(2.5, 2.5, 11, 11));
                // The sign takes the opposite colour of its box, white on green or green on white,
                // or it would vanish in the filled version.
                Painter.setPen(QPen(Filled ? Qt::white : Color, 2));
                Painter.drawLine(QPointF(8, 5), QPointF(8, 11));
                Painter.drawLine(QPointF(5, 8), QPointF(11, 8));
            });
        return Made;
    }();
    return Drawn[Present ? 1 : 0];
}

const QIcon& TContentImages::RelatedLabour()
{
    // A clock: the labour that goes with the quantity.
    static const QIcon Image = Draw([](QPainter& Painter) {
        Painter.setPen(QPen(QColor(0x60, 0x40, 0xA0), 1.5));
        Painter.setBrush(Qt::white);
        Painter.drawEllipse(QRectF(2, 2, 12, 12));
        Painter.drawLine(QPointF(8, 8), QPointF(8, 4.5));
        Painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    });
    return Image;
}

const QIcon& TContentImages::Lock()
{
    static const QIcon Image = Draw([](QPainter& Painter) {
        const QColor Color(0x70, 0x60, 0x30);
        Painter.setPen(QPen(Color, 1.5));
        Painter.setBrush(Qt::NoBrush);
        // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // 180 * 16 is the upper half. Its ends lie at y 6, the middle of the rectangle, where the
        // two straight lines carry on down to the body at y 8.
        Painter.drawArc(QRectF(4.5, 2, 7, 8), 0, 180 * 16);
        Painter.drawLine(QPointF(4.5, 6), QPointF(4.5, 8));
        Painter.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
        Painter.setBrush(QColor(0xD8, 0xB0, 0x40));
        Painter.drawRect(QRectF(3, 8, 10, 6.5));
    });
    return Image;
}
