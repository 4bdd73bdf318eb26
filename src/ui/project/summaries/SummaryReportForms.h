#pragma once

#include "ui/reports/print/SummaryReportForm.h"

// The printed summary of subjects.
class TSubjectSummaryReportForm : public TSummaryReportForm
{
};

// The printed materials of a summary: one line per product, ordered by product number without
// regard to case.
class TProductSummaryReportForm : public TSubjectSummaryReportForm
{
public:
    TProductSummaryReportForm();

    // Below 0, 0 or above 0 as Left's product number sorts before, with or after Right's.
    static int SummaryExposerCompare(TInstantObject* Left, TInstantObject* Right);

    void Prepare() override;

    TReportObjectPipeline ProductPipeline;
};
