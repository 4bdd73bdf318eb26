#pragma once

#include "Common/Summaries/Summary.h"

#include <memory>
#include <vector>

class TDiscountGroupSummaryEntry;
class TFolder;

// Discount-group entries of a summary of a folder; the list keeps the summary they belong to.
struct TDiscountGroupList
{
    TInstantPtr<TSummary> Summary;
    std::vector<TDiscountGroupSummaryEntry*> Entries;
};

// The entries of the folder's discount-group summary, in the summary's order.
std::unique_ptr<TDiscountGroupList> CreateDiscountGroupList(TFolder* Folder);
// The discount-group entries of the folder's supplier summary, sorted by key.
std::unique_ptr<TDiscountGroupList> CreateSupplierDiscountGroupList(TFolder* Folder);
// Every discount group of the folder's lines with a Net factor in effect gets a Net factor of
// its own on the folder (when it has none yet) whose discount detail is the discount in effect,
// so that later changes of the user's group discounts leave the folder's prices alone.
void FreezeDiscountGroupDiscounts(TFolder* Folder);
