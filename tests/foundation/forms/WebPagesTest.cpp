/*
 * Exercises the page reading functions against a local HTTP server, a port that never answers, and
 * plain strings and addresses. The fetcher is a global setting, so the fixture installs the
 * network fetcher before each of its tests and takes it out afterwards, while the server and its
 * three pages are shared by the suite. Tests outside the fixture that need the network must
 * install and remove the fetcher themselves. What comes back is the body element as written, or
 * nothing when a page could not be read.
 */
#include "foundation/forms/WebPages.h"

#include "foundation/forms/NewsReaderForm.h"

#include "support/SilentPort.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One server for the suite: starting it is the slow part.
class WebPagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Server = std::make_unique<TTestHttpServer>();
        // The tag is in capitals and has an attribute, so the tests show that it is found whatever
        // its case and comes back unchanged. The escaped bytes are æøå in UTF-8.
        Server->AddFile(u"vare.html"_s,
                        "<html><head><title>Vare</title></head>"
                        "<BODY class=\"side\"><p>Lampe 60 W \xc3\xa6\xc3\xb8\xc3\xa5</p></BODY></html>");
        Server->AddFile(u"mangler.html"_s, "<html><body><h1>Varen findes ikke</h1></body></html>");
        // The lone byte E6 followed by a letter is not valid UTF-8, which forces the fallback to
        // the Windows code page, where it is æ.
        Server->AddFile(u"gammel.html"_s, "<html><body>Kr\xe6vet</body></html>");
    }
    static void TearDownTestSuite() { Server.reset(); }
    void SetUp() override { SetWebPageFetcher(NetWebPageFetcher({})); }
    void TearDown() override { SetWebPageFetcher(nullptr); }

    static inline std::unique_ptr<TTestHttpServer> Server;
};

TEST_F(WebPagesTest, TheBodyOfThePageAsItIsWritten)
{
    EXPECT_EQ(GetPageHtmlDefault(Server->Url(u"/vare.html"_s)),
              u"<BODY class=\"side\"><p>Lampe 60 W æøå</p></BODY>"_s);
    EXPECT_EQ(GetPageHtmlDefault(Server->Url(u"/gammel.html"_s)), u"<body>Krævet</body>"_s)
        << "a page that is no UTF-8 is read in the Windows code page";
    // An HTTP error, and addresses that are not the web's, give nothing.
    for (const QString& Address :
         {Server->Url(u"/findes-ikke.html"_s), u"file:///etc/passwd"_s, u"ftp://127.0.0.1/x"_s})
        EXPECT_EQ(GetPageHtmlDefault(Address), QString()) << Address.toStdString();
}

TEST_F(WebPagesTest, OnlyAReadPageHoldingTheExactTextIsNotAvailable)
{
    const QString NotFound = u"Varen findes ikke"_s;
    // The one false answer needs both conditions: the page was read, and it holds the text with
    // the same case. The cases below each break one of them.
    EXPECT_FALSE(IsPageAvailable(Server->Url(u"/mangler.html"_s), NotFound));
    EXPECT_TRUE(IsPageAvailable(Server->Url(u"/mangler.html"_s), u"varen findes ikke"_s)) << "case counts";
    EXPECT_TRUE(IsPageAvailable(Server->Url(u"/vare.html"_s), NotFound));
    EXPECT_TRUE(IsPageAvailable(Server->Url(u"/findes-ikke.html"_s), NotFound))
        << "nothing read counts as there";
    EXPECT_TRUE(IsPageAvailable(Server->Url(u"/mangler.html"_s), QString())) << "no not-found text, no miss";
}

TEST_F(WebPagesTest, APageIsReadAsABrowserWouldWithTheAddressItCameFrom)
{
    // The target is percent-encoded so that its own colon and slashes travel as one query value.
    // The address reported must be the one redirected to, since relative links are resolved from
    // there.
    const QString Page = Server->Url(u"/vare.html"_s);
    const TWebPage Read =
        ReadWebPage(Server->Url(u"/redirect?to="_s + QString::fromUtf8(QUrl::toPercentEncoding(Page))), {});
    EXPECT_EQ(Read.Url, QUrl(Page));
    EXPECT_EQ(Read.Html, u"<BODY class=\"side\"><p>Lampe 60 W æøå</p></BODY>"_s);
    EXPECT_EQ(Server->Requests().last()[u"headers"_s].toObject()[u"User-Agent"_s].toString(),
              u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0"_s);
    // Of the three addresses only the missing page reaches the server. The file address and the
    // empty one are turned down before a request is made, hence one more request and not three.
    const qsizetype Before = Server->Requests().size();
    for (const QString& Address : {Server->Url(u"/findes-ikke.html"_s), u"file:///etc/passwd"_s, QString()})
        EXPECT_FALSE(ReadWebPage(Address, {}).IsRead()) << Address.toStdString();
    EXPECT_EQ(Server->Requests().size(), Before + 1) << "only the web address is asked for";
}

TEST(LinkTarget, OnlyWebAddressesLeaveForTheBrowser)
{
    // The base has a folder, a last segment and a query, so each relative form shows: "../" climbs
    // from /vare/ to the root, and "?side=2" keeps the path but replaces "ref=a".
    const QUrl Page(u"https://el.example/vare/107?ref=a"_s);
    const struct
    {
        const char* Link;
        const char* Target;
    } Cases[] = {
        {"../billeder/107.png", "https://el.example/billeder/107.png"},
        {"?side=2", "https://el.example/vare/107?side=2"},
        {"http://andet.example/x", "http://andet.example/x"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"mailto:salg@el.example", ""},
        {"ftp://el.example/ark.pdf", ""},
    };
    // A refused link gives an empty QUrl, whose text is empty, so an empty Target in the table
    // stands for a refusal.
    for (const auto& Case : Cases)
        EXPECT_EQ(LinkTarget(Page, QUrl(QString::fromUtf8(Case.Link))).toString(),
                  QString::fromUtf8(Case.Target))
            << Case.Link;
    EXPECT_EQ(LinkTarget(QUrl(u"file:///tmp/side.html"_s), QUrl(u"andet.html"_s)), QUrl())
        << "a page that is no web page leads nowhere";
}

TEST(WebPages, AServerThatNeverAnswersIsGivenUpInTimeWhileEventsRun)
{
    SetWebPageFetcher(NetWebPageFetcher({}));
    const auto Uninstall = qScopeGuard([] { SetWebPageFetcher(nullptr); });
    TSilentPort Silent;
    bool TimerRan = false;
    QTimer::singleShot(50, [&TimerRan] { TimerRan = true; });
    QElapsedTimer Clock;
    Clock.start();
    // The time-out is 400 ms. The 50 ms timer started above can only fire if the wait runs an
    // event loop, and the bounds on either side leave room for coarse timers and a busy machine.
    EXPECT_EQ(GetPageHtml(u"http://127.0.0.1:%1/side.html"_s.arg(Silent.Port()), 400), QString());
    EXPECT_GE(Clock.elapsed(), 350);
    EXPECT_LT(Clock.elapsed(), 2500);
    EXPECT_TRUE(TimerRan) << "the wait keeps the program's events going";
    // The reader given up on ends by its own time-out, a moment later; a test program that ended
    // under it would tear down what the reader still uses.
    QTest::qWait(1500);
}

TEST(PageBody, APageWithoutBodyIsReadAsOne)
{
    EXPECT_EQ(PageBody(u"Bare tekst"_s), u"<body>Bare tekst</body>"_s);
    EXPECT_EQ(PageBody(u"<body>Uafsluttet"_s), u"<body>Uafsluttet</body>"_s);
}

} // namespace
