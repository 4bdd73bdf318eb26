// The document window's commands that open the catalogue forms (TDocumentActions, declared in
// DocumentActions.h).
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/document/CatalogueOpener.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/document/PriorityDialogForm.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "foundation/forms/TrenqoForm.h"

#include "foundation/utils/Utility.h"

void TDocumentActions::ViewSuppliers()
{
    if (!CatalogueDoors().BrowseSuppliers)
        return;
    CatalogueDoors().BrowseSuppliers(&FWindow);
    CalculateAllWindows(true);
}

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
    Form->SetPriorities(&GlobalObjects().GetPriorities());
    Form->Execute();
    if (TProjectViewForm* View = FWindow.ProjectView())
        View->RefreshViews();
}
