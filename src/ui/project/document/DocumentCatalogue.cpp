// The document window's commands that open the catalogue forms (TDocumentActions, declared in
// DocumentActions.h).
#include "Common/AbacusNode.h"
#include "ui/project/dialogs/CatalogueDoors.h"
#include "ui/project/document/DocumentActions.h"
#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"
#include "ui/project/views/ProjectView.h"

using namespace Qt::StringLiterals;

void TDocumentActions::ViewSuppliers()
{
    if (!CatalogueDoors().BrowseSuppliers)
        return;
    CatalogueDoors().BrowseSuppliers(&FWindow);
    CalculateAllWindows(true);
}

void TDocumentActions::DebugInspectNode()
{
    TProjectViewForm* View = FWindow.ProjectView();
    if (CatalogueDoors().ShowObjectInspector && View && View->SelectedNode())
        CatalogueDoors().ShowObjectInspector(u"Node"_s, View->SelectedNode());
}
