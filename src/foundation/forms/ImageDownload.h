#pragma once

#include "platform/net/NetClient.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

// How pictures are fetched: through the program's proxy, trusting the system's certificate
// authorities unless CaFile names others, and within bounds that keep a slow or hostile server
// from holding the window that waits for the picture.
struct TImageDownload
{
    TNetProxy Proxy;
    QString CaFile;
    qint64 MaxBytes = 8 * 1024 * 1024;
    int ConnectTimeoutSeconds = 5;
    int TimeoutMilliseconds = 10000;
};

// The most pixels a fetched picture may have: a few bytes can announce a picture that takes
// gigabytes once decoded.
constexpr qint64 MaxImagePixels = 40'000'000;

// The picture that Data holds, in any format Qt reads, of at most MaxImagePixels pixels; False,
// with Image untouched, for anything else.
bool DecodeImage(const QByteArray& Data, QImage& Image);

// The picture at Url (http or https; redirects followed to either) into Graphic; False, with
// Graphic untouched, for an empty address, a failed fetch or a body that is no picture. It
// never raises and never shows anything.
bool LoadFromUrl(QPixmap& Graphic, const QString& Url, const TImageDownload& Settings = {});
