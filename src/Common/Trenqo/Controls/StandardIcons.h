#pragma once

#include <QStyle>

class QIcon;

// The style's standard icon, made once per style: the style builds each one anew from its image
// files, and every page of every window asks for the same few.
const QIcon& StandardIcon(const QStyle& Style, QStyle::StandardPixmap Pixmap);
