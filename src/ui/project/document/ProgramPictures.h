#pragma once

#include <QPixmap>
#include <QSize>

// The program's own emblem, drawn rather than shipped: Index 0 for the main edition, 1 for the
// second; Size 0 gives 48 x 48.
QPixmap ProgramPicture(int Index, QSize Size);
// The splash's background: a soft band of the edition's colour over white.
QPixmap SplashBackground(int Index, QSize Size);
