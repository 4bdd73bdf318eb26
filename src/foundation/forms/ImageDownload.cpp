#include "foundation/forms/ImageDownload.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Some sites answer only browsers.
constexpr char UserAgent[] = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";

} // namespace

bool DecodeImage(const QByteArray& Data, QImage& Image)
{
    QBuffer Source;
    Source.setData(Data);
    Source.open(QIODevice::ReadOnly);
    QImageReader Reader(&Source);
    const QSize Size = Reader.size();
    if (Size.isValid() && qint64(Size.width()) * Size.height() > MaxImagePixels)
        return false;
    QImage Read = Reader.read();
    if (Read.isNull() || qint64(Read.width()) * Read.height() > MaxImagePixels)
        return false;
    Image = std::move(Read);
    return true;
}

bool LoadFromUrl(QPixmap& Graphic, const QString& Url, const TImageDownload& Settings)
{
    if (Url.isEmpty())
        return false;
    TNetRequest Request;
    Request.Url = Url;
    Request.Proxy = Settings.Proxy;
    Request.CaFile = Settings.CaFile;
    Request.UserAgent = UserAgent;
    Request.RedirectToHttp = true;
    Request.MaxBytes = Settings.MaxBytes;
    Request.ConnectTimeoutSeconds = Settings.ConnectTimeoutSeconds;
    Request.StallSeconds = Settings.ConnectTimeoutSeconds;
    Request.TimeoutMilliseconds = Settings.TimeoutMilliseconds;
    QImage Image;
    try {
        if (!DecodeImage(TNetClient::Get(Request), Image))
            return false;
    } catch (const Exception&) {
        // A picture that cannot be had is no picture: the caller shows none.
        return false;
    }
    Graphic = QPixmap::fromImage(std::move(Image));
    return true;
}
