#include "Common/Summaries/SummaryClasses.h"

#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SupplierSummary.h"

// The factor summaries' entries and totals and the rows of the tree views register with
// their own classes, beside these.
void RegisterSummaryClasses()
{
    InstantRegisterClass<TSummaryEntry>();
    InstantRegisterClass<TSummary>();
    InstantRegisterClass<TLineSummaryEntry>();
    InstantRegisterClass<TLineSummary>();
    InstantRegisterClass<TScopeSummaryEntry>();
    InstantRegisterClass<TScopeSummary>();
    InstantRegisterClass<TSupplierSummary>();
    InstantRegisterClass<TSupplierSummaryEntry>();
    InstantRegisterClass<TDiscountGroupSummary>();
    InstantRegisterClass<TDiscountGroupSummaryEntry>();
    InstantRegisterClass<TSubjectSummary>();
    InstantRegisterClass<TSubjectSummaryEntry>();
    InstantRegisterClass<TProductSummary>();
    InstantRegisterClass<TProductSummaryEntry>();
    InstantRegisterClass<TLabourProviderSummary>();
    InstantRegisterClass<TLabourProviderSummaryEntry>();
    InstantRegisterClass<TLabourSummary>();
    InstantRegisterClass<TLabourSummaryEntry>();
}
