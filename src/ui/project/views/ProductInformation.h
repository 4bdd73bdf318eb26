#pragma once

#include <functional>

class TProduct;
class TSubject;

// The product information service of the content page, the material summary and the catalogue
// forms: a product's page through the first component-information extension, else through the
// built-in product page view, and its data sheets in the user's browser.

// The product of a line's subject: the product itself, or the product an assembly mounts.
TProduct* ProductOfSubject(TSubject* Subject);

// The built-in product page view, which the catalogue forms install.
using TProductPageView = std::function<void(TProduct* Product, bool FullDetails)>;
void InstallProductPageView(TProductPageView View);

// Takes the component-information extensions of the application's extension list; called once
// at start-up after the extensions are known (and again whenever the list is built anew).
void InitProductInformation();
// The internet is there for a product page.
bool CanShowProductPages();
bool ProductPagesOffered();
// An extension or the built-in view can show product pages.
bool HasProductPageService();
// Raises with a Danish message when nothing can show product pages.
void ShowProductPage(TProduct* Product, bool FullDetails);
// Opens the product-information address of each of the product's articles, in order, in the
// user's browser. These addresses come from supplier data: only web addresses (http, https)
// are opened, any other is skipped. The number of addresses opened.
int OpenDataSheets(TProduct* Product);
