/*
 * Creates the pages of a project view and attaches each under its tab caption, and keeps one
 * process-wide factory through which another layer supplies the summary page. The factory is
 * looked up only while pages are attached, so it must be set before a view gets its pages.
 */
#include "ui/project/views/ProjectPages.h"

#include "ui/project/views/ContentView.h"
#include "ui/project/views/DescriptionView.h"
#include "ui/project/views/OverviewView.h"
#include "ui/project/views/PieceworkView.h"
#include "ui/project/views/ProjectView.h"
#include "ui/project/views/TotalView.h"

using namespace Qt::StringLiterals;

namespace {

// The function-local static is made on first use, so a factory may be installed even while other
// globals are still being initialised.
TSummaryPageFactory& SummaryPageFactory()
{
    static TSummaryPageFactory Factory;
    return Factory;
}

} // namespace

void SetSummaryPageFactory(TSummaryPageFactory Factory)
{
    SummaryPageFactory() = std::move(Factory);
}

void AttachProjectPages(TProjectViewForm& View)
{
    auto* Overview = new TNodeOverviewViewForm;
    Overview->OnEdit = [&View](TNodeOverviewViewForm&) {
        View.NodePropertiesActionExecute();
    };
    View.AttachView(Overview, u"Overblik"_s);
    AttachContentPage(View);
    View.AttachView(CreateForm<TNodeTotalViewForm>().release(), u"Grundlag"_s);
    View.AttachView(CreateForm<TNodePieceworkViewForm>().release(), u"Akkordberegning"_s);
    View.AttachView(new TNodeDescriptionViewForm, u"Beskrivelse"_s);
    if (const TSummaryPageFactory& Factory = SummaryPageFactory())
        View.AttachView(Factory(), u"Sammenstilling"_s);
}
