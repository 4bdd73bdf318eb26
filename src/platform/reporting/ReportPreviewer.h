#pragma once

#include "platform/reporting/ReportDrawList.h"

#include <memory>

// One preview on the screen while its pages are built and after.
class TReportPreview
{
public:
    virtual ~TReportPreview() = default;
    // The built pages; until then the preview shows that it is busy.
    virtual void SetDocument(std::shared_ptr<const TReportDocument> Document) = 0;
    // The pages could not be built: the window closes.
    virtual void Cancel() = 0;
};

// Shows report previews; the program installs its preview window at start and removes it at
// the end.
class TReportPreviewer
{
public:
    virtual ~TReportPreviewer() = default;
    // A new preview window, shown busy; the previewer owns it (it is freed when closed).
    virtual TReportPreview* CreatePreview() = 0;
};

// The installed previewer, or none.
TReportPreviewer* ReportPreviewer();
void SetReportPreviewer(TReportPreviewer* Previewer);
