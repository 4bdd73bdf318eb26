/*
 * Feeds the entries of one summary to a report pipeline and titles the report with the path of the
 * summary's node; a null summary gives an empty pipeline and an empty title.
 */
#include "ui/reports/print/SummaryReportForm.h"

#include "Common/AbacusNode.h"
#include "Common/Summaries/Summary.h"

void TSummaryReportForm::SetSummary(TSummary* Summary)
{
    // Setting the same summary again leaves the pipeline with the entries it already has.
    if (Summary == FSummary)
        return;
    FSummary = Summary;
    std::vector<TInstantObject*> Entries;
    for (int I = 0; Summary && I < Summary->Count(); ++I)
        Entries.push_back(Summary->Entry(I));
    SummaryPipeline.SetObjects(std::move(Entries));
    UpdateTitle();
}

void TSummaryReportForm::GetMargins(double& Left, double& Top, double& Right, double& Bottom)
{
    TCustomReportForm::GetMargins(Left, Top, Right, Bottom);
    Left += 5.0;
    Top += 5.0;
    Right += 5.0;
    Bottom += 5.0;
}

void TSummaryReportForm::UpdateTitle()
{
    TAbacusNode* Node = FSummary ? FSummary->Node() : nullptr;
    ReportTitleLabel->Caption = Node ? Node->GetPathText() : QString();
}
