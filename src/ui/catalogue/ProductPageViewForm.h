#pragma once

#include "foundation/forms/TrenqoForm.h"
#include "foundation/forms/WebFetch.h"

#include "platform/persistence/InstantObject.h"

#include <QSize>

#include <vector>

class QAction;
class QTabWidget;
class TDataProvider;
class TProduct;

// "Produktsider": a tab for each publisher's page about one product, in the order of the
// publishers; a publisher whose page is not there, or says it has no such product, gets none.
class TProductPageViewForm : public TTrenqoForm
{
    Q_OBJECT

public:
    explicit TProductPageViewForm(QWidget* Parent = nullptr);
    ~TProductPageViewForm() override;

    // How every window reads the publishers' pages; the program sets its proxy at start.
    static TWebFetch& PageFetch();

    TProduct* Product() const { return FProduct; }
    // Another product, under the busy cursor, rebuilds the tabs.
    void SetProduct(TProduct* Product);
    // The publishers' pages that were found for the product.
    int PageCount() const { return FPageCount; }
    QTabWidget* PageControl() const { return FPageControl; }
    QAction* CloseAction() const { return FCloseAction; }

    virtual void Rebuild();
    void CloseActionExecute();

private:
    // The publishers with a product link, read from the catalogue once per window.
    const std::vector<TInstantPtr<TDataProvider>>& Publishers();
    // Adds the tab of Publisher's page about the product when the page is there.
    void AddPage(TDataProvider& Publisher);

    QTabWidget* FPageControl;
    QAction* FCloseAction;
    TProduct* FProduct = nullptr;
    int FPageCount = 0;
    std::vector<TInstantPtr<TDataProvider>> FPublishers;
    bool FPublishersRead = false;
};

// The window's size on a screen of Screen: four fifths of it, at most 1024 x 768.
QSize ProductPagesSize(const QSize& Screen);

// Shows the publishers' pages about Product in a modal window, or "Ingen produktsider fundet"
// when no publisher has one.
void ShowProductPages(TProduct* Product);
