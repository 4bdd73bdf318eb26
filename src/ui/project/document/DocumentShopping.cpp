// The document window's side of shopping in outside catalogues (TDocumentForm, declared in
// DocumentForm.h): picked items become lines of the content page.
#include "ui/project/document/DocumentForm.h"

#include "ui/project/document/CatalogueOpener.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "foundation/utils/Utility.h"

#include <QScopeGuard>
#include <QTimer>

namespace {

// An element number and an assembly code, as the shops write an assembly.
constexpr int AssemblyNumberLength = 15;
constexpr int ElementNumberLength = 13;
// Lets the gateway's request finish before the lines go in.
constexpr int ShoppingInsertDelay = 20;

// A product of the project for an item that names nothing known: its number and text, and one
// article of the default supplier at the item's price.
TSubject* MakeLocalProduct(TProject& Project, const TShoppingItem& Item)
{
    TInstantPtr<TProduct> Product = InstantCreate<TProduct>();
    Product->SetNumber(Item.Number);
    Product->SetText(Item.Text);
    TInstantPtr<TArticle> Article = InstantCreate<TArticle>();
    Article->SetSupplier(GlobalObjects().Defaults().GetDefaultSupplier());
    Article->SetText(Item.Text);
    Product->AddArticle(Article);
    Article->SetPrice(Item.Price);
    return Project.LocalizeSubject(Product.get(), 0, false, 0);
}

} // namespace

TShoppingHandlers TDocumentForm::ShoppingHandlers()
{
    return {this, [this] { ShoppingAborted(); },
            [this](const TShoppingItemCollection& Items) {
                ShoppingItemsReceived(Items);
            }};
}

TNodeContentViewForm* TDocumentForm::ContentPage() const
{
    if (!FProjectView)
        return nullptr;
    for (TNodeViewForm* View : FProjectView->Views())
        if (auto* Content = dynamic_cast<TNodeContentViewForm*>(View))
            return Content;
    return nullptr;
}

void TDocumentForm::ShoppingItemsReceived(const TShoppingItemCollection& Items)
{
    TNodeContentViewForm* Page = ContentPage();
    if (!Page || FProjectView->ActiveView() != Page)
        return;
    std::vector<TInstantPtr<TAbacusNode>> Lines;
    try {
        Lines = CreateShoppingLines(Items);
    } catch (const std::exception&) {
        // A lookup that failed leaves the whole batch out: half a purchase would mislead.
        return;
    }
    QTimer::singleShot(ShoppingInsertDelay, this, [this, Lines] { InsertShoppingLines(Lines); });
}

TInstantPtr<TSubject> TDocumentForm::FindSubjectByNumber(const QString& Number,
                                                         TInstantPtr<TElement>& Element)
{
    TProject* Project = this->Project();
    if (Number.size() == AssemblyNumberLength) {
        Element = FindElement(Number.first(ElementNumberLength), Project);
        if (auto* Product = InstantCast<TProduct>(Element.get()))
            if (TAssembly* Assembly = Product->FindAssembly(Number.sliced(ElementNumberLength)))
                return TInstantPtr<TSubject>(Assembly);
    }
    Element = FindElement(Number, Project);
    return Element;
}

std::vector<TInstantPtr<TAbacusNode>>
TDocumentForm::CreateShoppingLines(const TShoppingItemCollection& Items)
{
    std::vector<TInstantPtr<TAbacusNode>> Lines;
    TProject* Project = this->Project();
    if (!Project)
        return Lines;
    for (const TShoppingItem& Item : Items) {
        if (Item.Number.trimmed().isEmpty())
            continue;
        // An assembly lives in its product: the product is held while the line takes it.
        TInstantPtr<TElement> Element;
        TInstantPtr<TSubject> Subject = FindSubjectByNumber(Item.Number, Element);
        if (!Subject)
            Subject = TInstantPtr<TSubject>(MakeLocalProduct(*Project, Item));
        if (!Subject)
            continue;
        try {
            TInstantPtr<TLine> Line = InstantCreate<TLine>();
            Line->SetProject(Project);
            Line->SetSubject(Subject.get());
            Line->SetQuantity(Item.Quantity);
            Lines.emplace_back(Line.get());
        } catch (const std::exception&) {
            // This item's line would be wrong; the others go in.
        }
    }
    return Lines;
}

void TDocumentForm::InsertShoppingLines(const std::vector<TInstantPtr<TAbacusNode>>& Lines)
{
    if (TNodeContentViewForm* Page = ContentPage(); Page && !Lines.empty())
        RunGuarded([Page, &Lines] { Page->InsertLines(Lines, false); });
    if (const std::function<void()> Completed = TakeOnlineShoppingNotification(true))
        RunGuarded(Completed);
}

void TDocumentForm::ShoppingAborted()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (const std::function<void()> Cancelled = TakeOnlineShoppingNotification(false))
                RunGuarded(Cancelled);
        },
        Qt::QueuedConnection);
}

void TDocumentForm::InstallComponentCatalog(TNodeContentViewForm& Page)
{
    Page.OnShowComponentCatalog = [this](const QString& Number, std::function<void()> Cancelled,
                                         std::function<void()> Completed) {
        SetOnlineShoppingNotifications(std::move(Cancelled), std::move(Completed));
        // Nothing waits for a catalogue that is not there or did not open.
        auto Forget = qScopeGuard([this] { SetOnlineShoppingNotifications({}, {}); });
        THourglass Hourglass;
        if (!ShowComponentCatalog(Number, ShoppingHandlers()))
            return false;
        Forget.dismiss();
        return true;
    };
}

void TDocumentForm::SetOnlineShoppingNotifications(std::function<void()> Cancelled,
                                                   std::function<void()> Completed)
{
    FOnlineShoppingCancelled = std::move(Cancelled);
    FOnlineShoppingCompleted = std::move(Completed);
}

std::function<void()> TDocumentForm::TakeOnlineShoppingNotification(bool Completed)
{
    std::function<void()> Taken =
        Completed ? std::move(FOnlineShoppingCompleted) : std::move(FOnlineShoppingCancelled);
    FOnlineShoppingCancelled = nullptr;
    FOnlineShoppingCompleted = nullptr;
    return Taken;
}
