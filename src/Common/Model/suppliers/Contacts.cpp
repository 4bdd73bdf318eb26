// Addresses, contacts and data providers, and the suppliers' copies of them (declared in
// Contacts.h).
#include "Common/Model/suppliers/Contacts.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Product.h"
#include "platform/rtl/EditMask.h"

using namespace Qt::StringLiterals;

namespace {

// Seven digit places with a point after the second. The middle field 0 says that the point is not
// part of the Id itself.
constexpr char16_t SupplierNumberMask[] = u"99.99999;0;_";

} // namespace

bool TAddress::IsEqualTo(const TAddress& Other) const
{
    return Street() == Other.Street() && PostalCode() == Other.PostalCode() && City() == Other.City() &&
           Country() == Other.Country();
}

QString TDataProvider::DisplayNumber() const
{
    return FormatMaskText(SupplierNumberMask, Id());
}

TDiscountGroupDefinition* TDataProvider::DiscountGroupDefinitions(int Index) const
{
    return InstantCast<TDiscountGroupDefinition>(FDiscountGroups.Items(Index));
}

TDiscountGroupDefinition* TDataProvider::FindDiscountGroupDefinition(const QString& Id) const
{
    // Linear search in stored order, so the first of several definitions with equal Ids is the one
    // returned.
    for (int I = 0; I < DiscountGroupDefinitionCount(); ++I)
        if (DiscountGroupDefinitions(I)->Id() == Id)
            return DiscountGroupDefinitions(I);
    return nullptr;
}

void TDataProvider::AddDiscountGroupDefinition(TInstantPtr<TDiscountGroupDefinition> Definition)
{
    FDiscountGroups.Add(std::move(Definition));
}

QString TSupplier::DisplayNumber() const
{
    return FormatMaskText(SupplierNumberMask, Id());
}

void TSupplier::Assign(const TInstantObject& Source)
{
    // The provider branch does not call the inherited Assign, so IsCustomized and the supplier's
    // stored groups stay as they were.
    const auto* Provider = InstantCast<TDataProvider>(&Source);
    if (!Provider) {
        TAbacusObject::Assign(Source);
        return;
    }
    // Address() has no const form; the source is only read here.
    auto& From = const_cast<TDataProvider&>(*Provider);
    SetId(From.Id());
    SetCompanyName(From.CompanyName());
    SetShortName(From.ShortName());
    SetFax(From.Fax());
    SetPhone(From.Phone());
    Address()->Assign(*From.Address());
}

bool TSupplier::SameAsProvider(const TInstantObject* Contact)
{
    // Matching accepts any TContact, not just a data provider, and leaves the Id out of the
    // comparison.
    auto* Other = InstantCast<TContact>(const_cast<TInstantObject*>(Contact));
    return Other && CompanyName() == Other->CompanyName() && ShortName() == Other->ShortName() &&
           Address()->IsEqualTo(*Other->Address()) && Phone() == Other->Phone() && Fax() == Other->Fax();
}

void TSupplier::ImportDiscountGroupDefinitions(const TDataProvider& Provider)
{
    for (int I = 0; I < Provider.DiscountGroupDefinitionCount(); ++I) {
        const TDiscountGroupDefinition* Definition = Provider.DiscountGroupDefinitions(I);
        // Looking the group up first keeps the user's discount, as only supplier, number and text
        // are written below. Groups that Provider does not define are left in place.
        TInstantPtr<TDiscountGroup> Group = FindDiscountGroup(Definition->Id());
        if (!Group) {
            Group = CreateDiscountGroup();
            // Supplier 1234567 and definition 010203 give the Id "1234567-010203".
            Group->SetId(Id() + u'-' + Definition->Id());
        }
        // Changing these attributes can run TDiscountGroup::AttributeChanged, which marks this
        // supplier as customised. A caller that wants the flag off must clear it after the import.
        Group->SupplierReference().SetValue(this);
        Group->SetGroupNumber(Definition->Id());
        Group->SetText(Definition->Text());
        Group->Store();
    }
}

TWebLink* TDataProvider::ProductLink()
{
    if (!FProductLink.HasReference()) {
        TInstantPtr<TWebLink> Link = InstantCreate<TWebLink>(Connector());
        Link->SetId(Id());
        Link->SetIsActive(true);
        // Making the default link on a mere read must not count as a change of the provider.
        const TInstantChangesDisabler Quiet(this);
        FProductLink.SetValue(Link.get());
    }
    auto* Link = InstantCast<TWebLink>(FProductLink.Value());
    // Bound on every call, because a link read from the database has not passed through the
    // creation above. Binding after SetId and SetIsActive also keeps those two from reporting a
    // change.
    if (Link)
        Link->SetOnChange(TInstantNotifyEvent::Bind<&TDataProvider::ProductLinkChanged>(this));
    return Link;
}

bool TDataProvider::ProductHasArticle(TProduct* Product)
{
    return Product && Product->FindArticle(Id());
}

bool TDataProvider::CanLinkProduct(TProduct* Product)
{
    // HasProductLink comes first because ProductLink would otherwise create a link just to answer
    // the question.
    return HasProductLink() && (!ProductLink()->IsLimited() || ProductHasArticle(Product));
}

void TDataProvider::ProductLinkChanged(TInstantObject*)
{
    Changed();
}

TWebLink* TDataProvider::LoadedProductLink()
{
    return FProductLink.HasValue() ? InstantCast<TWebLink>(FProductLink.Value()) : nullptr;
}

void TDataProvider::BeforeStore()
{
    TContact::BeforeStore();
    TWebLink* Link = LoadedProductLink();
    // A link that was not loaded is left as it is, without reading it just to store the provider.
    if (!Link)
        return;
    if (!Link->IsEmpty()) {
        Link->Store();
        return;
    }
    // Holds the link while the reference lets go of it, so that it can still be disposed of below.
    const TInstantPtr<TWebLink> Gone(Link);
    // Unhooked first, so that nothing done to the link from here on reports back to the provider
    // being stored.
    Gone->SetOnChange({});
    {
        const TInstantChangesDisabler Quiet(this);
        FProductLink.SetValue(nullptr);
    }
    // A default link that was never stored has no row to delete.
    if (Gone->IsPersistent())
        Gone->Dispose();
}

// The link may outlive the provider: it must not call it any more.
void TDataProvider::Finalize()
{
    // Another owner's handler on the same link is left alone. This runs before the inherited
    // Finalize, while the reference can still be asked for its link.
    if (TWebLink* Link = LoadedProductLink())
        if (Link->OnChange() == TInstantNotifyEvent::Bind<&TDataProvider::ProductLinkChanged>(this))
            Link->SetOnChange({});
    TContact::Finalize();
}
