/*
 * Fetches a picture from an address and decodes it, writing to the caller's variable only after
 * full success.
 */
#include "foundation/forms/ImageDownload.h"

#include <QBuffer>
#include <QImageReader>

bool DecodeImage(const QByteArray& Data, QImage& Image)
{
    QBuffer Source;
    Source.setData(Data);
    Source.open(QIODevice::ReadOnly);
    QImageReader Reader(&Source);
    const QSize Size = Reader.size();
    // The announced size is tested before decoding: 10000 x 5000 gives 50 million and is refused.
    // The qint64 keeps the product from overflowing int.
    if (Size.isValid() && qint64(Size.width()) * Size.height() > MaxImagePixels)
        return false;
    QImage Read = Reader.read();
    // Catches pictures whose format announced no size beforehand.
    if (Read.isNull() || qint64(Read.width()) * Read.height() > MaxImagePixels)
        return false;
    Image = std::move(Read);
    return true;
}

bool LoadFromUrl(QPixmap& Graphic, const QString& Url, const TWebFetch& Settings)
{
    if (Url.isEmpty())
        return false;
    QImage Image;
    try {
        if (!DecodeImage(TNetClient::Get(WebFetchRequest(Url, Settings)), Image))
            return false;
    } catch (const Exception&) {
        // A picture that cannot be had is no picture: the caller shows none.
        return false;
    }
    Graphic = QPixmap::fromImage(std::move(Image));
    return true;
}
