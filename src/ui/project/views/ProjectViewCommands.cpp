// TProjectViewForm's folder commands (ui/project/views/ProjectView.h).
#include "ui/project/views/ProjectView.h"

#include "ui/project/dialogs/ImportDoors.h"
#include "ui/project/dialogs/ProjectFolders.h"
#include "ui/project/views/NodeView.h"
#include "ui/project/views/SubfolderProjects.h"

#include "Common/AbacusClipboard.h"
#include "Common/AbacusSubjectNotifiers.h"
#include "Common/Agents/ChangeFoldersToModulesAgent.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/FolderDelegate.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "Common/Trenqo/SystemClipboard.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "exchange/import/TenderFile.h"
#include "exchange/import/TenderUpload.h"
#include "foundation/ShellUtils.h"
#include "foundation/forms/AddressOpener.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/FileDialogs.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

const QString SFolderNameMissing = u"En mappe skal have et navn. Den beholder sit hidtidige navn."_s;

} // namespace

QAction* TProjectViewForm::NewAction(const QString& Caption, const QKeySequence& Shortcut,
                                     void (TProjectViewForm::*Handler)())
{
    // The explorer's keys are its own while it has the focus; elsewhere the window's hold.
    auto* Action = new QAction(Caption, FExplorer);
    Action->setShortcut(Shortcut);
    // The children count too, so these keys also fire while a caption is being edited in the
    // explorer.
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Being the action's parent is not enough: a shortcut works only for a widget the action has
    // been added to.
    FExplorer->addAction(Action);
    // Find and replace pass no handler and connect their own below. The others run through
    // RunCommand like the form's other commands.
    if (Handler)
        connect(Action, &QAction::triggered, this,
                [this, Handler] { RunCommand([this, Handler] { (this->*Handler)(); }); });
    return Action;
}

void TProjectViewForm::CreateActions()
{
    FolderAddAction = NewAction(u"&Tilføj mappe"_s, QKeySequence(Qt::ALT | Qt::Key_Insert),
                                &TProjectViewForm::FolderAddActionExecute);
    FolderInsertAction = NewAction(u"&Indsæt mappe"_s, QKeySequence(Qt::Key_Insert),
                                   &TProjectViewForm::FolderInsertActionExecute);
    EditDeleteAction = NewAction(u"Sle&t"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                 &TProjectViewForm::EditDeleteActionExecute);
    NodeRenameAction =
        NewAction(u"&Omdøb"_s, QKeySequence(Qt::Key_F2), &TProjectViewForm::NodeRenameActionExecute);
    EditCutAction =
        NewAction(u"&Klip"_s, QKeySequence(Qt::CTRL | Qt::Key_X), &TProjectViewForm::EditCutActionExecute);
    EditCopyAction = NewAction(u"K&opier"_s, QKeySequence(Qt::CTRL | Qt::Key_C),
                               &TProjectViewForm::EditCopyActionExecute);
    EditPasteAction = NewAction(u"&Sæt ind"_s, QKeySequence(Qt::CTRL | Qt::Key_V),
                                &TProjectViewForm::EditPasteActionExecute);
    NodeFreezeAction = NewAction(u"&Frys..."_s, {}, &TProjectViewForm::NodeFreezeActionExecute);
    NodeCleanUpAction = NewAction(u"&Ryd op..."_s, {}, &TProjectViewForm::NodeCleanUpActionExecute);
    NodePublishAction = NewAction(u"Opret nyt &modul..."_s, {}, &TProjectViewForm::NodePublishActionExecute);
    NodeSendToWebAction = NewAction(u"&El-torvet..."_s, {}, &TProjectViewForm::NodeSendToWebActionExecute);
    NodeSendToFileAction = NewAction(u"&Fil..."_s, {}, &TProjectViewForm::NodeSendToFileActionExecute);
    NodeConvertToModulesAction = NewAction(u"Udskift modul-lignende mapper med moduler..."_s, {},
                                           &TProjectViewForm::NodeConvertToModulesActionExecute);
    NodeSaveSubfoldersAction = NewAction(u"Gem undermapper som selvstændige projekter..."_s, {},
                                         &TProjectViewForm::NodeSaveSubfoldersActionExecute);
    NodePropertiesAction = NewAction(u"&Egenskaber..."_s, QKeySequence(Qt::ALT | Qt::Key_Return),
                                     &TProjectViewForm::NodePropertiesActionExecute);
    NodeFindAction = NewAction(u"&Find..."_s, QKeySequence(Qt::CTRL | Qt::Key_F), nullptr);
    // OnFind is read when the command is triggered, not when it is connected, so the owner may
    // install it after the form has been made. OnReplace works the same way.
    connect(NodeFindAction, &QAction::triggered, this, [this] {
        if (OnFind)
            RunCommand(OnFind);
    });
    NodeReplaceAction = NewAction(u"&Erstat"_s, QKeySequence(Qt::CTRL | Qt::Key_R), nullptr);
    connect(NodeReplaceAction, &QAction::triggered, this, [this] {
        if (OnReplace)
            RunCommand(OnReplace);
    });
    ExpandAllAction = NewAction(u"&Åbn alle"_s, {}, &TProjectViewForm::ExpandAllActionExecute);
    CollapseAllAction = NewAction(u"&Luk alle"_s, {}, &TProjectViewForm::CollapseAllActionExecute);
}

void TProjectViewForm::CreateExplorerMenu()
{
    FExplorerMenu = new QMenu(this);
    FExplorerMenu->setObjectName(u"ExplorerMenu"_s);
    // The menu shows the same action objects that hold the explorer's shortcuts, so enabling or
    // disabling one in UpdateActions covers both the menu entry and the key.
    FExplorerMenu->addActions({FolderInsertAction, FolderAddAction, EditDeleteAction, NodeRenameAction});
    FExplorerMenu->addSeparator();
    FExplorerMenu->addActions({EditCutAction, EditCopyAction, EditPasteAction});
    FExplorerMenu->addSeparator();
    FExplorerMenu->addActions({NodeFreezeAction, NodeCleanUpAction, NodePublishAction});
    QMenu* Convert = FExplorerMenu->addMenu(u"Om&dan"_s);
    Convert->addActions({NodeConvertToModulesAction, NodeSaveSubfoldersAction});
    // The two submenus are kept because UpdateActions shows or hides each as a whole through its
    // menu action.
    FConvertMenu = Convert;
    FSendToMenu = FExplorerMenu->addMenu(u"&Send til"_s);
    FSendToMenu->addActions({NodeSendToWebAction, NodeSendToFileAction});
    FExplorerMenu->addSeparator();
    FExplorerMenu->addActions({NodeFindAction, NodeReplaceAction});
    FExplorerMenu->addSeparator();
    FExplorerMenu->addActions({ExpandAllAction, CollapseAllAction});
    FExplorerMenu->addSeparator();
    FExplorerMenu->addAction(NodePropertiesAction);
    FExplorer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FExplorer, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        // The states are brought up to date just before the menu opens, so that they fit the
        // present selection.
        UpdateActions();
        // A scroll area reports the position in the coordinates of its viewport, so it is the
        // viewport that maps it to the screen.
        FExplorerMenu->popup(FExplorer->viewport()->mapToGlobal(Pos));
    });
}

// An empty selection counts as single as well, so a caller that needs a node must also test
// SelectedNode.
bool TProjectViewForm::IsSingle() const
{
    return FExplorer->selectedItems().size() <= 1;
}

bool TProjectViewForm::IsEditingCaption() const
{
    // The caption's editor is a child of the explorer and has the focus.
    QWidget* Focus = QApplication::focusWidget();
    return Focus && Focus != FExplorer && FExplorer->isAncestorOf(Focus);
}

// False also when nothing is selected; "not the root" alone does not mean that there is a node.
bool TProjectViewForm::IsRootSelected() const
{
    const TAbacusNode* Node = SelectedNode();
    return Node && !Node->GetParent();
}

void TProjectViewForm::UpdateActions()
{
    TTrenqoForm::UpdateActions();
    const TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    // Single includes that there is a node. It stands first in the conditions below, so the calls
    // on SelectedNode after it do not meet null.
    const bool Single = IsSingle() && SelectedNode() != nullptr;
    const bool Writable = !FReadOnly;
    const bool Root = IsRootSelected();
    // The root has no parent, so nothing can be inserted beside it, and it can be neither cut nor
    // deleted.
    FolderInsertAction->setEnabled(Single && !Root && Writable);
    FolderAddAction->setEnabled(Single && Writable && SelectedNode()->CanHoldNodes());
    EditCutAction->setEnabled(Single && !Root && Writable && Clipboard.GetIsActive());
    EditCopyAction->setEnabled(Single && Clipboard.GetIsActive());
    // While a caption is being edited, Ctrl+Delete belongs to the text in the editor and must not
    // delete the folder.
    EditDeleteAction->setEnabled(Single && !Root && Writable && !IsEditingCaption());
    EditPasteAction->setEnabled(Single && Writable && CanPasteInto(SelectedNode()));
    NodeRenameAction->setEnabled(Single && Writable);
    NodeReplaceAction->setEnabled(Single && Writable && OnReplace);
    NodeFindAction->setEnabled(Single && OnFind);
    ExpandAllAction->setEnabled(Single);
    CollapseAllAction->setEnabled(Single);
    NodeSaveSubfoldersAction->setEnabled(Single && SelectedFolder() != nullptr);
    // Properties is the command that also takes several folders, so it asks for at least one
    // folder instead of a single selection.
    NodePropertiesAction->setEnabled(!SelectedFolders().empty());
    NodeConvertToModulesAction->setEnabled(Single);
    FConvertMenu->menuAction()->setVisible(Single && !FHideNodeActions);
    FSendToMenu->menuAction()->setVisible(Single && !FHideNodeActions);
    NodeSendToFileAction->setEnabled(Single && SelectedFolder() != nullptr);
    NodeSendToWebAction->setEnabled(Single && SelectedFolder() != nullptr);
    NodeFreezeAction->setEnabled(Single && Writable && SelectedFolder());
    NodeCleanUpAction->setEnabled(Single && Writable);
    // A module made of the folder replaces it in the project, or joins it as a local subject.
    NodePublishAction->setEnabled(Single && Writable && SelectedFolder());
}

// This only decides whether pasting is offered. EditPasteActionExecute tests again, since the
// clipboards may have changed by then.
bool TProjectViewForm::CanPasteInto(TAbacusNode* Node) const
{
    if (!Node || !Node->CanHoldNodes())
        return false;
    // Text on the desktop's clipboard is for the folder import into the node.
    const TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    return Clipboard.CanPasteNodes() ? Clipboard.CanPasteAt(Node, TAbacusClipboard::pmInto)
                                     : Clipboard.CanPaste();
}

// A negative Index appends the folder to Container; any other is the position it is inserted at.
void TProjectViewForm::PlaceNewFolder(TAbacusNode* Container, int Index)
{
    // This pointer holds the folder until the container has it, and on through the tree lookup
    // below.
    TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
    Folder->SetText(SNewFolder.toString());
    if (Index < 0)
        Container->Add(Folder.get());
    else
        Container->Insert(Index, Folder.get());
    // The folder has no tree node until the container's children are rebuilt, so this comes before
    // the lookup.
    RefreshTreeNode(true, TreeNodeOf(Container));
    if (QTreeWidgetItem* TreeNode = TreeNodeOf(Folder.get())) {
        // The counter is not raised here, so the new selection reaches ExplorerChange and the
        // pages like one made by the user. The caption then opens for editing at once; the name
        // typed comes back through ExplorerEdited, and an abandoned edit leaves the default name.
        FExplorer->setCurrentItem(TreeNode);
        FExplorer->editItem(TreeNode);
    }
    InvalidateViews(false);
}

// Adding works inside the selected node and puts the folder last, so it is possible on the root
// too.
void TProjectViewForm::FolderAddActionExecute()
{
    if (TAbacusNode* Node = SelectedNode(); Node && Node->CanHoldNodes())
        PlaceNewFolder(Node, -1);
}

// Inserting works beside the selected node, under the same parent. If the selected node has index
// 2, the new folder is inserted at 2.
void TProjectViewForm::FolderInsertActionExecute()
{
    TAbacusNode* Node = SelectedNode();
    if (Node && Node->GetParent())
        PlaceNewFolder(Node->GetParent(), Node->GetIndex());
}

// The order matters: the pages, the clipboard and the tree let go of the node before it leaves the
// model. Otherwise one of them could still hold the address of a node that is gone.
void TProjectViewForm::EditDeleteActionExecute()
{
    TAbacusNode* Node = SelectedNode();
    if (!Node || !Node->GetParent() || IsEditingCaption())
        return;
    // The last argument is the default answer: No here, because deleting takes the whole branch,
    // where the milder questions below pass true for Yes.
    if (!UserInteraction().Confirm(Format(SDeleteItem, Node->Caption()), false))
        return;
    for (TNodeViewForm* View : FViews)
        View->SetNode(nullptr);
    // A deleted node is not pasted back.
    GlobalObjects().GetClipboard().RemoveTree(Node);
    QTreeWidgetItem* TreeNode = FExplorer->currentItem();
    // The parent is fetched now, since the tree node cannot be asked for it once it is deleted.
    QTreeWidgetItem* ParentTreeNode = TreeNode->parent();
    {
        // Deleting the current tree node makes Qt choose another, and that passing choice must not
        // reach the pages.
        const QScopedValueRollback<int> Updating(FExplorerUpdating, FExplorerUpdating + 1);
        delete TreeNode;
    }
    // Extract takes the node out of its parent and hands it to Removed, whose hold is then
    // dropped. Node must not be used after that.
    TAbacusExtracted Removed = Node->GetParent()->Extract(Node);
    Removed.Node.reset();
    FExplorer->setCurrentItem(ParentTreeNode);
    InvalidateViews(true);
}

// This only opens the editor; the new name reaches the model in ExplorerEdited when the editor
// closes.
void TProjectViewForm::NodeRenameActionExecute()
{
    if (QTreeWidgetItem* TreeNode = FExplorer->currentItem(); TreeNode && !FExplorer->ReadOnly())
        FExplorer->editItem(TreeNode);
}

void TProjectViewForm::ExplorerEdited(QTreeWidgetItem* TreeNode)
{
    // FillTreeNode changes the tree node with the counter raised, so its own changes end here and
    // do not run the method again.
    if (FExplorerUpdating > 0)
        return;
    TAbacusNode* Node = NodeOf(TreeNode);
    if (!Node)
        return;
    // Trimming serves the test only: three spaces are refused as no name, while " Stue" is handed
    // to the node as typed.
    if (TreeNode->text(0).trimmed().isEmpty()) {
        // A folder without a name could not be told apart in the explorer: it keeps its own.
        FillTreeNode(TreeNode, Node);
        // The old caption is put back first, so the tree is right while the message is open.
        UserInteraction().ShowError(SFolderNameMissing);
        return;
    }
    Node->SetText(TreeNode->text(0));
    // The tree shows the node's Caption, which need not be the text just typed, so it is read back
    // from the model.
    FillTreeNode(TreeNode, Node);
    UpdateTitle();
    InvalidateViews(false);
}

// The clipboard is the application's and shared by its project windows. It is emptied first, so
// that it ends up with just this node in the given mode.
void TProjectViewForm::PutOnClipboard(TAbacusNode* Node, int Mode)
{
    TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    Clipboard.Clear();
    Clipboard.SetMode(Mode);
    Clipboard.Add(Node);
    Clipboard.SetSource(this);
}

// Cutting leaves the node in its place in the project and the tree; the old parent's branch is
// rebuilt when the clipboard reports a change. The root has no parent to leave and is refused.
void TProjectViewForm::EditCutActionExecute()
{
    TAbacusNode* Node = SelectedNode();
    if (!Node || !Node->GetParent())
        return;
    PutOnClipboard(Node, TAbacusClipboard::cmCut);
    // Installed only after the clipboard has been filled, so the filling itself does not reach the
    // new handler.
    SetCutSource(Node->GetParent());
}

void TProjectViewForm::SetCutSource(TAbacusNode* Node)
{
    // Once the cut nodes are pasted elsewhere, the folder they left shows them gone.
    TInstantPtr<TAbacusNode> Source(Node);
    // The handler sits in the application's clipboard and can outlive this form, so it holds the
    // form through a QPointer, which turns null when the form is deleted. Source is held by value
    // and keeps the folder for as long as the handler stays installed. Each cut replaces the
    // handler of the one before.
    GlobalObjects().GetClipboard().OnChange = [View = QPointer<TProjectViewForm>(this),
                                               Source](TAbacusClipboard&) {
        if (!View)
            return;
        // No tree node is found when the form shows another project by now or the folder has gone,
        // and then nothing is done.
        if (QTreeWidgetItem* TreeNode = View->TreeNodeOf(Source.get()))
            View->RefreshTreeNode(true, TreeNode);
    };
}

// Unlike cutting, copying needs no parent, so the whole project can be copied from the root.
void TProjectViewForm::EditCopyActionExecute()
{
    if (TAbacusNode* Node = SelectedNode())
        PutOnClipboard(Node, TAbacusClipboard::cmCopy);
}

// Takes either text from the desktop's clipboard or nodes from the application's own, and both
// ways end in the same refresh below. Whatever cannot be pasted returns early and leaves the tree
// and pages as they were.
void TProjectViewForm::EditPasteActionExecute()
{
    TAbacusNode* Node = SelectedNode();
    if (!Node)
        return;
    TClipBoard& Clipboard = GlobalObjects().GetClipboard();
    // Whatever the desktop's clipboard holds came after the nodes (copying nodes empties it):
    // its text, rows copied from a spreadsheet, becomes folders after a preview.
    if (SystemClipboard().HasFormats()) {
        const QString Text = SystemClipboard().Text();
        const auto& Import = ImportDoors().ImportFolderRows;
        // The import is called last, after the cheap tests, because it may ask the user. Without
        // an installed import the text is ignored, and a false result counts as nothing imported.
        if (Text.isEmpty() || !Node->CanHoldNodes() || !Import || !Import(this, *Node, Text))
            return;
    } else {
        if (!Clipboard.CanPasteNodes() || !Clipboard.CanPasteAt(Node, TAbacusClipboard::pmInto))
            return;
        // The hourglass covers only the pasting of nodes; the import above has a preview in which
        // the user must be able to work.
        THourglass Hourglass;
        Clipboard.Paste(Node, TAbacusClipboard::pmInto);
    }
    // Without an argument this rebuilds the children of the current tree node, which is the one
    // pasted into. It stays current, so the next line can open it, now that its new children are
    // there.
    RefreshTreeNode(true);
    FExplorer->currentItem()->setExpanded(true);
    InvalidateViews(true);
    TAbacusSubjectNotifiers::Instance().NotifyViews();
}

void TProjectViewForm::NodeSaveSubfoldersActionExecute()
{
    TAbacusNode* Node = SelectedNode();
    if (!Node)
        return;
    const QString Directory =
        QFileDialog::getExistingDirectory(this, SSelectFolder.toString(), ProjectDialogFolder());
    // An empty path means that the user cancelled the folder dialog.
    if (!Directory.isEmpty())
        SaveSubfoldersAsProjects(*Node, Directory);
}

void TProjectViewForm::NodeSendToFileActionExecute()
{
    TFolder* Folder = SelectedFolder();
    if (!Folder)
        return;
    // xlsx for a folder larger than an xls sheet holds.
    const TSaveFileRequest Request{.Filter = FileFilterItem(SDescXls.toString(), SExtXls.toString()) + u'|' +
                                             FileFilterItem(SDescXlsx.toString(), SExtXlsx.toString()),
                                   .FileName = MakeValidFileName(Folder->GetText())};
    const std::optional<TSaveFileChoice> Choice = AskSaveFile(this, Request);
    if (!Choice)
        return;
    // Set only after the dialog has closed, so that the user does not choose a file under an
    // hourglass.
    THourglass Hourglass;
    // The index counts from 0 in the order of the request's filter: 0 is xls and 1 is xlsx.
    // Changing that order means changing this test.
    if (Choice->FilterIndex == 1)
        Folder->ExportToXlsx(Choice->FileName);
    else
        Folder->ExportToXls(Choice->FileName);
}

void TProjectViewForm::NodeSendToWebActionExecute()
{
    TFolder* Folder = SelectedFolder();
    if (!Folder || !UserInteraction().Confirm(Format(SSendTo, Folder->Caption(), u"EL-Torvet"_s), true))
        return;
    THourglass Hourglass;
    // The file is only the upload's: it goes when the upload has ended, however it ended.
    const QString FileName = CreateTempFile();
    // The guard stands before the file is filled, so the file also goes when writing or uploading
    // raises. The upload must be done with the file when its call returns, because the guard runs
    // at the end of this method.
    const auto Remove = qScopeGuard([&FileName] { QFile::remove(FileName); });
    CreateTenderFile(Folder, FileName);
    UploadTenderFile(FileName, {}, [](const QUrl& Address) { OpenWebAddress(Address); });
}

// Selected nodes that are not folders are skipped: two folders and a line of a module give two
// folders. When no selected node is a folder, the current one is taken if it is a folder;
// otherwise the result is empty.
std::vector<TFolder*> TProjectViewForm::SelectedFolders() const
{
    std::vector<TFolder*> Folders;
    for (QTreeWidgetItem* TreeNode : FExplorer->selectedItems())
        if (auto* Folder = InstantCast<TFolder>(NodeOf(TreeNode)))
            Folders.push_back(Folder);
    if (Folders.empty())
        if (TFolder* Folder = SelectedFolder())
            Folders.push_back(Folder);
    return Folders;
}

void TProjectViewForm::NodePropertiesActionExecute()
{
    const std::vector<TFolder*> Folders = SelectedFolders();
    if (Folders.size() > 1) {
        // The delegate stands for all the folders in one edit form. They are changed only by
        // ApplyToFolders, so cancelling leaves them as they were.
        TInstantPtr<TFolderDelegate> Delegate = InstantCreate<TFolderDelegate>();
        for (TFolder* Folder : Folders)
            Delegate->AddFolder(Folder);
        if (!TCustomEditForm::EditObject(Delegate.get(), true))
            return;
        Delegate->ApplyToFolders();
        // A branch rebuilt replaces the tree nodes below it: each is looked up again, and one
        // that is gone was refreshed with its parent.
        std::vector<TAbacusNode*> Branches;
        // Model nodes are collected, not tree nodes, because the refreshes below delete tree
        // nodes.
        for (QTreeWidgetItem* TreeNode : FExplorer->selectedItems())
            Branches.push_back(NodeOf(TreeNode));
        // With a folder and its sub-folder both selected, refreshing the folder replaces the
        // sub-folder's tree node; the lookup then finds the new one instead of using a deleted
        // pointer.
        for (TAbacusNode* Branch : Branches)
            if (QTreeWidgetItem* TreeNode = TreeNodeOf(Branch))
                RefreshTreeNode(true, TreeNode);
        FExplorer->viewport()->update();
    } else if (!Folders.empty()) {
        QTreeWidgetItem* TreeNode = TreeNodeOf(Folders.front());
        if (!TCustomEditForm::EditObject(Folders.front(), true))
            return;
        // The parent is refreshed without its children. Rebuilding them would delete TreeNode,
        // which the next refresh still uses.
        if (TreeNode && TreeNode->parent())
            RefreshTreeNode(false, TreeNode->parent());
        RefreshTreeNode(false, TreeNode);
        UpdateTitle();
    } else {
        return;
    }
    InvalidateViews(false);
}

void TProjectViewForm::NodeConvertToModulesActionExecute()
{
    TAbacusNode* Node = SelectedNode();
    if (!Node || !UserInteraction().Confirm(SReplaceModuleLikeFolders.toString(), true))
        return;
    {
        THourglass Hourglass;
        // The agent may replace folders at any depth below the selection. The whole tree is
        // therefore built anew afterwards, as its old tree nodes may name folders that are gone.
        TChangeFoldersToModulesAgent(Node).Execute();
    }
    // The rebuilt tree selects its root without telling the pages.
    BuildTree();
    // The shown page is not refreshed here, since it still has its old node; ShowSelectedNode
    // gives it the new root first and then refreshes it.
    InvalidateViews(false);
    ShowSelectedNode();
}

void TProjectViewForm::ExpandAllActionExecute()
{
    if (QTreeWidgetItem* TreeNode = FExplorer->currentItem()) {
        const QScopedValueRollback<int> Updating(FExplorerUpdating, FExplorerUpdating + 1);
        // Without a depth this opens every level below the tree node, and the tree node itself.
        FExplorer->expandRecursively(FExplorer->indexFromItem(TreeNode));
    }
}

// The branch is closed at every level and not only at its top, so that opening the folder again
// shows its sub-folders closed.
void TProjectViewForm::CollapseAllActionExecute()
{
    QTreeWidgetItem* TreeNode = FExplorer->currentItem();
    if (!TreeNode)
        return;
    const QScopedValueRollback<int> Updating(FExplorerUpdating, FExplorerUpdating + 1);
    // Tree nodes still to be closed wait in a list instead of in recursive calls. Each one taken
    // out adds its children, and the loop ends when the list is empty; the order among them does
    // not matter.
    QList<QTreeWidgetItem*> Pending{TreeNode};
    while (!Pending.isEmpty()) {
        QTreeWidgetItem* Item = Pending.takeLast();
        Item->setExpanded(false);
        for (int Index = 0; Index < Item->childCount(); ++Index)
            Pending << Item->child(Index);
    }
}
