// TProjectViewForm's commands that run a dialog over the selected folder: freeze, clean-up and
// publish as a module (ui/project/views/ProjectView.h).
#include "ui/project/views/ProjectView.h"

#include "ui/project/views/NodeView.h"

#include "ui/project/dialogs/CleanUpDialog.h"
#include "ui/project/dialogs/FreezeDialog.h"
#include "ui/project/dialogs/PublishDialog.h"

#include "Common/Model/catalogue/Module.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantSQLite.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>

// Each command below calls this before it creates its dialog, so that edits pending in the pages
// are posted before the dialog is given its node.
void TProjectViewForm::PostPageEdits()
{
    for (TNodeViewForm* View : FViews)
        View->PostEdits();
}

void TProjectViewForm::NodeFreezeActionExecute()
{
    TFolder* Folder = SelectedFolder();
    if (!Folder)
        return;
    PostPageEdits();
    auto Dialog = CreateForm<TFreezeDialogForm>(this);
    Dialog->SetProject(GetProject());
    Dialog->SetNode(Folder);
    // The dialog reports its progress through the form's own OnProgress, which may be unset.
    Dialog->OnProgress = [this](int Position) {
        if (OnProgress)
            OnProgress(Position);
    };
    // The guard runs on every way out, a cancelled dialog included. As a local declared after the
    // dialog, it sets the progress back to 0 once the refresh below is done and before the dialog
    // is destroyed.
    const auto ResetProgress = qScopeGuard([this] {
        if (OnProgress)
            OnProgress(0);
    });
    if (!Dialog->Execute())
        return;
    // Freezing changes subjects and prices, not the folders: the frozen branch shows them again.
    RefreshTreeNode(true, Dialog->ProjectRadioButton->isChecked() ? TreeNodeOf(GetProject()) : nullptr);
    InvalidateViews(true);
}

void TProjectViewForm::NodeCleanUpActionExecute()
{
    TAbacusNode* Node = SelectedNode();
    if (!Node)
        return;
    PostPageEdits();
    auto Dialog = CreateForm<TCleanUpDialogForm>(this);
    Dialog->SetNode(Node);
    if (!Dialog->Execute())
        return;
    // The whole tree is built anew here, so the selection has to be set again afterwards;
    // SelectNode falls back to the nearest folder above when Node has no tree node of its own.
    BuildTree();
    SelectNode(Node);
    InvalidateViews(true);
}

void TProjectViewForm::NodePublishActionExecute()
{
    TFolder* Folder = SelectedFolder();
    if (!Folder)
        return;
    PostPageEdits();
    auto Dialog = CreateForm<TPublishDialogForm>(this);
    Dialog->SetProject(GetProject());
    Dialog->NumberEdit->setText(Folder->GetNumber());
    TAbacusNode* Parent = Folder->GetParent();
    // A folder without a parent leaves no place for a line to go into, so converting is ruled out
    // in the dialog; the test of Parent after saving holds to the same rule.
    if (!Parent) {
        Dialog->ConvertNotRadioButton->setChecked(true);
        Dialog->ConvertRadioButton->setEnabled(false);
    }
    if (!Dialog->Execute())
        return;
    const THourglass Hourglass;
    const QString Number = Dialog->NumberEdit->text().trimmed();
    // Only a module meant for the catalogue gets a connector; otherwise SaveAsModule is passed a
    // null one.
    TInstantConnector* Connector =
        Dialog->InCatalogue() ? GlobalObjects().GetPublicDataContext().Connector() : nullptr;
    const TInstantPtr<TModule> Module = Folder->SaveAsModule(Number, Connector);
    // Publishing without converting ends here, with the module saved and the folder left in its
    // place.
    if (!Module || !Dialog->ConvertsFolder() || !Parent)
        return;
    // The module takes the folder's place in its parent.
    QTreeWidgetItem* ParentTreeNode = TreeNodeOf(Parent);
    TInstantPtr<TLine> Line = InstantCreate<TLine>();
    Line->SetSubject(Module.get());
    Line->SetQuantity(Folder->GetQuantity());
    // The line goes in at the folder's own index and carries its quantity. Both are read while the
    // folder still has its place, and Folder is not used after this call.
    Parent->SetNodes(Folder->GetIndex(), Line.get());
    if (ParentTreeNode)
        RefreshTreeNode(true, ParentTreeNode);
    // The refresh may leave the tree without a current item: the new line is tried first, then the
    // parent, as a line need not have a tree node.
    if (!FExplorer->currentItem())
        if (QTreeWidgetItem* LineTreeNode = TreeNodeOf(Line.get()))
            FExplorer->setCurrentItem(LineTreeNode);
    if (!FExplorer->currentItem() && ParentTreeNode)
        FExplorer->setCurrentItem(ParentTreeNode);
    // The pages may still hold the replaced folder, so they are moved to the current selection
    // before they are invalidated.
    for (TNodeViewForm* View : FViews)
        View->SetNode(SelectedNode());
    InvalidateViews(true);
}
