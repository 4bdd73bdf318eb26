/*
 * Works out an article's supplier, discount group, own pricing and net price, and gives taxes,
 * trade groups and links their behaviour. An article finds its supplier first, and group and
 * pricing are then looked up through that supplier. The answers are held with stamps (store or
 * input counts, connection, product) that tell a later call whether they still count. Changing the
 * supplier goes through DropSupplier, which empties these holds together, before the new one is
 * set.
 */
#include "Common/Model/catalogue/CatalogueItems.h"

#include "Common/AbacusFactors.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/catalogue/UrlTemplate.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/FactorKinds.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantConnector.h"

using namespace Qt::StringLiterals;

namespace {

QStringList MacroValuesOf(TAbacusSubject* Subject)
{
    // Without a subject the entry is still there, with nothing after the equals sign.
    return {u"ProductNumber="_s + (Subject ? Subject->GetNumber() : QString())};
}

// Which connection of Connector an answer came from; 0 while it is not connected, when
// nothing is kept.
std::uint64_t ConnectionOf(const TInstantConnector* Connector)
{
    // The added 1 keeps generation 0 of an open connection (giving 1) apart from 0 for no
    // connection.
    return Connector && Connector->IsConnected() ? Connector->ConnectionGeneration() + 1 : 0;
}

} // namespace

void TArticle::SetPackageQuantity(double Value)
{
    // The change is made on a copy, so TArticlePackage settles both quantities together and
    // SetPackage writes back the pair.
    TArticlePackage Changed = Package();
    Changed.SetPackageQuantity(Value);
    SetPackage(Changed);
}

void TArticle::SetEffectivePackageQuantity(double Value)
{
    TArticlePackage Changed = Package();
    Changed.SetEffectivePackageQuantity(Value);
    SetPackage(Changed);
}

void TArticle::SetPackage(const TArticlePackage& Package)
{
    FPackageQuantity.SetValue(this, Package.PackageQuantity);
    FCustomPackageQuantity.SetValue(this, Package.CustomPackageQuantity);
}

void TArticle::AcceptPackagePrice()
{
    // Both bounds take the present price: accepting at 12.50 stores 12.50 as minimum and maximum.
    FAcceptedPackagePriceMin.SetValue(this, PackagePrice());
    FAcceptedPackagePriceMax.SetValue(this, PackagePrice());
}

void TArticle::ClearAcceptedPackagePrice()
{
    FAcceptedPackagePriceMin.SetValue(this, 0);
    FAcceptedPackagePriceMax.SetValue(this, 0);
}

bool TArticle::IsPackagePriceAccepted() const
{
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments.
    return ::IsPackagePriceAccepted(FAcceptedPackagePriceMin.Value(), FAcceptedPackagePriceMax.Value(),
                                    PackagePrice());
}

void TArticle::SetSupplierId(const QString& Value)
{
    if (Value == Id())
        return;
    DropSupplier();
    SetId(Value);
}

TArticle::TArticle() = default;
TArticle::~TArticle() = default;

TSupplier* TArticle::Supplier()
{
    // The default supplier is held without touching the Id, so SupplierId() then gives the
    // default's number while Id() keeps the article's own.
    if (!FSupplier.Get()) {
        TInstantPtr<TSupplier> Found = GlobalObjects().FindSupplier(Id());
        FSupplier.Set(Found ? Found
                            : TInstantPtr<TSupplier>(GlobalObjects().Defaults().GetDefaultSupplier()));
    }
    return FSupplier.Get();
}

void TArticle::SetSupplier(TSupplier* Value)
{
    // Supplier() may answer with the fallback, so setting the default supplier on an article that
    // already falls back to it leaves the Id unchanged.
    if (Value == Supplier())
        return;
    DropSupplier();
    FSupplier.Set(Value);
    SetId(Value ? Value->Id() : QString());
}

void TArticle::DropSupplier()
{
    FSupplier.Reset();
    // Reset here as well because SetDiscountCode returns early when the code is already empty and
    // would leave the old supplier's group held.
    FDiscountGroup.Reset();
    FPricing.Reset();
    // Zero never matches an open connection, so CustomPricing has to look again; otherwise an
    // empty hold could pass as "none" for the new supplier.
    FPricingConnection = 0;
    FPricingFactor = nullptr;
    SetDiscountCode(QString());
}

void TArticle::SetDiscountCode(const QString& Value)
{
    if (Value == DiscountCode())
        return;
    FDiscountGroup.Reset();
    FDiscountCode.SetValue(this, Value);
}

TDiscountGroup* TArticle::DiscountGroup()
{
    TSupplier* Owner = Supplier();
    if (!Owner)
        return FDiscountGroup.Get();
    const std::uint64_t Connection = ConnectionOf(Owner->Connector());
    // A group stored or deleted since, or another connection, could change which group fits the
    // code, so the held one is dropped before it is read.
    if (FGroupStores != TDiscountGroup::StoredCount() || FGroupConnection != Connection) {
        FDiscountGroup.Reset();
        FGroupStores = TDiscountGroup::StoredCount();
        FGroupConnection = Connection;
    }
    if (FDiscountGroup.Get())
        return FDiscountGroup.Get();
    TInstantPtr<TDiscountGroup> Found = Owner->FindDiscountGroupByCode(DiscountCode());
    if (Connection != 0)
        FDiscountGroup.Set(Found);
    // Not kept, the database being closed: the answer is the supplier's default group, which
    // the supplier holds.
    return Found.get();
}

void TArticle::SetDiscountGroup(TDiscountGroup* Group)
{
    if (Group == DiscountGroup())
        return;
    if (Group) {
        // The supplier comes first, since changing it clears the discount code set next.
        SetSupplier(Group->Supplier());
        SetDiscountCode(Group->GroupNumber());
    } else {
        SetDiscountCode(QString());
    }
    // Held only after the code is set, because a new code empties the hold. The stamps below must
    // match the present state, or the next DiscountGroup() would drop this group and search by
    // code.
    FDiscountGroup.Set(Group);
    FGroupStores = TDiscountGroup::StoredCount();
    TSupplier* Owner = Supplier();
    FGroupConnection = ConnectionOf(Owner ? Owner->Connector() : nullptr);
}

TInstantPtr<TArticlePricing> TArticle::CustomPricing()
{
    TSupplier* Owner = Supplier();
    if (!Owner)
        return nullptr;
    // The stamps are read before the lookup, so an input that changes during it leaves an old
    // count behind and the next call asks again.
    const std::uint64_t Inputs = TAbacusFactorInputs::Count();
    const std::uint64_t Connection = ConnectionOf(Owner->OwnConnector());
    const QString Product = ProductId();
    // Peek still sees a deleted pricing and Get does not, which tells a deletion from a kept
    // answer of "none".
    const bool Deleted = FPricing.Peek() && !FPricing.Get();
    // With matching stamps an empty hold is a valid answer too, and saves the database a search.
    if (Connection != 0 && FPricingInputs == Inputs && FPricingConnection == Connection && !Deleted &&
        FPricingProductId == Product)
        return FPricing.Get();
    TInstantPtr<TArticlePricing> Found = Owner->FindArticlePricing(Product);
    FPricing.Set(Found);
    FPricingInputs = Inputs;
    FPricingConnection = Connection;
    FPricingProductId = Product;
    return Found;
}

bool TArticle::HasCustomPrice()
{
    const TInstantPtr<TArticlePricing> Pricing = CustomPricing();
    return Pricing && Pricing->HasOwnPriceOrDiscount();
}

TAbacusFactor* TArticle::GetPricingFactor()
{
    const TInstantPtr<TArticlePricing> Pricing = CustomPricing();
    // The factor belongs to one pricing object, so it is made anew when the lookup returns a
    // different one.
    if (!Pricing)
        FPricingFactor = nullptr;
    else if (!FPricingFactor || FPricingFactor->Pricing() != Pricing.get())
        FPricingFactor = Pricing->GetFactor();
    return FPricingFactor.get();
}

double TArticle::NetPrice()
{
    // Own pricing takes the place of the group discount; the two are not combined. Taxes are added
    // last and so are not discounted: a price of 10 that the group lowers to 8, with 0.50 tax,
    // gives 8.50.
    double Net = Price();
    if (const TInstantPtr<TArticlePricing> Pricing = CustomPricing())
        Net = Pricing->NetPriceFor(Net);
    else if (const TDiscountGroup* Group = DiscountGroup())
        Net = Group->ApplyDiscount(Net);
    TProduct* Product = InstantCast<TProduct>(Owner());
    return Net + (Product ? Product->GetArticleTaxValue() : 0);
}

QString TArticle::PackageUnit()
{
    if (!FPackageUnit.Value().isEmpty())
        return FPackageUnit.Value();
    auto* Product = InstantCast<TProduct>(Owner());
    return Product ? Product->GetUnitName() : QString();
}

void TArticle::SetPackageUnit(const QString& Value)
{
    // Compared with the unit as read, so writing back the product's unit stores nothing and the
    // article goes on following its product.
    if (Value != PackageUnit())
        FPackageUnit.SetValue(this, Value);
}

TDataProvider* TArticle::GetDataProvider()
{
    TSupplier* Owner = Supplier();
    return Owner ? Owner->GetDataProvider() : nullptr;
}

QString TArticle::FullDeepLinkUrl()
{
    TDataProvider* Provider = GetDataProvider();
    if (!Provider)
        return QString();
    return Provider->ProductLink()->BuildUrlFor(InstantCast<TProduct>(Owner()), DeepLinkUrl());
}

void TArticle::SetFullDeepLinkUrl(const QString& Value)
{
    TDataProvider* Provider = GetDataProvider();
    // Only the star text is kept, which FullDeepLinkUrl later puts back into the link; a changed
    // link template thus reaches stored articles too.
    if (Provider && Provider->HasProductLink())
        SetDeepLinkUrl(Provider->ProductLink()->MakeStarText(Value));
    else
        SetDeepLinkUrl(Value);
}

QString TArticle::GetImageUrl()
{
    const auto* Link = InstantCast<TImageLink>(FImageLink.Value());
    return Link ? Link->Url() : QString();
}

void TArticle::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusObject::AttributeChanged(Attribute);
    // Notices are held off while the time is written, since that write is itself an attribute
    // change and would lead back here.
    const TInstantChangesDisabler Quiet(this);
    FUpdateTime.SetValue(this, QDateTime::currentDateTime());
}

QString TArticle::ProductId() const
{
    const TProduct* Product = InstantCast<TProduct>(Owner());
    return Product ? Product->Id() : QString();
}

TArticleInfo* TArticle::GetArticleInfo()
{
    if (!FArticleInfo) {
        TInstantConnector* Database = Connector();
        // A closed database or an absent record both end in a new object under the same key,
        // product Id followed by the article's Id.
        if (Database && Database->IsConnected())
            FArticleInfo = TInstantPtr<TArticleInfo>(InstantCast<TArticleInfo>(
                Database->RetrieveObject(u"TArticleInfo"_s, ProductId() + Id()).get()));
        if (!FArticleInfo) {
            FArticleInfo = InstantCreate<TArticleInfo>(Database);
            FArticleInfo->SetId(ProductId() + Id());
        }
    }
    return FArticleInfo.get();
}

void TArticle::SaveArticleInfo()
{
    TArticleInfo* Info = GetArticleInfo();
    // Set again because the kept record may date from before the article's Id or product changed.
    Info->SetId(ProductId() + Id());
    Info->SetProductId(ProductId());
    Info->SetDataProviderId(Id());
    Info->SetCatalogItemNumber(FCatalogItemNumber.Value());
    Info->SetDistributorItemNumber(FDistributorItemNumber.Value());
    Info->SetSubstitutionNumber(FSubstitutionNumber.Value());
    Info->SetUpdateTime(FUpdateTime.Value());
    Info->SetDeleteTime(FDeleteTime.Value());
    Info->Store();
}

void TArticle::Finalize()
{
    // The holds are let go before the base class finishes the object.
    FSupplier.Reset();
    FDiscountGroup.Reset();
    FPricing.Reset();
    FPricingFactor = nullptr;
    FArticleInfo = nullptr;
    TAbacusObject::Finalize();
}

void TTaxes::SetCombined(double Value)
{
    // Only the second tax is compared. With Tax1 3 and Tax2 5, setting 5 leaves the total at 8,
    // while setting 6 clears both and makes it 6.
    if (Value == Tax2())
        return;
    // Must come before SetTax2, as it zeroes the second tax too.
    Clear();
    SetTax2(Value);
}

void TTaxes::Clear()
{
    for (TInstantFloat* Tax : {&FTax1, &FTax2, &FTax3, &FTax4, &FTax5})
        Tax->SetValue(this, 0);
}

bool TTradeGroup::IsSubGroup() const
{
    bool Ok = false;
    const int Number = Code().toInt(&Ok);
    // The remainder decides: 200 leaves 0 and is a main group, 215 leaves 15 and is a sub-group,
    // and "abc" counts as 0, a main group.
    return (Ok ? Number : 0) % 100 != 0;
}

QString TWebLink::BuildUrl(TAbacusSubject* Subject) const
{
    return ExpandMacros(Url(), MacroValuesOf(Subject));
}

QString TWebLink::BuildUrlFor(TAbacusSubject* Subject, const QString& Text) const
{
    // The free function of the same name does the work; this method supplies the template and the
    // subject's macro values.
    return ::BuildUrlFor(Url(), Text, MacroValuesOf(Subject));
}

QString TWebLink::MakeStarText(const QString& Address) const
{
    return ::MakeStarText(Url(), Address);
}

void TImageLink::Initialize()
{
    // The base goes first, so nothing it sets can replace the GUID.
    TAbacusObject::Initialize();
    SetId(NewGuidText());
}
