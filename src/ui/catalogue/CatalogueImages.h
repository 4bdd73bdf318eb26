#pragma once

#include <QPixmap>

class QPainter;
class QRect;

// The pictures that stand for a value in the catalogue's grids, painted once in the size of a
// small icon.

// The kind of a basket line's subject (stProduct, stLabour, stModule, stAssembly); a null
// picture for any other kind.
const QPixmap& SubjectTypeImage(int SubjectType);
// A price the user accepted.
const QPixmap& AcceptedPriceImage();
// Draws Image centred in Rect; a null picture draws nothing.
void DrawCellImage(QPainter& Canvas, const QRect& Rect, const QPixmap& Image);
