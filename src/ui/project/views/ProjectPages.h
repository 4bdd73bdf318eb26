#pragma once

class TProjectViewForm;

// Creates the pages of a project view in their order of creation (overview, content, totals,
// piecework, description) and attaches them; the overview's link opens the shown folder's properties.
// Pages of higher layers attach afterwards and still find their place among the tabs.
void AttachProjectPages(TProjectViewForm& View);
