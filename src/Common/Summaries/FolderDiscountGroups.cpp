/*
 * Lists the discount-group entries of a folder, taken from a discount-group summary or from a
 * supplier summary, and can fix the discounts now in effect in the folder's own factors. A list
 * keeps the summary beside plain pointers to its entries, so it has to be kept while the entries
 * are used.
 */
#include "Common/Summaries/FolderDiscountGroups.h"

#include "Common/Model/project/BusinessFactors.h"
#include "Common/Model/project/Folder.h"
#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/SupplierSummary.h"

std::unique_ptr<TDiscountGroupList> CreateDiscountGroupList(TFolder* Folder)
{
    auto List = std::make_unique<TDiscountGroupList>();
    List->Summary = TAbacusSummary::Create<TDiscountGroupSummary>(Folder);
    for (int Index = 0; Index < List->Summary->Count(); ++Index)
        List->Entries.push_back(static_cast<TDiscountGroupSummaryEntry*>(List->Summary->Entry(Index)));
    return List;
}

std::unique_ptr<TDiscountGroupList> CreateSupplierDiscountGroupList(TFolder* Folder)
{
    auto List = std::make_unique<TDiscountGroupList>();
    List->Summary = TAbacusSummary::Create<TSupplierSummary>(Folder);
    std::vector<TSummaryEntry*> Found;
    // Collected by class, which is what makes the cast below hold.
    List->Summary->CollectEntries(Found, &TDiscountGroupSummaryEntry::staticMetaObject);
    for (TSummaryEntry* Entry : Found)
        List->Entries.push_back(static_cast<TDiscountGroupSummaryEntry*>(Entry));
    return List;
}

void FreezeDiscountGroupDiscounts(TFolder* Folder)
{
    const std::unique_ptr<TDiscountGroupList> List = CreateDiscountGroupList(Folder);
    Folder->BeginUpdateFactors();
    // Closing the update in a destructor also ends it when a call in the loop throws.
    struct TEnd
    {
        TFolder* Folder;
        ~TEnd() { Folder->EndUpdateFactors(); }
    } End{Folder};
    for (TDiscountGroupSummaryEntry* Entry : List->Entries) {
        const TAbacusFactor* InEffect = Entry->FindScopeFactor(lvNet);
        if (!InEffect)
            continue;
        // The folder's own factor of the group is made from the one in effect when it has none:
        // its discount detail then says what the one in effect gave.
        const auto* Business = InstantCast<TFactor>(InEffect);
        // Read before GetScopeFactor can make an own factor. A plain factor of 0.85 gives (1 -
        // 0.85) * 100 = 15 percent.
        const double Discount = Business ? Business->GetDiscount() : (1 - InEffect->Value()) * 100;
        if (auto* Own = InstantCast<TFactor>(Entry->GetScopeFactor(lvNet)))
            Own->SetDiscount(Discount);
    }
}
