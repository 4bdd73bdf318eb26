/*
 * Shows a product's page through an extension or an installed view, and opens the data sheets of
 * its articles as web addresses. Both ways of showing a page sit in one shared record, filled by
 * InitProductInformation and InstallProductPageView. One of them must have supplied something
 * before ShowProductPage is called with a product, or it throws. An extension takes precedence
 * over the view.
 */
#include "ui/project/views/ProductInformation.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "foundation/Extensibility.h"
#include "foundation/NetUtils.h"
#include "foundation/WebAddress.h"
#include "foundation/forms/AddressOpener.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/rtl/Exceptions.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TProductInformation
{
    // Nothing here deletes these extensions; the list only points to them.
    std::vector<TExtension*> Extensions;
    TProductPageView View;
};

// The record is created on the first call, so it can be used whatever the order in which static
// objects are set up.
TProductInformation& Information()
{
    static TProductInformation Shared;
    return Shared;
}

} // namespace

// An assembly is represented by its element. The result is null if that element, or a subject that
// is no assembly, is not a product.
TProduct* ProductOfSubject(TSubject* Subject)
{
    if (auto* Assembly = InstantCast<TAssembly>(Subject))
        return InstantCast<TProduct>(Assembly->Element());
    return InstantCast<TProduct>(Subject);
}

void InstallProductPageView(TProductPageView View)
{
    Information().View = std::move(View);
}

void InitProductInformation()
{
    const TExtensionList* List = Extensions();
    // Each call replaces the earlier list. Without an extension list it becomes empty, and
    // ShowProductPage turns to the view.
    Information().Extensions = List ? List->GetComponentInformationExtensions() : std::vector<TExtension*>();
}

bool CanShowProductPages()
{
    return IsInternetAvailable();
}

bool ProductPagesOffered()
{
    return true;
}

bool HasProductPageService()
{
    return !Information().Extensions.empty() || Information().View;
}

void ShowProductPage(TProduct* Product, bool FullDetails)
{
    if (!Product)
        return;
    // Only the first extension is asked, even if there are several.
    if (!Information().Extensions.empty()) {
        ShowExtensionAnswer(Information().Extensions.front()->ShowComponentDetails(
            u"Webkataloger"_s, Product->GetNumber(), FullDetails));
        return;
    }
    if (!Information().View)
        throw Exception(u"Produktsider kan ikke vises: der er hverken en webkatalog-udvidelse eller en "
                        u"produktside-visning."_s);
    Information().View(Product, FullDetails);
}

int OpenDataSheets(TProduct* Product)
{
    int Opened = 0;
    // A null product ends the loop at once and gives 0.
    for (int Index = 0; Product && Index < Product->GetArticleCount(); ++Index) {
        TArticle* Article = Product->GetArticle(Index);
        const QString Address =
            Article->AttributeByName(u"ProductInfoUrl"_s).As<TInstantString>().Value().trimmed();
        // Only addresses that really opened are counted: of three articles with one blank address,
        // one that fails to open and one that opens, the result is 1.
        if (!Address.isEmpty() && IsWebAddress(QUrl(Address)) && OpenWebAddress(QUrl(Address)))
            ++Opened;
    }
    return Opened;
}
