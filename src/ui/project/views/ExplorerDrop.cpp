// TProjectViewForm's drag and drop in the explorer (ui/project/views/ProjectView.h).
#include "ui/project/views/ProjectView.h"

#include "Common/Model/project/Folder.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

// Builds the menu and hooks up the explorer. A drop runs in two steps: ExplorerDragDrop stores the
// two nodes and opens the menu, and FinishDrop later carries out the choice.
void TProjectViewForm::CreateDropMenu()
{
    FDropMenu = new QMenu(this);
    FDropMenu->setObjectName(u"DropMenu"_s);
    DropCopyAction = FDropMenu->addAction(u"Kopier hertil"_s);
    DropMoveAction = FDropMenu->addAction(u"Flyt hertil"_s);
    FDropMenu->addSeparator();
    DropCancelAction = FDropMenu->addAction(u"Annuller"_s);
    const std::pair<QAction*, TDropChoice> Choices[] = {{DropCopyAction, TDropChoice::Copy},
                                                        {DropMoveAction, TDropChoice::Move},
                                                        {DropCancelAction, TDropChoice::Cancel}};
    for (const auto& Entry : Choices)
        connect(Entry.first, &QAction::triggered, this,
                [this, Choice = Entry.second] { RunCommand([this, Choice] { FinishDrop(Choice); }); });
    // A menu closed without a choice cancels; a choice arrives after the menu has closed.
    connect(FDropMenu, &QMenu::aboutToHide, this, [this] {
        // The zero timer lets a choice run before this cancel. FinishDrop takes the stored nodes,
        // so after a copy or move the late cancel finds none and returns at once. Called directly,
        // the cancel would take the nodes first and the choice would do nothing.
        QTimer::singleShot(0, this, [this] { RunCommand([this] { FinishDrop(TDropChoice::Cancel); }); });
    });
    FExplorer->OnDragOverNode = [this](TTrenqoTreeView& Sender, QTreeWidgetItem* Source,
                                       QTreeWidgetItem* Target, bool& Accept) {
        // Only folders take a drop, and only while the explorer is not read-only. The status text
        // below is shown whether or not the target is accepted.
        Accept = InstantCast<TFolder>(NodeOf(Target)) != nullptr && !FExplorer->ReadOnly();
        if (OnShowStatus && Source)
            OnShowStatus(QString::fromLatin1(Sender.metaObject()->className()) + u'/' +
                         QString::fromLatin1(Source->treeWidget()->metaObject()->className()));
    };
    FExplorer->OnDragDropTreeNode = [this](TTrenqoTreeView&, QTreeWidgetItem* Source,
                                           QTreeWidgetItem* Target, bool) {
        ExplorerDragDrop(Source, Target);
    };
    FExplorer->OnEndDragTreeNode = [this](TTrenqoTreeView&, QTreeWidgetItem*) {
        if (OnShowStatus)
            OnShowStatus(QString());
    };
}

// popup returns before the user has chosen, so source and target are kept in members until
// FinishDrop runs. They are kept as model nodes, not as tree items, because the tree moves its own
// items at the drop.
void TProjectViewForm::ExplorerDragDrop(QTreeWidgetItem* Source, QTreeWidgetItem* Target)
{
    FDropSource = TInstantPtr<TAbacusNode>(NodeOf(Source));
    FDropTarget = TInstantPtr<TAbacusNode>(NodeOf(Target));
    FDropMenu->popup(QCursor::pos());
}

void TProjectViewForm::FinishDrop(TDropChoice Choice)
{
    // Emptying both members here makes each drop finish only once, whichever of the choice and the
    // delayed cancel comes first.
    const TInstantPtr<TAbacusNode> Source = std::exchange(FDropSource, {});
    const TInstantPtr<TAbacusNode> Target = std::exchange(FDropTarget, {});
    if (!Source || !Target)
        return;
    // Read before the move, since afterwards the source no longer hangs under this parent and its
    // old branch could not be found for the refresh.
    const TInstantPtr<TAbacusNode> OldParent(Source->GetParent());
    if (Choice == TDropChoice::Copy)
        Source->CopyTo(Target.get(), naAddChild);
    else if (Choice == TDropChoice::Move)
        Source->MoveTo(Target.get(), naAddChild);
    // The tree moved its own node at the drop; it shows the model again.
    if (QTreeWidgetItem* TreeNode = TreeNodeOf(OldParent.get()))
        RefreshTreeNode(true, TreeNode);
    // The target's item is looked up after the first refresh, so no item pointer from before it is
    // used. Both branches are refreshed on a cancel too; only the expanding is left out.
    if (QTreeWidgetItem* TreeNode = TreeNodeOf(Target.get())) {
        RefreshTreeNode(true, TreeNode);
        if (Choice != TDropChoice::Cancel)
            TreeNode->setExpanded(true);
    }
    // A cancel leaves the model as it was, so the other views need no update.
    if (Choice != TDropChoice::Cancel)
        InvalidateViews(true);
}
