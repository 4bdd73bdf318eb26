// Feeds arbitrary bytes to the picture step of a download: whatever is taken as a picture is
// one of at most the allowed pixels, and anything refused leaves the caller's picture as it was.
#include "foundation/forms/ImageDownload.h"

#include "support/FuzzSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Seeds for a new corpus: a small picture in the formats Qt writes, and a header that
// announces far too many pixels.
void WriteSeeds(const QString& Folder)
{
    QDir().mkpath(Folder);
    QImage Picture(6, 4, QImage::Format_ARGB32);
    Picture.fill(QColor(200, 40, 10, 128));
    for (const char* Format : {"png", "bmp", "ppm", "xpm", "jpg"}) {
        QFile File(Folder + u"/picture."_s + QString::fromLatin1(Format));
        if (File.open(QIODevice::WriteOnly))
            Picture.save(&File, Format);
    }
    QFile Huge(Folder + u"/huge.ppm"_s);
    if (Huge.open(QIODevice::WriteOnly))
        Huge.write(QByteArray(QByteArray("P6\n30000 30000\n255\n") + QByteArray(16, '\x7f')));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    QImage Image(1, 1, QImage::Format_RGB32);
    if (DecodeImage(FuzzInput(Data, Size), Image)) {
        QUORVA_FUZZ_CHECK(!Image.isNull());
        QUORVA_FUZZ_CHECK(qint64(Image.width()) * Image.height() <= MaxImagePixels);
    } else {
        QUORVA_FUZZ_CHECK(Image.size() == QSize(1, 1));
    }
    return 0;
}
