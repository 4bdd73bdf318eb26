/*
 * Holds the one previewer pointer of the process, null until set; nothing here frees it.
 */
#include "platform/reporting/ReportPreviewer.h"

namespace {

TReportPreviewer* InstalledPreviewer = nullptr;

} // namespace

TReportPreviewer* ReportPreviewer()
{
    return InstalledPreviewer;
}

void SetReportPreviewer(TReportPreviewer* Previewer)
{
    InstalledPreviewer = Previewer;
}
