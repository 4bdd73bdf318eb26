// The product pages window and its web page frame on the demo catalogue, against HTTP servers
// on 127.0.0.1: Ravnsborg's pages come over https, Kattegat's over plain http.
#include "ui/catalogue/CatalogueForms.h"
#include "ui/catalogue/ModalScript.h"
#include "ui/catalogue/ProductPageViewForm.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectSearchView.h"
#include "ui/catalogue/UserDatabase.h"
#include "ui/catalogue/WebPageViewFrame.h"
#include "ui/project/dialogs/DemoCatalogueState.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/NetUtils.h"
#include "platform/persistence/InstantSQLite.h"
#include "support/ScriptedInteraction.h"
#include "support/SilentPort.h"
#include "support/TestHttpServer.h"

#include <QAction>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Articles of Quorva, Ravnsborg (1100017) and Kattegat (1200024).
const QString BothPublishers = u"1001010000128"_s;
// An article of Ravnsborg only.
const QString RavnsborgOnly = u"1001010000114"_s;
// No article of either.
const QString Neither = u"1001010000135"_s;

// Takes the addresses handed to the user's browser instead of the desktop.
class TBrowserStandIn : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler through the meta-object by the slot's name, so Open must stay a slot
    // and keep its spelling. A mismatch would show only at run time.
    TBrowserStandIn()
    {
        for (const QString& Scheme : Schemes())
            QDesktopServices::setUrlHandler(Scheme, this, "Open");
    }
    // URL handlers are registered for the whole process, so each scheme is given back before the
    // object that receives them goes.
    ~TBrowserStandIn() override
    {
        for (const QString& Scheme : Schemes())
            QDesktopServices::unsetUrlHandler(Scheme);
    }

    // The addresses in the order they arrived. A link that the frame refuses leaves no entry.
    QStringList Opened;

public slots:
    void Open(const QUrl& Address) { Opened << Address.toString(); }

private:
    // The schemes file and javascript are taken over too, so a link of that kind that got through
    // would show up in Opened instead of reaching the desktop.
    static QStringList Schemes() { return {u"http"_s, u"https"_s, u"file"_s, u"javascript"_s}; }
};

class ProductPagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Keys = std::make_unique<QTemporaryDir>();
        MakeTestCertificate(Keys->path(), u"server"_s, u"IP:127.0.0.1"_s);
    }
    static void TearDownTestSuite() { Keys.reset(); }

    void SetUp() override
    {
        InstallCatalogueForms();
        ConnectDemoUserDatabase();
        // PageFetch() hands out settings shared by the whole process. The server's own certificate
        // serves as the trusted authority here, which lets the https pages pass verification.
        TProductPageViewForm::PageFetch().CaFile = Keys->filePath(u"server.pem"_s);
        Ravnsborg = Publisher(u"1100017"_s);
        Kattegat = Publisher(u"1200024"_s);
        // A fatal failure in SetUp keeps the test body from running, and the return also spares
        // the lines below from dereferencing a null publisher.
        ASSERT_TRUE(Ravnsborg && Kattegat);
        // The server's address is known only at run time, so the link is set here. The placeholder
        // becomes the product's number, giving /r/1001010000128.html for BothPublishers.
        Ravnsborg->ProductLink()->SetUrl(Secure.Url(u"/r/{ProductNumber}.html"_s));
        Kattegat->ProductLink()->SetUrl(Plain.Url(u"/k/{ProductNumber}.html"_s));
        // Files are named without the leading slash that Url() takes. Both scripts would write
        // "skript" into the page, so a script that ran would change the text the first test
        // compares.
        Secure.AddFile(
            u"r/"_s + BothPublishers + u".html"_s,
            "<html><head><script>document.write('skript')</script></head><body>"
            "<h1>Kabel hos Ravnsborg</h1><script>document.write('skript')</script></body></html>");
        Plain.AddFile(u"k/"_s + BothPublishers + u".html"_s, "<body><h1>Kabel hos Kattegat</h1></body>");
    }
    // Puts the shared settings back to their defaults, since tests add a certificate and shorten
    // the time limits. Left alone, these would carry over into later tests.
    void TearDown() override { TProductPageViewForm::PageFetch() = TWebFetch(); }

    static TInstantPtr<TDataProvider> Publisher(const QString& Id)
    {
        TInstantPtr<TInstantObject> Found =
            GlobalObjects().GetPublicDataContext().Connector()->RetrieveObject(u"TDataProvider"_s, Id);
        return TInstantPtr<TDataProvider>(InstantCast<TDataProvider>(Found.get()));
    }
    static TInstantPtr<TProduct> Catalogue(const QString& Number)
    {
        // FindSubject needs somewhere to put the element, but only the subject is used here.
        TInstantPtr<TElement> Element;
        TInstantPtr<TSubject> Found = FindSubject(Number, nullptr, Element);
        return TInstantPtr<TProduct>(InstantCast<TProduct>(Found.get()));
    }
    static QStringList Tabs(const TProductPageViewForm& Form)
    {
        QStringList Titles;
        for (int Index = 0; Index < Form.PageControl()->count(); ++Index)
            Titles << Form.PageControl()->tabText(Index);
        return Titles;
    }
    static TWebPageViewFrame* Frame(const TProductPageViewForm& Form, int Index)
    {
        // Gives null when there is no tab at Index or its widget is of another type.
        return qobject_cast<TWebPageViewFrame*>(Form.PageControl()->widget(Index));
    }
    // The tabs of a new window on the product Number.
    static QStringList TabsFor(const QString& Number)
    {
        // A new window for every call, because a window reads the publishers only once. A link
        // changed between two calls would otherwise go unnoticed.
        const auto Form = CreateForm<TProductPageViewForm>();
        TInstantPtr<TProduct> Product = Catalogue(Number);
        Form->SetProduct(Product.get());
        EXPECT_EQ(Form->PageCount(), Form->PageControl()->count());
        return Tabs(*Form);
    }

    static inline std::unique_ptr<QTemporaryDir> Keys;
    // Members are destroyed in reverse order, so the publisher pointers at the end let go of their
    // objects first and State goes last. Keep State ahead of them.
    TDemoCatalogueState State;
    TScriptedInteraction User;
    TTestHttpServer Secure{Keys->filePath(u"server.pem"_s), Keys->filePath(u"server.key"_s)};
    TTestHttpServer Plain;
    TInstantPtr<TDataProvider> Ravnsborg, Kattegat;
};

TEST_F(ProductPagesTest, TabsFollowThePublishersWithTheirTitlesAndShowTheCheckedPageWithoutScripts)
{
    const auto Form = CreateForm<TProductPageViewForm>();
    TInstantPtr<TProduct> Product = Catalogue(BothPublishers);
    // Setting up may already have logged something, so only the entries added after this point are
    // compared.
    const qsizetype Before = User.Log.size();
    Form->SetProduct(Product.get());
    EXPECT_EQ(User.Log.mid(Before), (QStringList{u"busy"_s, u"idle"_s})) << "checked under the busy cursor";
    EXPECT_EQ(Form->windowTitle(), u"Produktsider"_s);
    EXPECT_EQ(Form->PageCount(), 2);
    EXPECT_EQ(Tabs(*Form), (QStringList{u"Vis hos Ravnsborg"_s, u"Kattegat produktside"_s}));
    Form->show();
    QApplication::processEvents();
    const TWebPageViewFrame* First = Frame(*Form, 0);
    ASSERT_TRUE(First);
    EXPECT_EQ(First->Url(), Secure.Url(u"/r/"_s + BothPublishers + u".html"_s));
    EXPECT_EQ(First->WebBrowser()->toPlainText().trimmed(), u"Kabel hos Ravnsborg"_s) << "no script ran";
    EXPECT_EQ(Frame(*Form, 1)->WebBrowser()->toPlainText().trimmed(), u"Kabel hos Kattegat"_s);
    // Each page was read once, by its check, as a browser asks.
    EXPECT_EQ(Secure.Targets(), QStringList{u"/r/"_s + BothPublishers + u".html"_s});
    EXPECT_EQ(Plain.Targets(), QStringList{u"/k/"_s + BothPublishers + u".html"_s});
    EXPECT_EQ(Secure.Requests()[0][u"headers"_s].toObject()[u"User-Agent"_s].toString(),
              u"Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0"_s);

    // The window already shows this product, so the call must not cause a second request.
    Form->SetProduct(Product.get());
    EXPECT_EQ(Secure.Targets().size(), 1) << "the same product is not checked again";
}

// Counts the logged SQL statements that mention ProductLinkId while one window is moved between
// products.
TEST_F(ProductPagesTest, ThePublishersAreReadOncePerWindow)
{
    TInstantSQLiteConnector* Catalogue = GlobalObjects().GetPublicDataContext().Connector();
    Catalogue->SetLogSql(true);
    // The connector is shared, so logging is switched off however the test ends.
    const auto Quiet = qScopeGuard([Catalogue] { Catalogue->SetLogSql(false); });
    const auto Form = CreateForm<TProductPageViewForm>();
    // The local variable Catalogue hides the fixture's function of that name, hence the qualified
    // calls.
    const TInstantPtr<TProduct> Products[] = {ProductPagesTest::Catalogue(BothPublishers),
                                              ProductPagesTest::Catalogue(RavnsborgOnly)};
    // The order A, B, A makes each call a real change of product, so none of them is skipped as a
    // repeat.
    for (const TInstantPtr<TProduct>& Product : {Products[0], Products[1], Products[0]})
        Form->SetProduct(Product.get());
    EXPECT_EQ(Tabs(*Form), (QStringList{u"Vis hos Ravnsborg"_s, u"Kattegat produktside"_s}));
    EXPECT_EQ(Catalogue->Log().filter(u"ProductLinkId"_s).size(), 1);
}

TEST_F(ProductPagesTest, APublisherWhosePageIsMissingOrSaysSoGetsNoTab)
{
    // Ravnsborg keeps its tab in every case, and Tab tells whether Kattegat gets one as well. The
    // not-found text is matched with regard to case, and an empty one rules no page out. Each case
    // has its own path, so a page added for one cannot answer for another.
    const struct
    {
        const char* What;
        QString Template;
        QByteArray Page;
        QString NotFoundText;
        bool Tab;
    } Cases[] = {
        {"the page holds the not-found text", u"/k/a-{ProductNumber}.html"_s,
         "<body><p>Siden blev ikke fundet</p></body>", u"Siden blev ikke fundet"_s, false},
        {"the text in another case", u"/k/b-{ProductNumber}.html"_s, "<body>siden blev ikke fundet</body>",
         u"Siden blev ikke fundet"_s, true},
        {"a link without not-found text", u"/k/c-{ProductNumber}.html"_s, "<body>Kabel</body>", QString(),
         true},
        {"a 404", u"/k/mangler-{ProductNumber}.html"_s, {}, u"Siden blev ikke fundet"_s, false},
        {"a template the publisher wrote wrong", u"/k/{ProductNumber(8}.html"_s, {}, QString(), false},
    };
    for (const auto& Case : Cases) {
        Kattegat->ProductLink()->SetUrl(Plain.Url(Case.Template));
        Kattegat->ProductLink()->SetNotFoundText(Case.NotFoundText);
        // A case without a page adds no file, which is how the 404 comes about. For the others
        // mid(1) drops the leading slash: "/k/a-{ProductNumber}.html" is stored as
        // "k/a-1001010000128.html".
        if (!Case.Page.isEmpty())
            Plain.AddFile(QString(Case.Template).replace(u"{ProductNumber}"_s, BothPublishers).mid(1),
                          Case.Page);
        QStringList Expected{u"Vis hos Ravnsborg"_s};
        if (Case.Tab)
            Expected << u"Kattegat produktside"_s;
        EXPECT_EQ(TabsFor(BothPublishers), Expected) << Case.What;
    }
    // Five cases but four requests: a-, b-, c- and mangler-. The template with the unclosed
    // parenthesis is dropped before anything is sent.
    EXPECT_EQ(Plain.Targets().size(), 4) << "no request for the broken template";
}

TEST_F(ProductPagesTest, AnInactiveEmptyOrLimitedLinkIsSkippedWithoutARequest)
{
    // Both servers have a page for this product, so a missing tab can only come from the link
    // being skipped and not from a 404.
    Secure.AddFile(u"r/"_s + RavnsborgOnly + u".html"_s, "<body>Kabel</body>");
    Plain.AddFile(u"k/"_s + RavnsborgOnly + u".html"_s, "<body>Kabel</body>");
    EXPECT_EQ(TabsFor(RavnsborgOnly), QStringList{u"Vis hos Ravnsborg"_s})
        << "Kattegat's link is limited to its own products";
    Kattegat->ProductLink()->SetIsActive(false);
    EXPECT_EQ(TabsFor(BothPublishers), QStringList{u"Vis hos Ravnsborg"_s}) << "inactive";
    // Made active again so that the next check rests on the empty title and address alone.
    Kattegat->ProductLink()->SetIsActive(true);
    Kattegat->ProductLink()->SetTitle(QString());
    Kattegat->ProductLink()->SetUrl(QString());
    EXPECT_EQ(TabsFor(BothPublishers), QStringList{u"Vis hos Ravnsborg"_s}) << "neither title nor address";
    EXPECT_EQ(Plain.Requests().size(), 0);
}

TEST_F(ProductPagesTest, AProductWithoutAPublisherLinkShowsTheMessageAndNoWindow)
{
    // Kattegat's link is limited already. With Ravnsborg's limited too, no link applies to a
    // product that neither of them sells.
    Ravnsborg->ProductLink()->SetIsLimited(true);
    TInstantPtr<TProduct> Product = Catalogue(Neither);
    bool WindowShown = false;
    // If a modal window did open, its event loop would run this timer, which notes the window and
    // closes it so the test cannot hang. Otherwise the timer fires in processEvents() below and
    // finds nothing.
    QTimer::singleShot(0, [&WindowShown] {
        if (QWidget* Modal = QApplication::activeModalWidget()) {
            WindowShown = true;
            Modal->close();
        }
    });
    ShowProductPages(Product.get());
    QApplication::processEvents();
    EXPECT_FALSE(WindowShown);
    EXPECT_TRUE(User.Log.contains(u"message: Ingen produktsider fundet"_s))
        << User.Log.join(u'\n').toStdString();
    EXPECT_EQ(Secure.Requests().size() + Plain.Requests().size(), 0);
}

TEST_F(ProductPagesTest, TheSubjectBrowsersProductPagesOpenTheWindowModallyAndEscapeClosesIt)
{
    // The switches are shared by the whole process, so a copy is kept and put back when the test
    // ends.
    const TInternetSwitches Saved = InternetSwitches();
    InternetSwitches().IgnoreInternetConnection = true;
    const auto Restore = qScopeGuard([Saved] { InternetSwitches() = Saved; });
    TSubjectSearchBrowseForm View;
    View.SetSearchText(BothPublishers);
    View.SearchActionExecute();
    ASSERT_EQ(View.DataSet().ObjectCount(), 1);
    View.UpdateActions();
    ASSERT_TRUE(View.ShowProductPagesAction()->isEnabled());
    QStringList Seen;
    QSize Size;
    TModalScript Script;
    // Must be set up before the trigger, which returns only once the modal window has closed.
    // Title, tabs and size are copied out while the window is still open, and Escape is what ends
    // it.
    Script.Then<TProductPageViewForm>([&](TProductPageViewForm& Form) {
        Seen << Form.windowTitle() << Tabs(Form);
        Size = Form.size();
        QTest::keyClick(&Form, Qt::Key_Escape);
    });
    View.ShowProductPagesAction()->trigger();
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Seen, (QStringList{u"Produktsider"_s, u"Vis hos Ravnsborg"_s, u"Kattegat produktside"_s}));
    EXPECT_EQ(Size, ProductPagesSize(QGuiApplication::primaryScreen()->size()));
}

TEST_F(ProductPagesTest, TheFrameFollowsItsHistoryAndLinksLeaveForTheUsersBrowser)
{
    Secure.AddFile(u"b.html"_s, "<body>Anden</body>");
    TWebPageViewFrame Frame(TProductPageViewForm::PageFetch());
    QStringList Changes;
    // Connected before the first page is shown, so that the list holds every change from the
    // start.
    QObject::connect(&Frame, &TWebPageViewFrame::CanGoBackChanged,
                     [&Changes](bool Value) { Changes << (Value ? u"back"_s : u"no back"_s); });
    QObject::connect(&Frame, &TWebPageViewFrame::CanGoForwardChanged,
                     [&Changes](bool Value) { Changes << (Value ? u"forward"_s : u"no forward"_s); });
    const QString First = Secure.Url(u"/a.html"_s);
    const QString Second = Secure.Url(u"/b.html"_s);
    // The page is handed over as text and /a.html is never put on the server, so going back to it
    // works only from what the frame has kept.
    Frame.ShowPage(WebPageOf("<body>Første <a href=\"c.html\">c</a></body>", QUrl(First)));
    EXPECT_EQ(Frame.Url(), First);
    EXPECT_FALSE(Frame.CanGoBack());
    Frame.SetUrl(Second);
    EXPECT_EQ(Frame.WebBrowser()->toPlainText(), u"Anden"_s);
    EXPECT_TRUE(Frame.CanGoBack());
    Frame.WebBrowser()->backward();
    EXPECT_EQ(Frame.Url(), First);
    EXPECT_TRUE(Frame.WebBrowser()->toPlainText().startsWith(u"Første"_s));
    EXPECT_FALSE(Frame.CanGoBack());
    EXPECT_TRUE(Frame.CanGoForward());
    Frame.WebBrowser()->forward();
    EXPECT_EQ(Frame.Url(), Second);
    EXPECT_FALSE(Frame.CanGoForward());
    // Opening the second page gives "back", stepping back gives "no back" and "forward", and
    // stepping forward gives "back" and "no forward". The first page changes neither state and
    // adds nothing.
    EXPECT_EQ(Changes, (QStringList{u"back"_s, u"no back"_s, u"forward"_s, u"back"_s, u"no forward"_s}));
    EXPECT_EQ(Secure.Targets(), QStringList{u"/b.html"_s}) << "pages shown before are not read again";

    // Returns to the page that holds the link. The relative c.html is resolved against the page's
    // address and reaches the browser as /c.html, while the other two links are dropped.
    Frame.WebBrowser()->backward();
    TBrowserStandIn Browser;
    for (const char* Link : {"c.html", "file:///etc/passwd", "javascript:alert(1)"})
        emit Frame.WebBrowser()->anchorClicked(QUrl(QString::fromUtf8(Link)));
    EXPECT_EQ(Browser.Opened, QStringList{Secure.Url(u"/c.html"_s)});
    EXPECT_EQ(Secure.Targets().size(), 1) << "a link is not followed here";
}

TEST_F(ProductPagesTest, ASilentPublisherIsGivenUpInTime)
{
    TSilentPort Silent;
    Kattegat->ProductLink()->SetUrl(u"http://127.0.0.1:%1/k/{ProductNumber}.html"_s.arg(Silent.Port()));
    // Short limits keep the wait small. The bound of 3000 ms below leaves room for a slow machine,
    // and Ravnsborg's tab must still appear. TearDown restores the defaults.
    TProductPageViewForm::PageFetch().ConnectTimeoutSeconds = 1;
    TProductPageViewForm::PageFetch().TimeoutMilliseconds = 700;
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_EQ(TabsFor(BothPublishers), QStringList{u"Vis hos Ravnsborg"_s});
    EXPECT_LT(Clock.elapsed(), 3000);
}

TEST_F(ProductPagesTest, ThePicturesOfAPageOnASilentServerShareOneTimeOut)
{
    TSilentPort Silent;
    TProductPageViewForm::PageFetch().ConnectTimeoutSeconds = 1;
    TProductPageViewForm::PageFetch().TimeoutMilliseconds = 700;
    QByteArray Html = "<body>Billeder";
    // Waiting for eight pictures in turn would take 8 × 700 = 5600 ms, well over the bound of 3000
    // ms, so the test passes only if they share the time limit.
    for (int Index = 0; Index < 8; ++Index)
        Html += QStringLiteral("<img src=\"http://127.0.0.1:%1/%2.png\">")
                    .arg(Silent.Port())
                    .arg(Index)
                    .toUtf8();
    Html += "</body>";
    TWebPageViewFrame Frame(TProductPageViewForm::PageFetch());
    QElapsedTimer Clock;
    Clock.start();
    Frame.ShowPage(WebPageOf(Html, QUrl(Secure.Url(u"/billeder.html"_s))));
    Frame.show();
    QApplication::processEvents();
    EXPECT_TRUE(Frame.WebBrowser()->toPlainText().startsWith(u"Billeder"_s));
    EXPECT_LT(Clock.elapsed(), 3000) << "eight pictures of up to 700 ms each";
}

TEST(ProductPagesSize, FourFifthsOfTheScreenUpTo1024By768)
{
    EXPECT_EQ(ProductPagesSize({1000, 600}), QSize(800, 480));
    EXPECT_EQ(ProductPagesSize({1920, 1080}), QSize(1024, 768));
    EXPECT_EQ(ProductPagesSize({1280, 1024}), QSize(1024, 768));
    EXPECT_EQ(ProductPagesSize({1366, 768}), QSize(1024, 614));
}

} // namespace

#include "ProductPagesTest.moc"
