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
// Every discount group of the folder's lines that has a Net factor of its own on the folder
// takes the discount of the Net factor in effect as that factor's discount detail, so that
// later changes of the user's discounts leave the folder's prices alone.
void FreezeDiscountGroupDiscounts(TFolder* Folder);
