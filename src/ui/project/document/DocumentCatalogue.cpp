// The document window's commands that open the catalogue forms (TDocumentActions, declared in
// DocumentActions.h).
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"

void TDocumentActions::ViewSuppliers()
{
    if (!CatalogueDoors().BrowseSuppliers)
        return;
    CatalogueDoors().BrowseSuppliers(&FWindow);
    CalculateAllWindows(true);
}
