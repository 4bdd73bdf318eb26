// TDocumentForm's use of the program's find and replace window (ui/project/document/DocumentForm.h).
#include "ui/project/document/DocumentForm.h"

#include "ui/project/views/NodeView.h"
#include "ui/project/views/ProjectView.h"

#include "ui/project/dialogs/SearchReplaceForm.h"

#include "Common/AbacusFolder.h"

#include <QPointer>

void TDocumentForm::ShowSearch(bool Replace)
{
    TSearchReplaceForm* Search = TSearchReplaceForm::Instance();
    TProjectViewForm* View = FProjectView;
    if (!Search || !View)
        return;
    const QPointer<TProjectViewForm> Guard(View);
    Search->OnSelectNode = [Guard](TAbacusNode* Node) {
        if (Guard && Node)
            Guard->SelectNode(Node);
    };
    Search->OnAfterReplace = [Guard] {
        if (!Guard)
            return;
        Guard->RefreshViews();
        Guard->RefreshTreeNode(true);
    };
    Search->SetNode(InstantCast<TAbacusFolder>(View->SelectedNode()));
    Search->ShowReplaceTab(true);
    Search->Execute(Replace);
    Search->OnAfterReplace = nullptr;
    // The window keeps no node of this project: the project may close while it waits.
    Search->SetNode(nullptr);
}
