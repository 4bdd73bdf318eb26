// The user's discount groups (declared in DiscountGroups.h).
#include "Common/Model/suppliers/DiscountGroups.h"

#include "Common/AbacusFactors.h"
#include "Common/AbacusFolder.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroupTexts.h"
#include "foundation/Preferences.h"
#include "platform/persistence/InstantConnector.h"

using namespace Qt::StringLiterals;

bool DiscountsIgnored()
{
    return GlobalObjects().GetPreferences().OptionIgnoreDiscount();
}

TDiscountGroup::TDiscountGroup() = default;
// Defined here rather than in the header, which only forward-declares the factor class that
// FFactor points to.
TDiscountGroup::~TDiscountGroup() = default;

void TDiscountGroup::SetDiscount(double Value)
{
    // The factor is computed from the attribute read back after the write: a discount of 25 gives
    // 0.75. A factor not made yet needs nothing, as GetFactor reads the current discount.
    FDiscount.SetValue(this, Value);
    if (FFactor)
        FFactor->SetValue(1 - Discount() / 100);
}

TDiscountGroupFactor* TDiscountGroup::GetFactor()
{
    if (!FFactor) {
        TInstantPtr<TDiscountGroupFactor> Factor = InstantCreate<TDiscountGroupFactor>();
        Factor->SetSupplierId(SupplierId());
        Factor->SetDiscountCode(GroupNumber());
        // A plain back pointer that does not keep the group alive; Finalize clears it, since
        // others may hold the factor longer than the group lives.
        Factor->FOwnGroup = this;
        Factor->SetLevel(lvNet);
        Factor->SetValue(1 - Discount() / 100);
        FFactor = std::move(Factor);
    }
    return FFactor.get();
}

// Searches from the most specific to the most general: group, supplier, then folder or own factor.
// A net factor set in the folder chain for the group or supplier wins even while discounts are
// ignored, because that preference is asked only at the very end. With nothing set, a 40 % group
// yields 0.6 at the net level.
TAbacusFactor* TDiscountGroup::FindFactor(TAbacusFolder* Folder, TAbacusScope Scope, TAbacusLevel Level)
{
    if (!Folder)
        return nullptr;
    if (TAbacusFactor* Found = Folder->FindFactorFor(this, Scope, true, Level))
        return Found;
    if (const TInstantPtr<TSupplier> Owner = PeekSupplier())
        if (TAbacusFactor* Found = Folder->FindFactorFor(Owner.get(), Scope, true, Level))
            return Found;
    if (Level != lvNet)
        return Folder->FindFactor(Scope, Level);
    return DiscountsIgnored() ? nullptr : GetFactor();
}

void TDiscountGroup::AttributeChanged(const TInstantAttribute& Attribute)
{
    TAbacusObject::AttributeChanged(Attribute);
    // PeekSupplier instead of Supplier, so that a mere change does not make the group hold its
    // supplier and close a circle with the supplier's default group.
    if (const TInstantPtr<TSupplier> Owner = PeekSupplier())
        Owner->SetIsCustomized(true);
}

namespace {

// Per thread, as the factor inputs are: the project validator reads on a thread of its own.
thread_local std::uint64_t GroupStores = 0;

} // namespace

std::uint64_t TDiscountGroup::StoredCount()
{
    // Only a difference between two readings on the same thread means anything; stores made by
    // other threads do not show.
    return GroupStores;
}

void TDiscountGroup::DoStore()
{
    // The row is written before the count moves, so a lookup prompted by the new count can find
    // it, and a store that raises is not counted.
    TAbacusObject::DoStore();
    ++GroupStores;
    // The group an article finds decides the product's net factor.
    TAbacusFactorInputs::Changed();
}

void TDiscountGroup::Finalize()
{
    // Cleared before the group releases its hold, because a factor still held elsewhere would keep
    // pointing at a finalised group.
    if (FFactor)
        FFactor->FOwnGroup = nullptr;
    FFactor = nullptr;
    TAbacusObject::Finalize();
}

TInstantPtr<TDiscountGroup> TDiscountGroup::Find(TInstantConnector* Connector, const QString& SupplierId,
                                                 const QString& GroupNumber)
{
    const auto Found = Connector->ExecuteQuery(
        u"SELECT * FROM TDiscountGroup WHERE Supplier = :SupplierId AND GroupNumber = :GroupNumber"_s,
        {{u"SupplierId"_s, SupplierId}, {u"GroupNumber"_s, GroupNumber}}, 1);
    // The result takes its own hold on the object before the query's list goes.
    return Found.empty() ? TInstantPtr<TDiscountGroup>()
                         : TInstantPtr<TDiscountGroup>(InstantCast<TDiscountGroup>(Found.front().get()));
}

TSupplier* TDiscountGroup::Supplier()
{
    return InstantCast<TSupplier>(FSupplier.Value());
}

TInstantPtr<TSupplier> TDiscountGroup::PeekSupplier()
{
    // A supplier already loaded is returned as held, and without a reference there is nothing to
    // load. Otherwise the object is retrieved through the connector and never put into FSupplier.
    if (FSupplier.HasValue() || !FSupplier.HasReference())
        return Supplier();
    TInstantConnector* Database = Connector();
    if (!Database || !Database->IsConnected())
        return nullptr;
    return InstantCast<TSupplier>(Database->RetrieveObject(u"TSupplier"_s, SupplierId()));
}

QString TDiscountGroup::DisplayGroupNumber()
{
    if (!PeekSupplier())
        return QString();
    // The leading :: is needed because the method of the same name hides the free function.
    return ::DisplayGroupNumber(GroupNumber(), QString::fromUtf16(DiscountGroupMask));
}

QString TDiscountGroup::DisplayCode()
{
    // Supplier 1234567 with group 010203 shows as "12.34567-010.203". Without a supplier the
    // result is empty, since DisplayGroupNumber then returns nothing.
    if (const TInstantPtr<TSupplier> Owner = PeekSupplier())
        return Owner->DisplayNumber() + u'-' + DisplayGroupNumber();
    return DisplayGroupNumber();
}

QString TDiscountGroup::DisplayText()
{
    const TInstantPtr<TSupplier> Owner = PeekSupplier();
    // Without a supplier the short name is empty and the text comes back alone, with no leading
    // dash.
    return DiscountGroupDisplayText(Owner ? Owner->ShortName() : QString(), Text());
}

bool TDiscountGroupText::Matches(const TDiscountGroup& Group) const
{
    // SupplierId reads the reference's Id, so matching does not load the supplier.
    return SupplierNumber() == Group.SupplierId() && DiscountCode() == Group.GroupNumber();
}
