#pragma once

#include "foundation/forms/WebFetch.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

// The most pixels a fetched picture may have: a few bytes can announce a picture that takes
// gigabytes once decoded.
constexpr qint64 MaxImagePixels = 40'000'000;

// The picture that Data holds, in any format Qt reads, of at most MaxImagePixels pixels; False,
// with Image untouched, for anything else.
bool DecodeImage(const QByteArray& Data, QImage& Image);

// The picture at Url (http or https; redirects followed to either) into Graphic; False, with
// Graphic untouched, for an empty address, a failed fetch or a body that is no picture. It
// never raises and never shows anything.
bool LoadFromUrl(QPixmap& Graphic, const QString& Url, const TWebFetch& Settings = {});
