// A project's special discounts (declared in DiscountGroups.h).
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FactorKinds.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "foundation/utils/UserTexts.h"

TSpecialDiscount::TSpecialDiscount() = default;
TSpecialDiscount::~TSpecialDiscount() = default;

void TSpecialDiscount::SetPercentage(double Value)
{
    if (Value == Percentage())
        return;
    FPercentage.SetValue(this, Value);
    // The built factor holds the old percentage in its detail, so it is dropped and the next
    // GetFactor builds a new one.
    FFactor = nullptr;
}

// The suppliers live in the user database, so they are looked up there.
TSupplier* TSpecialDiscount::GetSupplier()
{
    // A search that finds nothing is not remembered, so the next call searches again.
    if (!FSupplier)
        FSupplier = GlobalObjects().FindSupplier(SupplierNumber());
    return FSupplier.get();
}

TInstantPtr<TDiscountGroup> TSpecialDiscount::GetDiscountGroup()
{
    TSupplier* Owner = GetSupplier();
    return Owner ? Owner->FindDiscountGroup(DiscountCode()) : nullptr;
}

TAbacusFactor* TSpecialDiscount::GetFactor()
{
    if (!FFactor) {
        const TInstantPtr<TDiscountGroup> Group = GetDiscountGroup();
        // Nothing is kept here either, so a group that turns up later is still used.
        if (!Group)
            return nullptr;
        // The detail below is added to this clone, not to the factor the group itself answers.
        TInstantPtr<TAbacusFactor> Factor = Group->GetFactor()->CloneMultiplied(1);
        TInstantPtr<TAbacusFactorDetail> Detail = InstantCreate<TAbacusFactorDetail>();
        Detail->SetText(SFactorSpecialDiscount.toString());
        // The sign is turned: a special discount of 10 becomes a detail of -10.
        Detail->SetValue(-Percentage());
        Factor->AddDetail(Detail);
        FFactor = std::move(Factor);
    }
    return FFactor.get();
}

void TSpecialDiscount::Finalize()
{
    FFactor = nullptr;
    FSupplier = nullptr;
    TInstantObject::Finalize();
}
