/*
 * Fetches the publishers' web pages about one product and puts each page that is found in its own
 * tab. SetProduct empties and refills the tabs through Rebuild, which takes the publishers from
 * Publishers and hands them one by one to AddPage. The pages are fetched before the window is
 * shown, so ShowProductPages can look at PageCount and show a plain message in place of an empty
 * window.
 */
#include "ui/catalogue/ProductPageViewForm.h"

#include "ui/catalogue/WebPageViewFrame.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/WebPages.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"
#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

TProductPageViewForm::TProductPageViewForm(QWidget* Parent)
    : TTrenqoForm(Parent)
    , FPageControl(new QTabWidget(this))
    , FCloseAction(new QAction(u"Close"_s, this))
{
    setWindowTitle(u"Produktsider"_s);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FPageControl);
    FCloseAction->setShortcut(Qt::Key_Escape);
    addAction(FCloseAction);
    connect(FCloseAction, &QAction::triggered, this,
            [this] { RunCommand([this] { CloseActionExecute(); }); });
}

TProductPageViewForm::~TProductPageViewForm() = default;

// One object, made on first use and shared by all windows. It is returned by reference, so a
// setting changed through it applies to later fetches.
TWebFetch& TProductPageViewForm::PageFetch()
{
    static TWebFetch Settings;
    return Settings;
}

void TProductPageViewForm::SetProduct(TProduct* Product)
{
    // The same product is not fetched again; call Rebuild for that. A null product on a new form
    // also stops here, as FProduct starts as null.
    if (Product == FProduct)
        return;
    const THourglass Busy;
    FProduct = Product;
    Rebuild();
}

void TProductPageViewForm::Rebuild()
{
    // removeTab takes a page out without deleting it, so the unique_ptr frees it at the end of
    // each pass. The remaining tabs move down, which is why index 0 is taken until none is left.
    while (FPageControl->count() > 0) {
        const std::unique_ptr<QWidget> Page(FPageControl->widget(0));
        FPageControl->removeTab(0);
    }
    FPageCount = 0;
    for (const TInstantPtr<TDataProvider>& Publisher : Publishers())
        AddPage(*Publisher);
}

void TProductPageViewForm::CloseActionExecute()
{
    close();
}

const std::vector<TInstantPtr<TDataProvider>>& TProductPageViewForm::Publishers()
{
    if (FPublishersRead)
        return FPublishers;
    // Set before the read, so an unconnected catalogue also counts as read and this window keeps
    // its empty list.
    FPublishersRead = true;
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    if (!Catalogue.IsConnected())
        return FPublishers;
    TInstantSelector Selector(Catalogue.Connector());
    Selector.SetCommand(u"SELECT * FROM TDataProvider WHERE ProductLinkId IS NOT NULL"_s);
    Selector.Open();
    for (const TInstantPtr<TInstantObject>& Found : Selector.ObjectList())
        if (auto* Publisher = InstantCast<TDataProvider>(Found.get()))
            FPublishers.emplace_back(Publisher);
    return FPublishers;
}

void TProductPageViewForm::AddPage(TDataProvider& Publisher)
{
    // With no product each publisher is skipped, so SetProduct(nullptr) just empties the window.
    if (!FProduct || !Publisher.CanLinkProduct(FProduct))
        return;
    const TWebLink* Link = Publisher.ProductLink();
    if (!Link->IsActive() || Link->IsEmpty())
        return;
    QString Address;
    try {
        Address = Link->BuildUrl(FProduct);
    } catch (const Exception&) {
        // A template the publisher wrote wrong leads to no page.
        return;
    }
    const TWebPage Page = ReadWebPage(Address, PageFetch());
    // A page can be read and still say that the product is unknown, which is judged by the link's
    // own text for that case.
    if (!Page.IsRead() || !IsPageAvailable(Page, Link->NotFoundText()))
        return;
    auto* Frame = new TWebPageViewFrame(PageFetch(), FPageControl);
    FPageControl->addTab(Frame, Link->Title());
    Frame->ShowPage(Page);
    ++FPageCount;
}

QSize ProductPagesSize(const QSize& Screen)
{
    // Multiplying before dividing keeps the integer result exact to the pixel: 1000 x 800 gives
    // 800 x 640, while 1920 x 1080 gives 1536 x 864 and is cut to 1024 x 768.
    return {std::min(Screen.width() * 4 / 5, 1024), std::min(Screen.height() * 4 / 5, 768)};
}

void ShowProductPages(TProduct* Product)
{
    const std::unique_ptr<TProductPageViewForm> Form = CreateForm<TProductPageViewForm>();
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Form->resize(ProductPagesSize(Screen->size()));
    Form->SetProduct(Product);
    if (Form->PageCount() > 0)
        Form->exec();
    else
        UserInteraction().ShowMessage(u"Ingen produktsider fundet"_s);
}
