/*
 * Loads pictures from local test servers over http and https and checks that a failure answers
 * false, shows no window and leaves the caller's pixmap as it was. The certificates, the CA file
 * and the four servers are made once for the suite and shared by its tests. A test starts from
 * Settings(), which trusts that CA file, and tightens its own copy where a limit is to be hit.
 * DecodeImage is tested by itself at the end, on bytes without a server.
 */
#include "foundation/forms/ImageDownload.h"

#include "support/SilentPort.h"
#include "support/TestHttpServer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A noisy picture, so that its PNG is some kilobytes.
QByteArray PngPicture(int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    // The fixed seed gives the same picture in every run. Noise hardly compresses: 64 x 48 pixels
    // of three bytes are 9216 bytes, so the PNG stays well above SmallBody.
    QRandomGenerator Noise(7);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, Noise.generate());
    QByteArray Png;
    QBuffer Out(&Png);
    Out.open(QIODevice::WriteOnly);
    Image.save(&Out, "PNG");
    return Png;
}

// Looks at every top-level window of the application, so a message box or progress window left
// open by a download would be noticed.
bool AnyWindowShown()
{
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (Window->isVisible())
            return true;
    return false;
}

// An http server, an https server whose certificate the CA file trusts, one whose certificate
// nothing trusts and one whose trusted certificate names another host; all serve the same files.
class ImageDownloadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Comes first, because CaFile() and the certificate paths all lie in this folder.
        Keys = std::make_unique<QTemporaryDir>();
        const QString Folder = Keys->path();
        MakeTestCertificate(Folder, u"trusted"_s, u"IP:127.0.0.1"_s);
        MakeTestCertificate(Folder, u"untrusted"_s, u"IP:127.0.0.1"_s);
        MakeTestCertificate(Folder, u"elsewhere"_s, u"DNS:billeder.example"_s);
        // The CA file is the two certificates one after the other. "untrusted" is left out, while
        // "elsewhere" is in, so that the latter can be refused only for its host name. What is
        // written here is flushed when the file closes at the end of this function, before the
        // first test reads it.
        QFile Authorities(CaFile());
        ASSERT_TRUE(Authorities.open(QIODevice::WriteOnly));
        for (const QString& Name : {u"trusted"_s, u"elsewhere"_s}) {
            QFile Pem(QDir(Folder).filePath(Name + u".pem"_s));
            ASSERT_TRUE(Pem.open(QIODevice::ReadOnly));
            Authorities.write(Pem.readAll());
        }
        const auto Secure = [&Folder](const QString& Name) {
            return std::make_unique<TTestHttpServer>(QDir(Folder).filePath(Name + u".pem"_s),
                                                     QDir(Folder).filePath(Name + u".key"_s));
        };
        Plain = std::make_unique<TTestHttpServer>();
        Trusted = Secure(u"trusted"_s);
        Untrusted = Secure(u"untrusted"_s);
        Elsewhere = Secure(u"elsewhere"_s);
        const QByteArray Picture = PngPicture(64, 48);
        for (TTestHttpServer* Server : {Plain.get(), Trusted.get(), Untrusted.get(), Elsewhere.get()}) {
            Server->AddFile(u"vare.png"_s, Picture);
            // Asked for as /halv.png, in the case of a truncated body.
            Server->AddFile(u"halv.png.cut"_s, Picture);
            Server->AddFile(u"tekst.png"_s, "<html><body>Ikke et billede</body></html>");
            // A header announcing 900 million pixels, in a few bytes.
            Server->AddFile(u"kæmpe.ppm"_s, QByteArray("P6\n30000 30000\n255\n") + QByteArray(64, '\x7f'));
        }
        // The case with a cap proves something only if the picture is larger than that cap.
        ASSERT_GT(Picture.size(), SmallBody);
        // A real picture, so that a file: address is refused for its scheme and not for its
        // content.
        QFile Local(Keys->filePath(u"lokal.png"_s));
        ASSERT_TRUE(Local.open(QIODevice::WriteOnly));
        Local.write(Picture);
    }
    static void TearDownTestSuite()
    {
        // The static pointers would otherwise live until the program exits. The servers go before
        // the folder that holds their certificates and keys.
        Plain.reset();
        Trusted.reset();
        Untrusted.reset();
        Elsewhere.reset();
        Keys.reset();
    }
    static QString CaFile() { return Keys->filePath(u"authorities.pem"_s); }
    // Returns a fresh value each time, so a test can change its limits without touching those of
    // another.
    static TWebFetch Settings()
    {
        TWebFetch Result;
        Result.CaFile = CaFile();
        return Result;
    }

    static constexpr qint64 SmallBody = 4096;
    static inline std::unique_ptr<QTemporaryDir> Keys;
    static inline std::unique_ptr<TTestHttpServer> Plain, Trusted, Untrusted, Elsewhere;
};

TEST_F(ImageDownloadTest, APictureLoadsOverHttpsHttpAndRedirectsBetweenThem)
{
    const QString Picture = Trusted->Url(u"/vare.png"_s);
    // Both direct addresses and a redirect in each direction, http to https and https to http. The
    // target is percent-encoded so that it travels whole as the value of one query parameter.
    for (const QString& Url :
         {Picture, Plain->Url(u"/vare.png"_s),
          Plain->Url(u"/redirect?to="_s + QString::fromUtf8(QUrl::toPercentEncoding(Picture))),
          Trusted->Url(u"/redirect?to="_s +
                       QString::fromUtf8(QUrl::toPercentEncoding(Plain->Url(u"/vare.png"_s))))}) {
        QPixmap Graphic;
        EXPECT_TRUE(LoadFromUrl(Graphic, Url, Settings())) << Url.toStdString();
        EXPECT_EQ(Graphic.size(), QSize(64, 48)) << Url.toStdString();
    }
}

TEST_F(ImageDownloadTest, EveryFailureAnswersFalseSilentlyAndLeavesTheGraphic)
{
    TWebFetch Small = Settings();
    Small.MaxBytes = SmallBody;
    // Without the CA file the same server and picture that load in the test above are refused,
    // which shows that the file is what makes the certificate trusted.
    TWebFetch System = Settings();
    System.CaFile.clear();
    const QString LocalFile = QUrl::fromLocalFile(Keys->filePath(u"lokal.png"_s)).toString();
    struct TCase
    {
        const char* What;
        QString Url;
        TWebFetch Settings;
    } Cases[] = {
        {"an empty address", QString(), Settings()},
        {"a 404", Trusted->Url(u"/findes-ikke.png"_s), Settings()},
        {"a truncated body", Trusted->Url(u"/halv.png"_s), Settings()},
        {"a body above the cap", Trusted->Url(u"/vare.png"_s), Small},
        {"a picture of too many pixels", Trusted->Url(u"/k%C3%A6mpe.ppm"_s), Settings()},
        {"a body that is no picture", Trusted->Url(u"/tekst.png"_s), Settings()},
        {"a redirect to a file: address",
         Trusted->Url(u"/redirect?to="_s + QString::fromUtf8(QUrl::toPercentEncoding(LocalFile))),
         Settings()},
        {"a file: address", LocalFile, Settings()},
        {"a certificate nobody trusts", Untrusted->Url(u"/vare.png"_s), Settings()},
        {"a certificate the system does not trust", Trusted->Url(u"/vare.png"_s), System},
        {"a trusted certificate of another host", Elsewhere->Url(u"/vare.png"_s), Settings()},
    };
    for (const TCase& Case : Cases) {
        // The 2 x 2 pixmap is a marker: a download that replaced it would leave 64 x 48, and one
        // that cleared it 0 x 0.
        QPixmap Graphic(2, 2);
        Graphic.fill(Qt::green);
        EXPECT_FALSE(LoadFromUrl(Graphic, Case.Url, Case.Settings)) << Case.What;
        EXPECT_EQ(Graphic.size(), QSize(2, 2)) << Case.What;
    }
    EXPECT_FALSE(AnyWindowShown());
}

TEST_F(ImageDownloadTest, ASilentServerIsGivenUpInTime)
{
    TSilentPort Silent;
    TWebFetch Quick = Settings();
    // Even if both limits ran out one after the other, 1000 + 700 ms would leave 1300 ms of the
    // 3000 allowed below for a slow machine.
    Quick.ConnectTimeoutSeconds = 1;
    Quick.TimeoutMilliseconds = 700;
    QElapsedTimer Clock;
    Clock.start();
    QPixmap Graphic;
    EXPECT_FALSE(LoadFromUrl(Graphic, u"http://127.0.0.1:%1/vare.png"_s.arg(Silent.Port()), Quick));
    EXPECT_LT(Clock.elapsed(), 3000);
    EXPECT_TRUE(Graphic.isNull());
    EXPECT_FALSE(AnyWindowShown());
}

} // namespace

TEST(DecodeImage, TakesQtsFormatsWithinThePixelBound)
{
    QImage Image;
    EXPECT_TRUE(DecodeImage(PngPicture(5, 3), Image));
    EXPECT_EQ(Image.size(), QSize(5, 3));
    // No data, a bare GIF signature, a PNG cut off and a header announcing too many pixels. The
    // first 40 bytes of a PNG still hold its signature and size header (8 + 25 bytes), so that one
    // fails in the data after them.
    for (const QByteArray& Data :
         {QByteArray(), QByteArray("GIF89a"), PngPicture(5, 3).left(40),
          QByteArray(QByteArray("P6\n30000 30000\n255\n") + QByteArray(64, '\x7f'))}) {
        QImage Untouched(1, 1, QImage::Format_RGB32);
        EXPECT_FALSE(DecodeImage(Data, Untouched)) << Data.left(20).toStdString();
        EXPECT_EQ(Untouched.size(), QSize(1, 1));
    }
}
