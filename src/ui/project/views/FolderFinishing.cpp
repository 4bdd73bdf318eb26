/*
 * Saves a folder as a module and swaps the folder for a line of that module, then optionally does
 * the same swap for other folders with the same number. The checks and SaveAsModule come before
 * the first swap, so a failure there leaves the project tree as it was. The explorer selection and
 * the open views are brought up to date last, once the tree has its final shape.
 */
#include "ui/project/views/FolderFinishing.h"

#include "ui/project/views/NodeView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/AbacusAgent.h"
#include "Common/AbacusFolder.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "platform/rtl/Exceptions.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Walks up the parents, so a node does not count as its own ancestor, and a null Node gives false.
bool IsAncestorOf(const TAbacusNode* Ancestor, TAbacusNode* Node)
{
    for (TAbacusNode* Each = Node ? Node->GetParent() : nullptr; Each; Each = Each->GetParent())
        if (Each == Ancestor)
            return true;
    return false;
}

// A line of Module with Folder's quantity in Folder's place; the explorer entry of the parent
// shows it.
TInstantPtr<TLine> ReplaceByLine(TProjectViewForm& View, TFolder* Folder, TModule* Module)
{
    // The parent is fetched before the swap, because it is still needed afterwards to find the
    // explorer entry to refresh.
    TAbacusNode* Parent = Folder->GetParent();
    TInstantPtr<TLine> Line = InstantCreate<TLine>();
    Line->SetSubject(Module);
    Line->SetQuantity(Folder->GetQuantity());
    Parent->Replace(Folder, Line.get());
    if (QTreeWidgetItem* TreeNode = View.TreeNodeOf(Parent))
        View.RefreshTreeNode(true, TreeNode);
    return Line;
}

} // namespace

TInstantPtr<TLine> FinishFolder(TProjectViewForm& View, TFolder* Folder, const QString& Number,
                                bool ReplaceSimilar)
{
    if (!Folder || !Folder->GetParent())
        throw Exception(u"Kun en mappe i projektet kan færdiggøres til et modul."_s);
    if (Number.trimmed().isEmpty())
        throw Exception(u"Skriv modulets nummer."_s);
    // Keeps the folder alive after Replace has taken it out of the tree.
    const TInstantPtr<TFolder> Finished(Folder);
    // The note's values travel with the copy that becomes the module's content.
    if (Folder->HasNote())
        Folder->Note()->SaveProperties();
    TInstantPtr<TModule> Module = Folder->SaveAsModule(Number);
    if (!Module)
        throw Exception(u"Modulet kunne ikke oprettes, fordi mappen ikke hører til et projekt."_s);
    TInstantPtr<TLine> Line = ReplaceByLine(View, Folder, Module.get());
    if (TAbacusFolder* Content = Module->GetContent(); Content && Content->HasNote())
        Content->Note()->SetIsCompleted(true);
    if (ReplaceSimilar) {
        // A folder that holds the new line is left out, since replacing it would take the line
        // just made out of the project with it.
        TAbacusFindNodesAgent Agent(View.GetProject(), [&](TAbacusFindNodesAgent&, TAbacusNode* Node) {
            return InstantCast<TFolder>(Node) && Node->GetNumber() == Number &&
                   !IsAncestorOf(Node, Line.get());
        });
        Agent.Execute();
        // The matches are gathered as owning pointers before the first swap, because each swap
        // changes the tree and may release folders further down the list.
        std::vector<TInstantPtr<TFolder>> Similar;
        for (int Index = 0; Index < Agent.ResultCount(); ++Index)
            Similar.emplace_back(InstantCast<TFolder>(Agent.Result(Index)));
        for (const TInstantPtr<TFolder>& Each : Similar)
            // A folder inside one replaced before it went with that one.
            if (IsAncestorOf(View.GetProject(), Each.get()))
                ReplaceByLine(View, Each.get(), Module.get());
    }
    // Refreshing the parent's entry can leave the explorer without a current item. The new line's
    // own entry is preferred, and its parent's is used when the line has none.
    if (!View.Explorer()->currentItem())
        if (QTreeWidgetItem* Shown = View.TreeNodeOf(Line.get()) ? View.TreeNodeOf(Line.get())
                                                                 : View.TreeNodeOf(Line->GetParent()))
            View.Explorer()->setCurrentItem(Shown);
    for (TNodeViewForm* Each : View.Views())
        Each->SetNode(View.SelectedNode());
    View.ShowSelectedNode();
    return Line;
}
