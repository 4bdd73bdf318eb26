/*
 * Replaces a supplier's discount groups, and optionally its pricings, inside one database
 * transaction that is opened and emptied of old rows in the constructor. Groups and pricings are
 * then stored through it until Commit ends it; otherwise the destructor rolls back. FTransaction
 * doubles as the state flag: while it is set, the replacement is still open.
 */
#include "exchange/import/AgreementReplacement.h"

#include "Common/Model/suppliers/Contacts.h"
#include "platform/persistence/InstantObject.h"
#include "platform/rtl/Exceptions.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

TAgreementReplacement::TAgreementReplacement(TSupplier& Supplier, TScope Scope)
    : FSupplier(Supplier)
    , FWasCustomized(Supplier.IsCustomized())
    , FWasChanged(Supplier.IsChanged())
{
    TInstantConnector* Database = Supplier.Connector();
    if (!Database || !Database->IsConnected())
        throw Exception(u"Leverandøren %1 er ikke i brugerdatabasen"_s.arg(Supplier.Id()));
    FTransaction = std::make_unique<TDatabaseTransaction>(*Database);
    // A constructor that throws gets no destructor call, so the rollback and the restoring of the
    // supplier are repeated here.
    try {
        FSupplier.DeleteOwnRowsInTransaction(u"TDiscountGroup"_s);
        if (Scope == GroupsAndPricings)
            FSupplier.DeleteOwnRowsInTransaction(u"TArticlePricing"_s);
    } catch (...) {
        FTransaction.reset();
        RestoreSupplier();
        throw;
    }
}

TAgreementReplacement::~TAgreementReplacement()
{
    if (!FTransaction)
        return;
    // The group objects made in this run are let go before the rollback takes their rows away.
    FGroups.clear();
    FTransaction.reset();
    RestoreSupplier();
}

// The rollback gives back the rows; the object keeps what the run set on it.
void TAgreementReplacement::RestoreSupplier()
{
    TInstantChangesDisabler Quiet(&FSupplier);
    FSupplier.SetIsCustomized(FWasCustomized);
    // Clears the change mark only if the supplier had none at the start, so earlier unsaved edits
    // still count as changes.
    if (!FWasChanged)
        FSupplier.Unchanged();
}

TDiscountGroup& TAgreementReplacement::Group(const QString& GroupNumber)
{
    TInstantPtr<TDiscountGroup>& Group = FGroups[GroupNumber];
    if (!Group) {
        TInstantPtr<TDiscountGroup> Made = InstantCreate<TDiscountGroup>(FSupplier.Connector());
        // Supplier "S1" and group "12" give the id "S1-12".
        Made->SetId(FSupplier.Id() + u'-' + GroupNumber);
        Made->SupplierReference().SetValue(&FSupplier);
        Made->SetGroupNumber(GroupNumber);
        Group = std::move(Made);
    }
    return *Group;
}

void TAgreementReplacement::StoreGroup(const QString& GroupNumber, const QString& Text, double Discount)
{
    TDiscountGroup& Target = Group(GroupNumber);
    Target.SetText(Text);
    Target.SetDiscount(Discount);
    Target.Store();
    FStoredAny = true;
}

TInstantPtr<TArticlePricing> TAgreementReplacement::Pricing(const QString& ProductId)
{
    // Only ids stored in this run are looked up; for the rest a new pricing is made without a
    // read.
    if (FPricingIds.contains(ProductId)) {
        if (TInstantPtr<TArticlePricing> Stored =
                TArticlePricing::Find(FSupplier.Connector(), FSupplier.Id(), ProductId))
            return Stored;
    }
    return TArticlePricing::CreateFor(FSupplier.Connector(), &FSupplier, ProductId);
}

void TAgreementReplacement::StorePricing(TArticlePricing& Pricing)
{
    Pricing.Store();
    FPricingIds.insert(Pricing.ProductId());
    FStoredAny = true;
}

void TAgreementReplacement::Commit()
{
    Q_ASSERT(FTransaction);
    FSupplier.SetIsCustomized(true);
    FSupplier.Store();
    // FTransaction is reset only after its Commit returns, so if that throws, the destructor still
    // rolls back and restores the supplier.
    FGroups.clear();
    FTransaction->Commit();
    FTransaction.reset();
    FSupplier.ConnectOwnDatabaseAgain();
}
