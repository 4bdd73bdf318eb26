#include "ui/project/views/ProductInformation.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "foundation/AppValues.h"
#include "foundation/Extensibility.h"
#include "foundation/ExtensibilityBridge.h"
#include "foundation/NetUtils.h"
#include "platform/persistence/InstantAttribute.h"
#include "support/RegistryKeyTest.h"
#include "tools/bridge/StandInBridge.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's opener of every scheme a test hands it.
class TOpenedAddresses : public QObject
{
    Q_OBJECT

public:
    explicit TOpenedAddresses(const QStringList& Schemes)
        : FSchemes(Schemes)
    {
        // Qt finds the slot by its name through the meta object, which is why the class needs
        // Q_OBJECT, a public slot called Open and the moc include at the end.
        for (const QString& Scheme : FSchemes)
            QDesktopServices::setUrlHandler(Scheme, this, "Open");
    }
    // The handlers are registered globally with a pointer to this object, so they are removed
    // before it dies.
    ~TOpenedAddresses() override
    {
        for (const QString& Scheme : FSchemes)
            QDesktopServices::unsetUrlHandler(Scheme);
    }

    QStringList Opened;

public slots:
    void Open(const QUrl& Address) { Opened << Address.toString(); }

private:
    QStringList FSchemes;
};

class ProductInformationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        Product = InstantCreate<TProduct>();
        Product->SetNumber(u"5710123"_s);
        InitProductInformation();
    }
    void TearDown() override
    {
        // An empty function removes the view a test installed; its lambda captures locals of that
        // test by reference and must not outlive them.
        InstallProductPageView({});
        Product.reset();
        ReleaseGlobalObjects();
    }
    void AddArticle(const QString& Address)
    {
        auto Article = InstantCreate<TArticle>();
        Article->AttributeByName(u"ProductInfoUrl"_s).As<TInstantString>().SetValue(Article.get(), Address);
        Product->AddArticle(Article);
    }

    TInstantPtr<TProduct> Product;
};

TEST_F(ProductInformationTest, DataSheetsOpenOnlyWebAddressesFromTheArticlesInOrder)
{
    // All four schemes are caught, so an address wrongly let through shows up in Opened instead of
    // starting a program.
    TOpenedAddresses Desktop({u"http"_s, u"https"_s, u"file"_s, u"ftp"_s});
    EXPECT_EQ(OpenDataSheets(Product.get()), 0) << "no articles";
    for (const QString& Address :
         {u"https://example.dk/ark/1.pdf"_s, QString(), u"file:///usr/share/applications/x.desktop"_s,
          u"/etc/passwd"_s, u"ftp://example.dk/2.pdf"_s, u" http://example.dk/3.pdf "_s})
        AddArticle(Address);
    // Six articles, two openings: the empty address, the file address, the bare path and the ftp
    // address are passed over. The last one counts because the spaces around it are trimmed first.
    EXPECT_EQ(OpenDataSheets(Product.get()), 2);
    EXPECT_EQ(Desktop.Opened,
              (QStringList{u"https://example.dk/ark/1.pdf"_s, u"http://example.dk/3.pdf"_s}));
    EXPECT_EQ(OpenDataSheets(nullptr), 0);
}

TEST_F(ProductInformationTest, WithoutAnExtensionTheBuiltInViewShowsTheProductPage)
{
    ASSERT_FALSE(HasProductPageService()) << "no extension list, no view installed";
    EXPECT_THROW(ShowProductPage(Product.get(), true), Exception);
    QStringList Shown;
    InstallProductPageView([&](TProduct* Page, bool FullDetails) {
        // Both arguments go into the text, so "5710123 fuld" proves that the product and the
        // request for full details arrived.
        Shown << Page->GetNumber() + (FullDetails ? u" fuld"_s : QString());
    });
    EXPECT_TRUE(HasProductPageService());
    EXPECT_TRUE(ProductPagesOffered());
    ShowProductPage(Product.get(), true);
    EXPECT_EQ(Shown, QStringList{u"5710123 fuld"_s});

    // The switches are shared by the whole program; this copy is written back at the end.
    const TInternetSwitches Saved = InternetSwitches();
    InternetSwitches().AvoidInternetConnection = true;
    // A view is installed, so it is the switch alone that turns the pages off.
    EXPECT_FALSE(CanShowProductPages());
    InternetSwitches().AvoidInternetConnection = false;
    InternetSwitches().IgnoreInternetConnection = true;
    EXPECT_TRUE(CanShowProductPages());
    InternetSwitches() = Saved;
}

// The bridge stand-in with its component extensions, whose calls land as files in a drop
// folder; the extension list is built anew without them at the end.
class ProductPageBridgeTest : public TRegistryKeyTest
{
protected:
    ProductPageBridgeTest()
        : TRegistryKeyTest({ProgramRegistryKey() + u"\\Extensions"_s})
    {
    }
    void SetUp() override
    {
        RegisterModelClasses();
        // The bridge gets default settings from this provider, which TearDown clears again.
        ExtensibilityBridge().SetSettingsProvider([] { return TBridgeSettings(); });
    }
    void TearDown() override
    {
        InstallProductPageView({});
        StopExtensionBridge();
        {
            const TStandInBridge Plain(BridgePipeName());
            LoadExtensions();
            // Choosing the service again after the list is rebuilt keeps it from referring to an
            // extension of the finished test.
            InitProductInformation();
        }
        StopExtensionBridge();
        ExtensibilityBridge().SetSettingsProvider({});
        ReleaseGlobalObjects();
        TRegistryKeyTest::TearDown();
    }

    QTemporaryDir Drop;
};

TEST_F(ProductPageBridgeTest, TheFirstComponentInformationExtensionShowsTheProductPage)
{
    // Has to run before LoadExtensions asks for the components and stay until the page is shown,
    // so it lives for the whole test.
    const TStandInBridge Running(BridgePipeName(), {u"/Components"_s});
    LoadExtensions();
    // Every extension gets the same drop folder; whichever one takes the call, its file lands
    // there, and a single file means a single call.
    for (int Index = 0; Index < Extensions()->Count(); ++Index)
        Extensions()->Items(Index)->SetSettings({u"DropFolder="_s + Drop.path()});
    InitProductInformation();
    ASSERT_TRUE(HasProductPageService());
    // The extension goes before the built-in view.
    bool ViewShown = false;
    InstallProductPageView([&ViewShown](TProduct*, bool) { ViewShown = true; });
    auto Product = InstantCreate<TProduct>();
    Product->SetNumber(u"5710123"_s);
    ShowProductPage(Product.get(), true);
    EXPECT_FALSE(ViewShown);
    const QStringList Calls = QDir(Drop.path()).entryList(QDir::Files);
    ASSERT_EQ(Calls.size(), 1);
    QFile Call(Drop.filePath(Calls[0]));
    ASSERT_TRUE(Call.open(QIODevice::ReadOnly));
    // Text carries the product number and Flag the request for full details.
    EXPECT_EQ(QString::fromUtf8(Call.readAll()), u"Caption: Webkataloger\nText: 5710123\nFlag: true\n"_s);
}

} // namespace

#include "ProductInformationTest.moc"
