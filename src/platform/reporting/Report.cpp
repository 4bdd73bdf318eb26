/*
 * Drives a report's bands through the layout: Generate builds the layout, Flow feeds it band by
 * band, and Finish yields the document. The pipeline moves to a record before that record's detail
 * band runs.
 */
#include "platform/reporting/Report.h"

#include "platform/reporting/ReportLayout.h"
#include "platform/reporting/ReportPipeline.h"

// Landscape swaps the sides: 210 by 297 becomes 297 wide and 210 high.
double TReportPageSetup::PageWidth() const
{
    return Orientation == TReportOrientation::Portrait ? PaperWidth : PaperHeight;
}

double TReportPageSetup::PageHeight() const
{
    return Orientation == TReportOrientation::Portrait ? PaperHeight : PaperWidth;
}

namespace {

void FlowBand(TReportBand& Band, TReportLayout& Layout, qint32 X)
{
    // Runs before Visible is tested, so the callback can still show or hide the band.
    if (Band.OnBeforePrint)
        Band.OnBeforePrint();
    if (Band.Visible)
        Band.Flow(Layout, X);
}

} // namespace

void TReportChildReport::Flow(TReportLayout& Layout, qint32 X)
{
    FlowBand(TitleBand, Layout, X);
    const int Count = Pipeline ? Pipeline->RecordCount() : 1;
    // With 0 records only the title and summary bands flow.
    for (int Record = 0; Record < Count; ++Record) {
        if (Pipeline)
            Pipeline->MoveTo(Record);
        if (OneRecordPerPage && Record > 0)
            Layout.BreakPage();
        FlowBand(DetailBand, Layout, X);
    }
    FlowBand(SummaryBand, Layout, X);
}

std::unique_ptr<TReportDocument> TReport::Generate(const QDateTime& PrintTime)
{
    if (OnBeforePrint)
        OnBeforePrint();
    // Built after the callback, so the layout starts from the report as the callback left it.
    TReportLayout Layout(*this, PrintTime);
    Flow(Layout, Layout.MarginLeft());
    if (Pipeline)
        Pipeline->MoveTo(-1);
    return Layout.Finish();
}
