#include "ui/project/document/WindowsFixture.h"

#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "foundation/RegistryUtils.h"
#include "platform/registry/Registry.h"
#include "tools/bridge/StandInBridge.h"
#include "ui/project/document/DocumentActions.h"

#include "ui/catalogue/ModalScript.h"
#include "ui/project/dialogs/DemoCatalogueState.h"
#include "ui/project/dialogs/SubjectWizardForm.h"
#include "ui/project/document/GatewayClient.h"
#include "ui/project/document/InstrumentationGateway.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/AbacusFolder.h"
#include "Common/Agents/AgentsInstall.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/ProjectAgents.h"
#include "foundation/Pipes.h"
#include "foundation/Preferences.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString Cable = u"1001010000107"_s;
// With a two-digit assembly code after it the number names an assembly of this element:
// 1002010000541 and "02" give 100201000054102.
const QString Switch = u"1002010000541"_s;
// As the catalogue shows them.
const QString CableShown = u"10.01010.000107"_s;
// The thirteen digits are grouped as two, five and six, so 1002010000541 is shown as
// 10.02010.000541. Requests take the plain form, answers carry this one.
const QString SwitchShown = u"10.02010.000541"_s;

// Gives each test a running gateway of its own and a way to ask it something without blocking the
// thread that has to do the work.
class GatewayTest : public WindowsFixture
{
protected:
    void SetUp() override
    {
        WindowsFixture::SetUp();
        Catalogue.emplace();
        Gateway.emplace(Name);
        // Ready before it starts, so that no request can meet the "starting up" answer.
        Gateway->SetReady(true);
        Gateway->Start();
    }
    void TearDown() override
    {
        // Taken down in the opposite order of use: the gateway goes first so that no request is
        // served while windows close, and the catalogue last because both work from it.
        Gateway.reset();
        WindowsFixture::TearDown();
        Catalogue.reset();
    }

    // The request from a shop on a thread of its own, while this thread serves events.
    QByteArray Ask(const QByteArray& Request)
    {
        // Set only after Answer is written. The waiting thread looks at this flag alone and reads
        // Answer after the join.
        std::atomic<bool> Done = false;
        QByteArray Answer;
        const QString Path = TPipeEnd(Name).GetPipePath();
        std::thread Client([&] {
            Answer = SocketRequest(Path, Request);
            Done = true;
        });
        // Waiting this way keeps events running, which the gateway needs to carry the request out;
        // a plain join here would hold up the very answer it waits for.
        EXPECT_TRUE(QTest::qWaitFor([&Done] { return Done.load(); }, 15000));
        // The thread uses Request, Path and Answer by reference, so it has to end before this
        // function returns.
        Client.join();
        return Answer;
    }
    // Checks the success code, cuts off its two characters and parses the rest. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value; an error answer
    // therefore fails the test and goes on as an empty array.
    static QJsonArray JsonOf(const QByteArray& Answer)
    {
        EXPECT_TRUE(Answer.startsWith("0;")) << Answer.left(200).toStdString();
        QJsonParseError Error;
        const QJsonDocument Document = QJsonDocument::fromJson(Answer.mid(2), &Error);
        EXPECT_EQ(Error.error, QJsonParseError::NoError) << Error.errorString().toStdString();
        return Document.array();
    }
    // Keeps order and duplicates, so a test can compare the result with the order asked for. An
    // entry without the key shows up as an empty string.
    static QStringList NumbersOf(const QJsonArray& Products)
    {
        QStringList Numbers;
        for (const QJsonValue& Product : Products)
            Numbers << Product[u"EanNumber"_s].toString();
        return Numbers;
    }

    // The process id keeps test programs that run at the same time off each other's socket.
    const QString Name = u"Quorva.Instrumentation.Gateway.test-%1"_s.arg(QCoreApplication::applicationPid());
    std::optional<TDemoCatalogueState> Catalogue;
    // Optional so that SetUp and TearDown decide when it lives. Declared after the catalogue, it
    // would also be destroyed before it.
    std::optional<TInstrumentationGateway> Gateway;
};

// Arguments are split first and percent escapes decoded afterwards: "a%20b" stays one argument,
// while the plain blank in "a b" ends it after "a". Quotes keep "a, b" together, and Ping ignores
// the further argument c. A percent sign at the very end stands for itself, but "%zz" is an error.
TEST_F(GatewayTest, RequestsAreAnsweredAsTheGrammarReadsThem)
{
    const QByteArray Echo = "0;Instrumentation Gateway successfully received: ";
    struct TCase
    {
        // Bytes rather than text, since one case holds a NUL and another a lone Windows-1252 byte.
        // The NUL case states its length, 9, because the literal would otherwise end at the NUL.
        QByteArray Request;
        QByteArray Answer;
    } Cases[] = {
        {"Ping(hello)", Echo + "hello"},
        {"Ping", "1;Method \"Ping\" needs an argument"},
        {"Ping()", "1;Method \"Ping\" needs an argument"},
        {"Ping(a%20b)", Echo + "a b"},
        {"Ping(a b)", Echo + "a"},
        {"Ping(\"a, b\",c)", Echo + "a, b"},
        {"Ping(x", "1;Parenthesis mismatch in \"Ping(x\""},
        {"Ping)x(", "1;Parenthesis mismatch in \"Ping)x(\""},
        {"ping(x)", "1;Method \"ping\" not found"},
        {"Ping(%zz)", "1;'zz' is not a valid hexadecimal value"},
        // Splitting would take the NUL for a blank and serve "Ping(a)".
        {QByteArray("Ping(a\0b)", 9), "1;A request may not hold a NUL character"},
        {"Ping(50%)", Echo + "50%"},
        // Escaped UTF-8, escaped and plain Windows-1252; the answer is UTF-8.
        {"Ping(%C3%A6bler)", Echo + "\xc3\xa6"
                                    "bler"},
        {"Ping(%E6bler)", Echo + "\xc3\xa6"
                                 "bler"},
        {"Ping(\xe6"
         "bler)",
         Echo + "\xc3\xa6"
                "bler"},
        {"GetArticles(0000000000000)", "0;[]"},
        {"GetProducts(0000000000000)", "0;[]"},
        {"InsertShoppingItems(%5B%5D)", "0;"},
        {"AbortShopping(x)", "0;"},
    };
    // Every case opens a new connection to the same gateway, so an error answer must also leave it
    // able to serve the next request.
    for (const TCase& Case : Cases)
        EXPECT_EQ(Ask(Case.Request), Case.Answer) << Case.Request.toStdString();
    EXPECT_TRUE(Ask("InsertShoppingItems(%7Bnot json)").startsWith("1;Invalid JSON"));
    // "%7B%7D" decodes to {}, which is valid JSON but no array, so it gets a different message
    // from the broken text above.
    EXPECT_TRUE(Ask("InsertShoppingItems(%7B%7D)").startsWith("1;The shopping items are not a JSON array"));
}

TEST_F(GatewayTest, ProductsComeInTheOrderNamedAndArticlesAreTheProductsOwn)
{
    // The switch is named twice on purpose: the answer must repeat it, not merge the two.
    const QString Both = Switch + u',' + Cable + u',' + Switch;
    EXPECT_EQ(NumbersOf(JsonOf(Ask("GetProducts(\"" + Both.toUtf8() + "\")"))),
              QStringList({SwitchShown, CableShown, SwitchShown}));
    EXPECT_EQ(NumbersOf(JsonOf(Ask("GetProducts(" + Both.toUtf8() + ")"))), QStringList({SwitchShown}))
        << "unquoted, the commas separate the request's arguments";
    const QJsonObject Product = JsonOf(Ask("GetProducts(" + Cable.toUtf8() + ")"))[0].toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list also fails on a key too many.
    EXPECT_EQ(Product.keys(), QStringList({u"EanNumber"_s, u"ImageUrl"_s, u"Price"_s, u"Text"_s}));
    EXPECT_EQ(Product[u"Text"_s].toString(), u"PVC installationskabel 3G1,5 mm² hvid, ring 50 m"_s);
    EXPECT_GT(Product[u"Price"_s].toDouble(), 0);

    // One product gives two articles here. They share its number and text, and each has a supplier
    // number and a price.
    const QJsonArray Articles = JsonOf(Ask("GetArticles(" + Cable.toUtf8() + ")"));
    ASSERT_EQ(Articles.size(), 2);
    for (const QJsonValue& Article : Articles) {
        EXPECT_EQ(Article[u"EanNumber"_s].toString(), CableShown);
        EXPECT_FALSE(Article[u"SupplierNumber"_s].toString().isEmpty());
        EXPECT_EQ(Article[u"Text"_s].toString(), u"PVC installationskabel 3G1,5 mm² hvid, ring 50 m"_s);
        EXPECT_GT(Article[u"Price"_s].toDouble(), 0);
    }
}

TEST_F(GatewayTest, ACaptionWithABackslashAndALineBreakReachesTheShopAsStandardJson)
{
    TInstantPtr<TElement> Element;
    const TInstantPtr<TSubject> Found = FindSubject(Cable, nullptr, Element);
    auto* Product = InstantCast<TProduct>(Found.get());
    ASSERT_TRUE(Product);
    // The backslash at the very end matters most: written unescaped, it would swallow the closing
    // quote of the JSON string.
    Product->SetText(u"Kabel \\ 3G1,5\nring 50 m\\"_s);
    Product->Store();
    const QString Caption = Product->Caption();
    // Guards the test itself: if the caption dropped either character, the comparison below would
    // prove nothing about escaping.
    ASSERT_TRUE(Caption.endsWith(u'\\') && Caption.contains(u'\n'));
    const QJsonArray Products = JsonOf(Ask("GetProducts(" + Cable.toUtf8() + ")"));
    ASSERT_EQ(Products.size(), 1);
    EXPECT_EQ(Products[0][u"Text"_s].toString(), Caption);
}

TEST_F(GatewayTest, AnAnswerLargerThanAFrameSaysSo)
{
    QStringList Many;
    // The request still fits the two-byte length: 2000 numbers of 13 digits, 1999 commas and 15
    // characters around them make 28014 bytes, under the limit of 65535. The answer repeats
    // number, text, price and image for each, which does not fit.
    for (int I = 0; I < 2000; ++I)
        Many << Cable;
    const QByteArray Answer = Ask("GetProducts(\"" + Many.join(u',').toUtf8() + "\")");
    EXPECT_TRUE(Answer.startsWith("1;The answer of ")) << Answer.left(100).toStdString();
    EXPECT_TRUE(Answer.contains("too large")) << Answer.left(100).toStdString();
}

TEST_F(GatewayTest, NothingIsServedUntilTheProgramsFirstWindowIsOpen)
{
    Gateway->SetReady(false);
    // The shop is still connected and answered, with an error it can show, rather than left
    // waiting.
    EXPECT_TRUE(Ask("Ping(x)").startsWith("1;The program is starting up"));
    Gateway->SetReady(true);
    EXPECT_TRUE(Ask("Ping(x)").startsWith("0;"));
}

TEST_F(GatewayTest, ARequestTheBusyProgramDidNotTakeUpIsAnsweredAndNeverRun)
{
    int Inserted = 0;
    QObject Owner;
    // An empty item list reaches the handler too, which is why "%5B%5D" is enough to count calls.
    Gateway->SetInsertShoppingHandler(&Owner, [&Inserted](const TShoppingItemCollection&) { ++Inserted; });
    // Milliseconds, far below the ten seconds waited below, so the gateway has to give up first.
    Gateway->SetWorkTimeout(300);
    // This thread waits for the answer without serving events, as it does in a call to the
    // extension bridge.
    const QString Path = TPipeEnd(Name).GetPipePath();
    // Declared after Path, which the task uses by reference: the future from std::async waits for
    // its task when destroyed, so Path outlives it even if the assertion below leaves the test
    // early.
    std::future<QByteArray> Answer = std::async(
        std::launch::async, [&Path] { return SocketRequest(Path, "InsertShoppingItems(%5B%5D)"); });
    ASSERT_EQ(Answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(Answer.get().startsWith("1;The program was busy")) << "answered in time, no deadlock";
    // Gives anything still queued from the dropped request its chance to run before the count is
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(Inserted, 0) << "the dropped request must not run later";
    Gateway->SetWorkTimeout(TInstrumentationGateway::DefaultWorkTimeout);
    // The same request now runs once, which shows the handler was in place and the zero above came
    // from dropping the request.
    EXPECT_EQ(Ask("InsertShoppingItems(%5B%5D)"), "0;");
    EXPECT_EQ(Inserted, 1);
}

TEST_F(GatewayTest, AClosedWindowGetsNothingMore)
{
    TDocumentForm* Window = CreateDocumentForm();
    Window->NewProject();
    // Taken while the window lives and kept past its end, as the gateway keeps them. The owner
    // handed over with each handler is what ties the calls to the window's life.
    const TShoppingHandlers Handlers = Window->ShoppingHandlers();
    Gateway->SetInsertShoppingHandler(Handlers.Owner, Handlers.Insert);
    Gateway->SetAbortShoppingHandler(Handlers.Owner, Handlers.Abort);
    delete Window;
    // The JSON is full of quotes and commas, which the request grammar would split on, so it
    // travels percent-encoded.
    const QByteArray Items = QUrl::toPercentEncoding(u"[{\"Number\":\"%1\",\"Quantity\":1}]"_s.arg(Cable));
    EXPECT_EQ(Ask("InsertShoppingItems(" + Items + ")"), "0;");
    EXPECT_EQ(Ask("AbortShopping(x)"), "0;");
    // Time for calls queued behind the answers to run. Nothing is compared afterwards: the test
    // passes if none of them reaches into the deleted window.
    QTest::qWait(50);
}

// Adds a window with a new project, registered as the shopper and showing its content page, since
// items go only to the content page in front. Tests count the window's two notifications to see
// how the shopping ended.
class ShoppingHandOffTest : public GatewayTest
{
protected:
    void SetUp() override
    {
        GatewayTest::SetUp();
        // An unknown number becomes a local product through the freezer of the agents.
        InstallProjectAgents();
        GlobalObjects().GetPreferences().SetOptionFixMissingAssembly(false);
        Window = CreateDocumentForm();
        Window->NewProject();
        Window->show();
        const TShoppingHandlers Handlers = Window->ShoppingHandlers();
        Gateway->SetInsertShoppingHandler(Handlers.Owner, Handlers.Insert);
        Gateway->SetAbortShoppingHandler(Handlers.Owner, Handlers.Abort);
        Content = Window->findChild<TNodeContentViewForm*>();
        ASSERT_TRUE(Content);
        ShowPage(Content);
        // Good for one outcome only: whichever notification comes first clears both, so a test
        // that expects a second one has to set them again.
        Window->SetOnlineShoppingNotifications([this] { ++Cancelled; }, [this] { ++Completed; });
    }
    // A later test's project opens as it would without them: lifted by nothing.
    void TearDown() override
    {
        GatewayTest::TearDown();
        ProjectAgents() = {};
    }
    void ShowPage(TNodeViewForm* Page)
    {
        // QTabWidget signals nothing when the page is already the current one, so the selected
        // node is shown by an explicit call.
        TProjectViewForm& View = *Window->ProjectView();
        View.DetailPages()->setCurrentIndex(View.PageOf(Page));
        View.ShowSelectedNode();
    }
    // A new row on the page, the number typed into it and posted with Enter.
    void TypeNewNumber(const QString& Number)
    {
        QApplication::setActiveWindow(Window);
        // Key presses need an active window and a focused grid. An ASSERT here leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        TContentGrid* Grid = Content->ContentGrid();
        Grid->setFocus();
        Content->UpdateActions();
        QTest::keyClick(Grid, Qt::Key_Insert);
        ASSERT_EQ(Content->ContentExposer().State(), TInstantDataSetState::Insert);
        // The first Enter opens the editor in the new row; the one after the number posts it, and
        // an unknown number then brings up the wizard.
        QTest::keyClick(Grid, Qt::Key_Return);
        auto* Editor = qobject_cast<QLineEdit*>(Grid->Editor());
        ASSERT_TRUE(Editor) << "no editor opened";
        QTest::keyClicks(Editor, Number);
        QTest::keyClick(Editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The wizard's answer: search the component catalogue (online) or the local catalogues;
    // which search it offered is noted.
    std::function<void(TSubjectWizardForm&)> Search(bool Offline)
    {
        // What the wizard offers is noted before a button is checked, or the list would hold this
        // script's own choice.
        return [this, Offline](TSubjectWizardForm& Wizard) {
            Preselected << (Wizard.IsSearchOffline() ? u"offline"_s : u"online"_s);
            (Offline ? Wizard.SearchOfflineRadioButton : Wizard.SearchOnlineRadioButton)->setChecked(true);
            Wizard.OkButton()->click();
        };
    }
    std::function<void(TSubjectWizardForm&)> Cancel()
    {
        return [this](TSubjectWizardForm& Wizard) {
            Preselected << (Wizard.IsSearchOffline() ? u"offline"_s : u"online"_s);
            Wizard.CancelButton()->click();
        };
    }
    // -1 means the page shows no container at all, which a test must not take for an empty
    // project.
    int LineCount() const { return Content->Container() ? Content->Container()->GetNodeCount() : -1; }
    // The index is not checked and the node is taken to be a line, so wait for LineCount first.
    TAbacusSubject* SubjectOf(int Index) const
    {
        return static_cast<TLine*>(Content->Container()->GetNodes(Index))->GetSubject();
    }

    TDocumentForm* Window = nullptr;
    TNodeContentViewForm* Content = nullptr;
    int Cancelled = 0;
    int Completed = 0;
    // One entry for each scripted wizard, in the order they appeared.
    QStringList Preselected;
};

// Without a component catalogue "Søg i &Komponenter" leads back to the wizard, the local
// catalogues chosen.
TEST_F(ShoppingHandOffTest, WithoutAComponentCatalogueTheWizardAsksAgain)
{
    GlobalObjects().GetPreferences().SetSearchOfflineFirst(false);
    TModalScript User;
    // Two wizards are expected: the first is sent to the component catalogue, the second is
    // cancelled, which ends the row as well.
    User.Then<TSubjectWizardForm>(Search(false)).Then<TSubjectWizardForm>(Cancel());
    TypeNewNumber(u"4711"_s);
    ASSERT_TRUE(QTest::qWaitFor([&User] { return User.Done(); }, 5000));
    EXPECT_EQ(Preselected, (QStringList{u"online"_s, u"offline"_s}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Content->ContentExposer().IsEditing(); }, 2000))
        << "the row is cancelled";
    EXPECT_EQ(LineCount(), 0);
    EXPECT_EQ(Cancelled + Completed, 0) << "the window's notifications stay as they were";
}

TEST_F(ShoppingHandOffTest, AnAssemblyNumberGivesALineOfThatAssembly)
{
    // Asks the window directly, without the gateway; the lines are only returned here, not looked
    // for on the page.
    const std::vector<TInstantPtr<TAbacusNode>> Lines =
        Window->CreateShoppingLines({{Switch + u"02"_s, {}, 0, 2}});
    ASSERT_EQ(Lines.size(), 1u);
    auto* Assembly = dynamic_cast<TAssembly*>(static_cast<TLine*>(Lines[0].get())->GetSubject());
    ASSERT_TRUE(Assembly);
    EXPECT_EQ(Assembly->AssemblyCode(), u"02"_s);
}

TEST_F(ShoppingHandOffTest, ItemsBecomeLinesOfAssembliesElementsAndNewLocalProducts)
{
    // The text is escaped twice, for C++ and for JSON: four backslashes arrive as one, and "\\n"
    // arrives as a line break.
    const QString Items = u"[{\"Number\":\"%1\",\"Text\":\"Kabel\",\"Price\":5,\"Quantity\":3},"
                          "{\"Number\":\"%2\",\"Quantity\":2},"
                          "{\"Number\":\"9999999999999\",\"Text\":\"Ukendt \\\\ vare\\nny\",\"Price\":12.5,"
                          "\"Quantity\":1}]"_s.arg(Cable, Switch + u"02"_s);
    EXPECT_EQ(Ask("InsertShoppingItems(" + QUrl::toPercentEncoding(Items) + ")"), "0;");
    ASSERT_TRUE(QTest::qWaitFor([this] { return LineCount() == 3; }, 5000)) << LineCount();
    ASSERT_TRUE(SubjectOf(0));
    EXPECT_EQ(SubjectOf(0)->GetNumber(), Cable);
    EXPECT_EQ(static_cast<TLine*>(Content->Container()->GetNodes(0))->GetQuantity(), 3);
    auto* Assembly = dynamic_cast<TAssembly*>(SubjectOf(1));
    ASSERT_TRUE(Assembly) << "an element number with an assembly code";
    EXPECT_EQ(Assembly->AssemblyCode(), u"02"_s);
    EXPECT_EQ(Assembly->Element()->GetNumber(), Switch);
    EXPECT_EQ(static_cast<TLine*>(Content->Container()->GetNodes(1))->GetQuantity(), 2);
    // No catalogue knows this number, so the item's own text and price make a product local to the
    // project.
    auto* Local = dynamic_cast<TProduct*>(SubjectOf(2));
    ASSERT_TRUE(Local);
    EXPECT_TRUE(Local->IsLocal());
    EXPECT_EQ(Local->GetNumber(), u"9999999999999"_s);
    EXPECT_EQ(Local->GetText(), u"Ukendt \\ vare\nny"_s);
    EXPECT_DOUBLE_EQ(Local->ArticlePrice(), 12.5);
    // Once for the whole request of three items, not once for each.
    EXPECT_EQ(Completed, 1);
    EXPECT_EQ(Cancelled, 0);
}

TEST_F(ShoppingHandOffTest, OnlyTheActiveContentPageTakesItemsAndAnAbortCancels)
{
    TProjectViewForm& View = *Window->ProjectView();
    TNodeViewForm* Other = nullptr;
    for (TNodeViewForm* Page : View.Views())
        if (Page != Content)
            Other = Page;
    ASSERT_TRUE(Other);
    ShowPage(Other);
    const QByteArray Items = QUrl::toPercentEncoding(u"[{\"Number\":\"%1\",\"Quantity\":1}]"_s.arg(Cable));
    EXPECT_EQ(Ask("InsertShoppingItems(" + Items + ")"), "0;");
    // The items must be handled while the other page is still in front. Going back at once could
    // let them land on the content page.
    QTest::qWait(60);
    ShowPage(Content);
    EXPECT_EQ(LineCount(), 0);

    EXPECT_EQ(Ask("AbortShopping(x)"), "0;");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Cancelled == 1; }, 2000));
    EXPECT_EQ(Completed, 0);
    EXPECT_EQ(Ask("AbortShopping(x)"), "0;");
    QCoreApplication::processEvents();
    EXPECT_EQ(Cancelled, 1) << "either notification clears both";
}

TEST_F(ShoppingHandOffTest, APageAboutToShowAProductPageMakesTheWindowTheShopper)
{
    TInstrumentationGateway& Program = TInstrumentationGateway::Instance();
    // Clears the handler of the program-wide gateway, which is not the fixture's, so that only the
    // page's event can have registered the window.
    Program.SetAbortShoppingHandler(nullptr, {});
    ASSERT_TRUE(Content->OnBeforeShowProductPage);
    Content->OnBeforeShowProductPage(*Content, nullptr);
    EXPECT_EQ(Program.HandleRequest(u"AbortShopping(x)"_s), "0;");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Cancelled == 1; }, 2000));
}

// The row being typed takes the first item, an assembly, and the rest go in after it.
TEST_F(ShoppingHandOffTest, TheRowBeingTypedTakesAnAssemblyAndKeepsIt)
{
    const QByteArray One = QUrl::toPercentEncoding(u"[{\"Number\":\"%1\",\"Quantity\":2}]"_s.arg(Switch));
    EXPECT_EQ(Ask("InsertShoppingItems(" + One + ")"), "0;");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Completed == 1; }, 5000));
    // The first hand-off used up the notifications, so they are set again for the second.
    Window->SetOnlineShoppingNotifications([this] { ++Cancelled; }, [this] { ++Completed; });
    Content->ContentExposer().Cancel();
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    TContentGrid* Grid = Content->ContentGrid();
    Grid->setFocus();
    // With the cursor on the first record, Insert puts the new row before it. That is why the
    // older switch line ends up last.
    Grid->setCurrentIndex(Grid->NodeOfRecord(0, Grid->SectionOf(Content->Column(u"Number"_s))));
    Content->UpdateActions();
    QTest::keyClick(Grid, Qt::Key_Insert);
    ASSERT_EQ(Content->ContentExposer().State(), TInstantDataSetState::Insert);
    const QString Two = u"[{\"Number\":\"%1\",\"Quantity\":3},{\"Number\":\"%2\",\"Quantity\":1}]"_s.arg(
        Switch + u"02"_s, Cable);
    EXPECT_EQ(Ask("InsertShoppingItems(" + QUrl::toPercentEncoding(Two) + ")"), "0;");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Completed == 2; }, 5000));
    // One line from before plus two items: the typed row is filled by the first item, and only the
    // second adds a row.
    ASSERT_EQ(LineCount(), 3);
    auto* Assembly = dynamic_cast<TAssembly*>(SubjectOf(0));
    ASSERT_TRUE(Assembly) << "the typed row";
    EXPECT_EQ(Assembly->AssemblyCode(), u"02"_s);
    EXPECT_EQ(static_cast<TLine*>(Content->Container()->GetNodes(0))->GetQuantity(), 3);
    EXPECT_EQ(SubjectOf(1)->GetNumber(), Cable);
    EXPECT_EQ(SubjectOf(2)->GetNumber(), Switch) << "the line before stays as it was";
}

// F4 and F5 with the bridge stand-in's component extensions: the window becomes the shopper
// before the extension is asked.
class CatalogueOpenerTest : public ShoppingHandOffTest
{
protected:
    void SetUp() override
    {
        ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
        Bridge.emplace(BridgePipeName(), QStringList{u"/Components"_s});
        LoadExtensions();
        // Tells the loaded extensions where to write their calls, one file for each, which
        // Delivered reads back.
        for (int Index = 0; Index < Extensions()->Count(); ++Index)
            Extensions()->Items(Index)->SetSettings({u"DropFolder="_s + Drop.path()});
        // Comes last so that the window is created with the extensions already loaded.
        ShoppingHandOffTest::SetUp();
    }
    void TearDown() override
    {
        ShoppingHandOffTest::TearDown();
        StopExtensionBridge();
        Bridge.reset();
        {
            const TStandInBridge Plain(BridgePipeName());
            LoadExtensions();
        }
        StopExtensionBridge();
        ExtensibilityBridge().SetSettingsProvider({});
        TRegistry Registry;
        Registry.DeleteKey(ProgramRegistryKey() + u"\\Extensions"_s);
        Registry.Flush();
    }
    // Returns the first matching file by name; an empty result means that no such call was made or
    // its file could not be read.
    QString Delivered(const QString& Prefix) const
    {
        for (const QString& Name : QDir(Drop.path()).entryList(QDir::Files))
            if (Name.startsWith(Prefix)) {
                QFile Call(Drop.filePath(Name));
                return Call.open(QIODevice::ReadOnly) ? QString::fromUtf8(Call.readAll()) : QString();
            }
        return {};
    }

    QTemporaryDir Drop;
    std::optional<TStandInBridge> Bridge;
};

// "Søg i &Komponenter" searches the number in the component catalogue while the row waits: the
// items picked there fill it, and leaving the catalogue asks again, the catalogue chosen.
TEST_F(CatalogueOpenerTest, AnUnknownNumberIsShoppedForWhileItsRowWaits)
{
    GlobalObjects().GetPreferences().SetSearchOfflineFirst(true);
    TModalScript User;
    User.Then<TSubjectWizardForm>(Search(false));
    TypeNewNumber(u"4711"_s);
    ASSERT_TRUE(QTest::qWaitFor([&User] { return User.Done(); }, 5000));
    EXPECT_EQ(Delivered(u"lookup"_s), u"Caption: Komponenter\nText: 4711\n"_s);
    EXPECT_EQ(Content->ContentExposer().State(), TInstantDataSetState::Insert) << "the row waits";
    // Choosing the component catalogue in the wizard is remembered: the preference was true when
    // the test began.
    EXPECT_FALSE(GlobalObjects().GetPreferences().SearchOfflineFirst());
    const QByteArray Items = QUrl::toPercentEncoding(u"[{\"Number\":\"%1\",\"Quantity\":2}]"_s.arg(Cable));
    EXPECT_EQ(Ask("InsertShoppingItems(" + Items + ")"), "0;");
    // The count is tested first, so the subject is read only once there is a line.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return LineCount() == 1 && SubjectOf(0)->GetNumber() == Cable; }, 5000));
    EXPECT_EQ(static_cast<TLine*>(Content->Container()->GetNodes(0))->GetQuantity(), 2);
    // Done: leaving the catalogue now asks nothing (the script fails a wizard too many).
    EXPECT_EQ(Ask("AbortShopping(x)"), "0;");
    QTest::qWait(50);
    EXPECT_EQ(Cancelled + Completed, 0) << "the page took the window's notifications";
    EXPECT_EQ(LineCount(), 1);

    EXPECT_FALSE(Content->ContentExposer().IsEditing()) << "the row is posted with its item";
    User.Then<TSubjectWizardForm>(Search(false)).Then<TSubjectWizardForm>(Cancel());
    Preselected.clear();
    TypeNewNumber(u"4712"_s);
    // Only the first wizard has run. The second comes when the shop reports that the catalogue was
    // left.
    EXPECT_EQ(Preselected, QStringList{u"online"_s});
    EXPECT_EQ(Content->ContentExposer().State(), TInstantDataSetState::Insert) << "the row waits";
    EXPECT_EQ(Ask("AbortShopping(x)"), "0;");
    ASSERT_TRUE(QTest::qWaitFor([&User] { return User.Done(); }, 5000));
    EXPECT_EQ(Preselected, (QStringList{u"online"_s, u"online"_s}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Content->ContentExposer().IsEditing(); }, 2000))
        << "the row is cancelled";
    EXPECT_EQ(LineCount(), 1);
    EXPECT_EQ(SubjectOf(0)->GetNumber(), Cable);

    // Asked again, the user makes the subject in the project: the row takes it and is posted.
    User.Then<TSubjectWizardForm>(Search(false)).Then<TSubjectWizardForm>([](TSubjectWizardForm& Wizard) {
        Wizard.CreateNewSubjectRadioButton->setChecked(true);
        // The first OK moves on to the new subject's fields, the second finishes. A click on a
        // disabled button does nothing, so the actions are updated once the text is in.
        Wizard.OkButton()->click();
        Wizard.SubjectTypeEdit->setCurrentIndex(0);
        Wizard.SubjectTextEdit->setText(u"Nyt emne"_s);
        Wizard.UpdateActions();
        Wizard.OkButton()->click();
    });
    TypeNewNumber(u"M4713"_s);
    EXPECT_EQ(Ask("AbortShopping(x)"), "0;");
    ASSERT_TRUE(QTest::qWaitFor([&User] { return User.Done(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return LineCount() == 2; }, 2000));
    EXPECT_FALSE(Content->ContentExposer().IsEditing());
    QStringList Numbers{SubjectOf(0)->GetNumber(), SubjectOf(1)->GetNumber()};
    // Sorted because the position of the new row is not what is being tested.
    Numbers.sort();
    EXPECT_EQ(Numbers, (QStringList{Cable, u"M4713"_s}));
    // Only M4713 belongs to the project itself; the cable stays a catalogue subject and is not
    // counted.
    EXPECT_EQ(Window->Project()->GetSubjectCount(), 1);
}

TEST_F(CatalogueOpenerTest, F4AndF5RegisterTheWindowThenAskTheExtension)
{
    TDocumentActions& Actions = Window->Actions();
    Actions.UpdateActions();
    ASSERT_TRUE(Actions.ViewOnlineCatalogAction->isEnabled());
    ASSERT_TRUE(Actions.ViewWebshopsAction->isEnabled());
    TInstrumentationGateway& Program = TInstrumentationGateway::Instance();
    Program.SetAbortShoppingHandler(nullptr, {});
    Actions.ViewOnlineCatalogAction->trigger();
    // The text is empty because the catalogue is opened from the menu action, with no number typed
    // into a row.
    EXPECT_EQ(Delivered(u"lookup"_s), u"Caption: Komponenter\nText: \n"_s);
    EXPECT_EQ(Program.HandleRequest(u"AbortShopping(x)"_s), "0;");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Cancelled == 1; }, 2000)) << "the window shops";

    // Cleared again, so the second action has to register the window by itself and cannot rely on
    // the first.
    Program.SetAbortShoppingHandler(nullptr, {});
    Window->SetOnlineShoppingNotifications([this] { ++Cancelled; }, {});
    Actions.ViewWebshopsAction->trigger();
    EXPECT_EQ(Delivered(u"shop"_s), u"Caption: Webkataloger\n"_s);
    EXPECT_EQ(Program.HandleRequest(u"AbortShopping(x)"_s), "0;");
    // The count runs on from the first abort, hence two.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Cancelled == 2; }, 2000));
}

} // namespace
