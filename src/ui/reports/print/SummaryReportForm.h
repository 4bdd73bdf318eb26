#pragma once

#include "platform/reporting/ReportPipeline.h"
#include "ui/reports/print/CustomReportForm.h"

class TSummary;

// The base of the summary reports: 11 mm margins, the summary's path as title and a pipeline
// over the summary's entries for the derived reports' bands.
class TSummaryReportForm : public TCustomReportForm
{
public:
    TSummaryReportForm() = default;

    TReportObjectPipeline SummaryPipeline;

    TSummary* Summary() const { return FSummary; }
    void SetSummary(TSummary* Summary);

    void GetMargins(double& Left, double& Top, double& Right, double& Bottom) override;
    virtual void UpdateTitle();

private:
    TSummary* FSummary = nullptr;
};
