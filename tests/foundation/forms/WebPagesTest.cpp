#include "foundation/forms/WebPages.h"

#include "foundation/forms/NewsReaderForm.h"

#include "support/SilentPort.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>
#include <QScopeGuard>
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
        Server->AddFile(u"vare.html"_s,
                        "<html><head><title>Vare</title></head>"
                        "<BODY class=\"side\"><p>Lampe 60 W \xc3\xa6\xc3\xb8\xc3\xa5</p></BODY></html>");
        Server->AddFile(u"mangler.html"_s, "<html><body><h1>Varen findes ikke</h1></body></html>");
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
    EXPECT_FALSE(IsPageAvailable(Server->Url(u"/mangler.html"_s), NotFound));
    EXPECT_TRUE(IsPageAvailable(Server->Url(u"/mangler.html"_s), u"varen findes ikke"_s)) << "case counts";
    EXPECT_TRUE(IsPageAvailable(Server->Url(u"/vare.html"_s), NotFound));
    EXPECT_TRUE(IsPageAvailable(Server->Url(u"/findes-ikke.html"_s), NotFound))
        << "nothing read counts as there";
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
    EXPECT_EQ(GetPageHtml(u"http://127.0.0.1:%1/side.html"_s.arg(Silent.Port()), 400), QString());
    EXPECT_GE(Clock.elapsed(), 350);
    EXPECT_LT(Clock.elapsed(), 2500);
    EXPECT_TRUE(TimerRan) << "the wait keeps the program's events going";
}

TEST(PageBody, APageWithoutBodyIsReadAsOne)
{
    EXPECT_EQ(PageBody(u"Bare tekst"_s), u"<body>Bare tekst</body>"_s);
    EXPECT_EQ(PageBody(u"<body>Uafsluttet"_s), u"<body>Uafsluttet</body>"_s);
}

} // namespace
