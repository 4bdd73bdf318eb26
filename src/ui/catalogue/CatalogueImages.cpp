/*
 * Paints the small pictures that catalogue grids show in place of numbers, and centres them in
 * their cells. Each public lookup builds its pixmaps on the first call, keeps them for the life of
 * the program and returns references, so painting a cell copies no picture. The kind, status or
 * direction serves directly as an index into an array, which ties the order of the entries to the
 * numbering of the values. A value outside the array gets a null pixmap, which the cell drawing
 * skips.
 */
#include "ui/catalogue/CatalogueImages.h"

#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Trenqo/Controls/DrawnImage.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A blue box: a material.
void DrawProduct(QPainter& Painter)
{
    // A pen one unit wide covers half a unit on each side of its path, so an edge at 2.5 fills 2
    // to 3 exactly. Whole coordinates would straddle two units and blur.
    Painter.setPen(QPen(QColor(0x10, 0x40, 0x90), 1));
    Painter.setBrush(QColor(0x50, 0x8C, 0xE0));
    Painter.drawRect(QRectF(2.5, 4.5, 11, 9));
    Painter.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
}

// A clock: working time.
void DrawLabour(QPainter& Painter)
{
    Painter.setPen(QPen(QColor(0x80, 0x50, 0x00), 1.5));
    Painter.setBrush(QColor(0xF0, 0xC0, 0x40));
    Painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // Both hands start at (8, 8), the centre of the face: 1.5 + 13 / 2 = 8.
    Painter.drawLine(QPointF(8, 8), QPointF(8, 4));
    Painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

// Three stacked lines: a module of lines.
void DrawModule(QPainter& Painter)
{
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0x30, 0x90, 0x40));
    // The bars start at 2.5, 7 and 11.5 and are 3 high, which leaves gaps of 1.5 and ends the last
    // at 14.5.
    for (int Row = 0; Row < 3; ++Row)
        Painter.drawRect(QRectF(2, 2.5 + Row * 4.5, 12, 3));
}

// A box with a screw in front: a material mounted.
void DrawAssembly(QPainter& Painter)
{
    // The box goes first, because the screw head has to cover its lower right corner.
    DrawProduct(Painter);
    Painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    Painter.setBrush(QColor(0xD0, 0xD0, 0xD0));
    Painter.drawEllipse(QRectF(7.5, 8.5, 7, 7));
    Painter.drawLine(QPointF(9, 12), QPointF(13, 12));
}

// An orange plus: an addition to other lines.
void DrawAddition(QPainter& Painter)
{
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xE0, 0x70, 0x10));
    Painter.drawRect(QRectF(6, 2, 4, 12));
    Painter.drawRect(QRectF(2, 6, 12, 4));
}

// Sets the pen but no brush: drawPath also fills with the current brush, so the painter must
// arrive without one or the open tick would become a filled shape.
void DrawTick(QPainter& Painter, const QColor& Colour)
{
    Painter.setPen(QPen(Colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath Tick;
    Tick.moveTo(3, 8.5);
    Tick.lineTo(6.5, 12);
    Tick.lineTo(13, 4);
    Painter.drawPath(Tick);
}

// A green tick.
void DrawAccepted(QPainter& Painter)
{
    DrawTick(Painter, QColor(0x10, 0xA0, 0x30));
}

// The working states: an empty ring for none, a blue dot once chosen, a half-filled dot while
// work goes on and a dark green tick when it is done.
void DrawNoStatus(QPainter& Painter)
{
    Painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
}

// Uses the same circle as the empty ring, so the mark keeps its place and size when the status
// changes.
void DrawSelected(QPainter& Painter)
{
    Painter.setPen(QPen(QColor(0x10, 0x40, 0x90), 1));
    Painter.setBrush(QColor(0x50, 0x8C, 0xE0));
    Painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
}

void DrawDraft(QPainter& Painter)
{
    Painter.setPen(QPen(QColor(0x80, 0x50, 0x00), 1));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xF0, 0xC0, 0x40));
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock: the pie starts at
    // the top (90) and runs 180 degrees through the left, filling the left half. Its box from 4 to
    // 12 just fits inside the ring, whose line covers 3 to 4 and 12 to 13.
    Painter.drawPie(QRectF(4, 4, 8, 8), 90 * 16, 180 * 16);
}

void DrawComplete(QPainter& Painter)
{
    DrawTick(Painter, QColor(0x10, 0x60, 0x20));
}

// An arrow along the middle, its heads at the ends asked for.
void DrawArrow(QPainter& Painter, bool Forward, bool Back)
{
    // The round joins and caps keep the heads' points soft; with neither head asked for, only the
    // shaft is drawn.
    Painter.setPen(QPen(QColor(0x20, 0x50, 0xA0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
    if (Forward)
        Painter.drawPolyline(QPolygonF({QPointF(9.5, 4), QPointF(13.5, 8), QPointF(9.5, 12)}));
    if (Back)
        Painter.drawPolyline(QPolygonF({QPointF(6.5, 4), QPointF(2.5, 8), QPointF(6.5, 12)}));
}

} // namespace

const QPixmap& SubjectTypeImage(int SubjectType)
{
    // The entries must stand in the order of the st constants, which have to count up from 0. A
    // new kind needs both an entry here and a wider range check below.
    static const QPixmap Images[] = {DrawnImage(DrawProduct), DrawnImage(DrawLabour), DrawnImage(DrawModule),
                                     DrawnImage(DrawAssembly), DrawnImage(DrawAddition)};
    // A static null picture, because the function returns a reference that must stay valid after
    // the call.
    static const QPixmap None;
    return SubjectType >= stProduct && SubjectType <= stAddition ? Images[SubjectType] : None;
}

const QPixmap& ElementStatusImage(int Status)
{
    // Indexed by status, so the order must follow esUndefined, esSelected, esDraft, esComplete.
    static const QPixmap Images[] = {DrawnImage(DrawNoStatus), DrawnImage(DrawSelected),
                                     DrawnImage(DrawDraft), DrawnImage(DrawComplete)};
    static const QPixmap None;
    return Status >= esUndefined && Status <= esComplete ? Images[Status] : None;
}

const QPixmap& DirectionImage(int Direction)
{
    static const QPixmap Images[] = {DrawnImage([](QPainter& Painter) { DrawArrow(Painter, true, true); }),
                                     DrawnImage([](QPainter& Painter) { DrawArrow(Painter, true, false); }),
                                     DrawnImage([](QPainter& Painter) { DrawArrow(Painter, false, true); })};
    static const QPixmap None;
    // The bound comes from the array itself: with three entries, 2 gives the back arrow and 3 the
    // null picture.
    return Direction >= 0 && Direction < int(std::size(Images)) ? Images[Direction] : None;
}

const QPixmap& AcceptedPriceImage()
{
    static const QPixmap Image = DrawnImage(DrawAccepted);
    return Image;
}

void DrawCellImage(QPainter& Canvas, const QRect& Rect, const QPixmap& Image)
{
    if (Image.isNull())
        return;
    // Moves a rectangle of the picture's size onto the cell's centre without scaling. For a 16 by
    // 16 picture in a 40 by 20 cell at (0, 0), the centre is (19, 9) in whole numbers and the
    // picture lands at (12, 2).
    QRect Place(QPoint(), Image.size());
    Place.moveCenter(Rect.center());
    Canvas.drawPixmap(Place, Image);
}
