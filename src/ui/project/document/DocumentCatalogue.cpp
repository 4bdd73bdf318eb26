// The document window's commands that open the catalogue forms (TDocumentActions, declared in
// DocumentActions.h).
#include "Common/AbacusNode.h"
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/dialogs/SubjectShopper.h"
#include "ui/project/document/CatalogueOpener.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/PriorityDialogForm.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/forms/TrenqoForm.h"

#include "foundation/utils/Utility.h"

using namespace Qt::StringLiterals;

// The shopper goes before the window that holds it.
TDocumentActions::~TDocumentActions() = default;

// Every window is recalculated once the browser call returns, whatever was done there. Without the
// door nothing is opened or calculated.
void TDocumentActions::ViewSuppliers()
{
    if (!CatalogueDoors().BrowseSuppliers)
        return;
    CatalogueDoors().BrowseSuppliers(&FWindow);
    CalculateAllWindows(true);
}

// Tests again what UpdateActions tested, as the selection may have changed since the last tick.
void TDocumentActions::DebugInspectNode()
{
    TProjectViewForm* View = FWindow.ProjectView();
    if (CatalogueDoors().ShowObjectInspector && View && View->SelectedNode())
        CatalogueDoors().ShowObjectInspector(u"Node"_s, View->SelectedNode());
}

void TDocumentActions::ViewSubjects(int Kind)
{
    if (!FWindow.IsEmpty()) {
        FWindow.ProjectView()->ShowSubjects(Kind);
        return;
    }
    // Made once and then reused for every kind. If the door is not installed yet, the next call
    // tries again.
    if (!FShopper && CatalogueDoors().MakeSubjectShopper)
        FShopper = CatalogueDoors().MakeSubjectShopper(&FWindow);
    if (FShopper)
        FShopper->ExecuteSubjectShopper(Kind, QString(), nullptr, nullptr);
}

// Starts with an empty query. The result is ignored: without the extension nothing opens and no
// message comes.
void TDocumentActions::ViewOnlineCatalog()
{
    THourglass Hourglass;
    ShowComponentCatalog({}, FWindow.ShoppingHandlers());
}

void TDocumentActions::ViewWebshops()
{
    THourglass Hourglass;
    ShowWebCatalogs(FWindow.ShoppingHandlers());
}

void TDocumentActions::ViewPriority()
{
    auto Form = CreateForm<TPriorityDialogForm>(&FWindow);
    // The form gets a pointer to the shared priorities, not a copy of its own.
    Form->SetPriorities(&GlobalObjects().GetPriorities());
    Form->Execute();
    // The views are refreshed however the dialog was closed, since its answer is not looked at.
    if (TProjectViewForm* View = FWindow.ProjectView())
        View->RefreshViews();
}
