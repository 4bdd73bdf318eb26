#pragma once

#include <QPixmap>

class QPainter;
class QRect;

// The pictures that stand for a value in the catalogue's grids, painted once in the size of a
// small icon.

// The kind of a subject (stProduct, stLabour, stModule, stAssembly, stAddition); a null
// picture for any other kind.
const QPixmap& SubjectTypeImage(int SubjectType);
// An element's working status: esUndefined, esSelected, esDraft, esComplete; a null picture for
// the others.
const QPixmap& ElementStatusImage(int Status);
// The direction of a substitution item: both ways, forward only, back only (0 to 2); a null
// picture for any other value.
const QPixmap& DirectionImage(int Direction);
// A price the user accepted.
const QPixmap& AcceptedPriceImage();
// Draws Image centred in Rect; a null picture draws nothing.
void DrawCellImage(QPainter& Canvas, const QRect& Rect, const QPixmap& Image);
