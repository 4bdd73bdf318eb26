#pragma once

#include <functional>

class TNodeViewForm;
class TProjectViewForm;

// Creates the pages of a project view in their order of creation (overview, content, totals,
// piecework, description) and attaches them; the overview's link opens the shown folder's properties.
// Pages of higher layers attach afterwards and still find their place among the tabs.
void AttachProjectPages(TProjectViewForm& View);

// The summary page lives in a layer above the project views: that layer installs its factory
// at program start. Without a factory a project view has no summary page.
using TSummaryPageFactory = std::function<TNodeViewForm*()>;
void SetSummaryPageFactory(TSummaryPageFactory Factory);
