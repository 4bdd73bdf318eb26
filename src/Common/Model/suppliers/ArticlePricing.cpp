// The user's own article prices (declared in DiscountGroups.h).
#include "Common/AbacusFactors.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "foundation/utils/UserTexts.h"
#include "platform/persistence/InstantConnector.h"

using namespace Qt::StringLiterals;

TArticlePricing::~TArticlePricing() = default;

TInstantPtr<TArticlePricing> TArticlePricing::CreateFor(TInstantConnector* Connector, TSupplier* Supplier,
                                                        const QString& ProductId)
{
    TInstantPtr<TArticlePricing> Pricing = InstantCreate<TArticlePricing>(Connector);
    // The id joins supplier and product, as in S1-P9. Find builds the same text to look a pricing
    // up and BeforeStore builds it again, so all three must keep one form. Supplier must not be
    // null.
    Pricing->SetId(Supplier->Id() + u'-' + ProductId);
    Pricing->SetSupplier(Supplier);
    Pricing->SetProductId(ProductId);
    return Pricing;
}

TInstantPtr<TArticlePricing> TArticlePricing::Find(TInstantConnector* Connector, const QString& SupplierId,
                                                   const QString& ProductId)
{
    // Without an open connection the answer is null, just as when nothing is found, so callers
    // cannot tell the two apart.
    if (!Connector || !Connector->IsConnected())
        return nullptr;
    return InstantCast<TArticlePricing>(
        Connector->RetrieveObject(u"TArticlePricing"_s, SupplierId + u'-' + ProductId));
}

TSupplier* TArticlePricing::Supplier()
{
    return InstantCast<TSupplier>(FSupplier.Value());
}

void TArticlePricing::SetSupplier(TSupplier* Value)
{
    FSupplier.SetValue(Value);
}

TInstantPtr<TProduct> TArticlePricing::GetProduct() const
{
    // The product is sought on the default connector, whichever connector the pricing itself was
    // created on.
    TInstantConnector* Catalogue = TInstantConnector::DefaultConnector();
    if (!Catalogue || !Catalogue->IsConnected() || ProductId().isEmpty())
        return nullptr;
    return InstantCast<TProduct>(Catalogue->RetrieveObject(u"TProduct"_s, ProductId()));
}

namespace {

// The product and the article of the pricing's supplier on it, held for one question.
struct TPricedArticle
{
    TInstantPtr<TProduct> Product;
    // A plain pointer obtained from Product: it must not be used after the struct that holds the
    // product is gone.
    TArticle* Article = nullptr;
};

TPricedArticle PricedArticle(const TArticlePricing& Pricing, const QString& SupplierId)
{
    TPricedArticle Result{Pricing.GetProduct()};
    if (Result.Product && !SupplierId.isEmpty())
        Result.Article = Result.Product->FindArticle(SupplierId);
    return Result;
}

} // namespace

// Gathers the pricing's own values and those of the supplier's article into one plain value, on
// which the effective prices and rates are then worked out. Own values are passed on as stored;
// without an article the article fields keep their defaults.
TPricingTerms TArticlePricing::Terms()
{
    const TPricedArticle Priced = PricedArticle(*this, FSupplier.ObjectId());
    TPricingTerms Terms;
    Terms.ListPrice = ListPrice();
    Terms.NetPrice = NetPrice();
    Terms.DiscountRate = DiscountRate();
    Terms.IgnoreDiscount = DiscountsIgnored();
    if (TArticle* Article = Priced.Article) {
        Terms.HasArticle = true;
        Terms.ArticlePackagePrice = Article->PackagePrice();
        Terms.ArticlePackageQuantity = Article->EffectivePackageQuantity();
        // The group is asked only when no own value decides the rate.
        if (Terms.NetPrice == 0 && Terms.DiscountRate == 0 && !Terms.IgnoreDiscount)
            if (const TDiscountGroup* Group = Article->DiscountGroup()) {
                Terms.HasDiscountGroup = true;
                Terms.GroupDiscount = Group->Discount();
            }
    }
    return Terms;
}

// Gives 2 when the product cannot be had, which includes a closed catalogue, 1 when the product
// has no article of this supplier, and 0 when both are found.
int TArticlePricing::Status()
{
    const TPricedArticle Priced = PricedArticle(*this, FSupplier.ObjectId());
    if (!Priced.Product)
        return 2;
    return Priced.Article ? 0 : 1;
}

QString TArticlePricing::DisplayText()
{
    // The pricing's own text is tried first, which spares fetching the product; the article's text
    // goes before the product's.
    if (!Text().isEmpty())
        return Text();
    const TPricedArticle Priced = PricedArticle(*this, FSupplier.ObjectId());
    if (Priced.Article && !Priced.Article->Text().isEmpty())
        return Priced.Article->Text();
    return Priced.Product ? Priced.Product->Text() : QString();
}

QString TArticlePricing::EffectiveUnitName()
{
    if (!UnitName().isEmpty())
        return UnitName();
    const TInstantPtr<TProduct> Product = GetProduct();
    return Product ? Product->GetUnitName() : QString();
}

// The unit without regard to the pricing's own name. A product with no unit gives the default
// unit, but a missing product gives an empty text, so the two cases stay distinct.
QString TArticlePricing::NormalUnitName()
{
    const TInstantPtr<TProduct> Product = GetProduct();
    if (!Product)
        return QString();
    const QString Unit = Product->GetUnitName();
    return Unit.isEmpty() ? SDefaultUnit.toString() : Unit;
}

double TArticlePricing::NormalListPrice()
{
    const TPricedArticle Priced = PricedArticle(*this, FSupplier.ObjectId());
    return Priced.Article ? Priced.Article->Price() : 0;
}

// Each of these getters builds the terms anew and so fetches the product again; code that needs
// several figures at once does better to call Terms() once and ask the result.
double TArticlePricing::EffectiveListPrice()
{
    return Terms().EffectiveListPrice();
}

double TArticlePricing::EffectiveDiscountRate()
{
    return Terms().EffectiveDiscountRate();
}

double TArticlePricing::EffectiveNetPrice()
{
    return Terms().EffectiveNetPrice();
}

double TArticlePricing::Price()
{
    return Terms().Price();
}

void TArticlePricing::SetEffectiveListPrice(double Value)
{
    // Compared with the effective price, not the stored one: confirming a price that is already in
    // force does not turn it into the user's own.
    if (Value != EffectiveListPrice())
        SetListPrice(Value);
}

// An own net price and an own discount rate exclude each other, so this setter and
// SetEffectiveDiscountRate each clear the other's value. The comparison comes first, because the
// effective figure depends on both fields and would shift once either is written.
void TArticlePricing::SetEffectiveNetPrice(double Value)
{
    if (Value == EffectiveNetPrice())
        return;
    SetNetPrice(Value);
    SetDiscountRate(0);
}

void TArticlePricing::SetEffectiveDiscountRate(double Value)
{
    if (Value == EffectiveDiscountRate())
        return;
    SetNetPrice(0);
    SetDiscountRate(Value);
}

double TArticlePricing::NetPriceFor(double P)
{
    return Terms().NetPriceFor(P);
}

double TArticlePricing::DiscountRateFor(double P)
{
    return Terms().DiscountRateFor(P);
}

TInstantPtr<TArticleDiscountFactor> TArticlePricing::GetFactor()
{
    if (FFactor)
        return FFactor;
    // The local pointer holds the new factor until it is returned, while FFactor remembers it, so
    // that a later call can hand out the same object instead of making a second one.
    TInstantPtr<TArticleDiscountFactor> Factor = TArticleDiscountFactor::CreateFor(this);
    FFactor = Factor.get();
    return Factor;
}

void TArticlePricing::BeforeStore()
{
    TAbacusObject::BeforeStore();
    // Supplier or product may have been changed since the id was made, so it is rebuilt before
    // storing to stay findable. Without a supplier reference the old id is kept.
    if (FSupplier.HasReference())
        SetId(FSupplier.ObjectId() + u'-' + ProductId());
}

void TArticlePricing::DoStore()
{
    TAbacusObject::DoStore();
    // Signalled after the inherited store, so that a search which reads the stored pricing in
    // response does not come too early.
    TAbacusFactorInputs::Changed();
}

void TArticlePricing::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusObject::AttributeChanged(Attribute);
    // A factor search that found this pricing may find another price now.
    TAbacusFactorInputs::Changed();
    // Any attribute change marks the supplier as customized; a pricing that has no supplier yet
    // has nobody to mark.
    if (TSupplier* Owner = Supplier())
        Owner->SetIsCustomized(true);
}
