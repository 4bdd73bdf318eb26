#include "ui/project/document/CatalogueOpener.h"

#include "foundation/Extensibility.h"
#include "foundation/forms/AddressOpener.h"

using namespace Qt::StringLiterals;

bool ShowComponentCatalog(const QString& Query, const TShoppingHandlers& Handlers)
{
    const TExtensionList* List = Extensions();
    TExtension* Catalog = List ? List->FindComponentCatalog() : nullptr;
    if (!Catalog)
        return false;
    RegisterShoppingHandlers(Handlers);
    // The extensions answer nothing when all went well: an answer is an address to open or a
    // message, and the catalogue was asked either way.
    ShowExtensionAnswer(Catalog->LookupComponents(u"Komponenter"_s, Query));
    return true;
}

bool ShowWebCatalogs(const TShoppingHandlers& Handlers)
{
    const TExtensionList* List = Extensions();
    TExtension* Shop = List ? List->FindComponentShop() : nullptr;
    if (!Shop)
        return false;
    RegisterShoppingHandlers(Handlers);
    ShowExtensionAnswer(Shop->ShopForComponents(u"Webkataloger"_s));
    return true;
}
