#include "Common/Summaries/SummaryClasses.h"

#include "Common/Summaries/DiscountGroupSummary.h"
#include "Common/Summaries/FactorSummary.h"
#include "Common/Summaries/OrderUpload.h"
#include "Common/Summaries/SubjectSummary.h"
#include "Common/Summaries/SupplierSummary.h"

// Every class is named here rather than registering itself from its own file: a static
// library's object file that nothing else refers to would be left out of the program, and its
// classes with it.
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
    InstantRegisterClass<TFactorTotalSummaryEntry>();
    InstantRegisterClass<TFactorTotalSummary>();
    InstantRegisterClass<TFactorSummaryEntry>();
    InstantRegisterClass<TFactorSummary>();
    // For the order's XML form only; never stored.
    InstantRegisterClass<TExtensionObject>();
    InstantRegisterClass<TOrderLine>();
    InstantRegisterClass<TOrder>();
}
