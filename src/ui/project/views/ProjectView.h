#pragma once

#include "foundation/forms/TrenqoForm.h"
#include "platform/persistence/InstantTypes.h"

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTreeWidgetItem;
class TAbacusNode;
class TFolder;
class TNodeViewForm;
class TProduct;
class TProject;
class TTrenqoTreeView;

// The body of a document window: on the left the explorer, a tree of the project's folders;
// on the right the pages for the selected folder. It owns its project, keeps the explorer and
// the pages in step with it and carries the folder commands of the explorer.
class TProjectViewForm : public TTrenqoForm
{
    Q_OBJECT

public:
    using THookActionEvent = std::function<void(const QString& Name, QAction* Action, bool Hook)>;
    using TNotifyEvent = std::function<void()>;
    // The data role of a tree node that holds its image index.
    static constexpr int ImageIndexRole = Qt::UserRole + 16;

    explicit TProjectViewForm(QWidget* Parent = nullptr);
    ~TProjectViewForm() override;

    void UpdateActions() override;

    // The project, made empty on first use.
    TProject* GetProject();
    // Takes Project over and shows it.
    void SetProject(TInstantPtr<TProject> Project);
    // Recalculates the project; with Force every page is invalidated and the shown one refreshed.
    void Calculate(bool Force);
    void ResetPrices();
    // Before printing: calculates the project, or asks to when it is not calculated; false when
    // the user cancels.
    bool EnsureCalculated();
    // The project report of the selected folder, through its print dialog or in a preview.
    void Print();
    void PrintPreview();
    void InvalidateViews(bool RefreshActive);
    void RefreshViews();
    // Places View on a new page captioned Caption, at its place in the fixed order of the pages
    // ("Overblik", "Indhold", "Akkordberegning", "Grundlag", "Sammenstilling", "Beskrivelse";
    // others last), wires its notifications to this form and shows the first page.
    void AttachView(TNodeViewForm* View, const QString& Caption);
    TNodeViewForm* ActiveView() const;
    // The view on the page of tab Index; none for another page.
    TNodeViewForm* ViewOnPage(int Index) const;
    // The tab index of View's page, -1 when it is not attached.
    int PageOf(const TNodeViewForm* View) const;
    // The attached views in the order they were attached.
    const std::vector<TNodeViewForm*>& Views() const { return FViews; }
    // Selects the deepest folder above Node (or Node itself) in the explorer, shows it on the
    // content page, which becomes active, and places the page's cursor on Node; false when
    // Node is not in the explorer's project.
    bool SelectNode(TAbacusNode* Node);
    // The content page becomes active (showing the project when it shows nothing) and shows
    // the subjects of a kind: 0 the catalogue, 1 the price book.
    void ShowSubjects(int Kind);
    // The shown page takes the explorer's selected node and refreshes.
    void ShowSelectedNode();
    TAbacusNode* SelectedNode() const;
    TFolder* SelectedFolder() const;

    // The folder commands hidden, with the content page's node actions.
    bool HideNodeActions() const { return FHideNodeActions; }
    void SetHideNodeActions(bool Value);
    // The explorer read-only and single-select; every page read-only.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Only the content page, read-only and without its layout tools, and no titles; every node
    // in the explorer with the plain folder picture.
    bool BrowseMode() const { return FBrowseMode; }
    void SetBrowseMode(bool Value);
    // A folder, or a line of a module while the project calculates as it goes (it opens like a
    // folder).
    bool ShowsInExplorer(TAbacusNode* Node) const;

    void BuildTree();
    // The tree node of a model node shows its caption again; with Children its children are
    // rebuilt. Without a tree node the selected one is taken.
    void RefreshTreeNode(bool Children, QTreeWidgetItem* TreeNode = nullptr);
    QTreeWidgetItem* TreeNodeOf(const TAbacusNode* Node) const;
    TAbacusNode* NodeOf(const QTreeWidgetItem* TreeNode) const;
    void UpdateTitle();

    // The folder commands of the explorer.
    void FolderAddActionExecute();
    void FolderInsertActionExecute();
    void EditDeleteActionExecute();
    void NodeRenameActionExecute();
    void EditCutActionExecute();
    // The branch of Node, which the clipboard's cut nodes leave, is rebuilt once they are pasted.
    void SetCutSource(TAbacusNode* Node);
    void EditCopyActionExecute();
    void EditPasteActionExecute();
    void ExpandAllActionExecute();
    void CollapseAllActionExecute();
    // Asks for a folder and saves the selected folder's sub-folders there as projects.
    void NodeSaveSubfoldersActionExecute();
    // The folder and its sub-folders as a spreadsheet, in a file the user names.
    void NodeSendToFileActionExecute();
    void NodeSendToWebActionExecute();
    // After asking (default Yes), the folders below the selection that are numbered as stored
    // modules become lines of those modules.
    void NodeConvertToModulesActionExecute();
    // The selected folder in its edit form; several selected folders together in one.
    void NodePropertiesActionExecute();
    // The freeze, clean-up and publish dialogs over the selected folder (ProjectViewDialogs.cpp).
    void NodeFreezeActionExecute();
    void NodeCleanUpActionExecute();
    void NodePublishActionExecute();

    TTrenqoTreeView* Explorer() const { return FExplorer; }
    QLabel* TitleLabel() const { return FTitleLabel; }
    QTabWidget* DetailPages() const { return FDetailPages; }
    QMenu* ExplorerMenu() const { return FExplorerMenu; }
    // Offered when a node is dropped on a folder: copy it there, move it there, or neither.
    QMenu* DropMenu() const { return FDropMenu; }

    QAction* FolderAddAction;
    QAction* FolderInsertAction;
    QAction* EditDeleteAction;
    QAction* NodeRenameAction;
    QAction* EditCutAction;
    QAction* EditCopyAction;
    QAction* EditPasteAction;
    QAction* NodeFreezeAction;
    QAction* NodeCleanUpAction;
    QAction* NodePublishAction;
    QAction* NodeSaveSubfoldersAction;
    QAction* NodeConvertToModulesAction;
    QAction* NodeSendToWebAction;
    QAction* NodeSendToFileAction;
    QAction* NodeFindAction;
    QAction* NodeReplaceAction;
    QAction* ExpandAllAction;
    QAction* CollapseAllAction;
    QAction* NodePropertiesAction;
    QAction* DropCopyAction;
    QAction* DropMoveAction;
    QAction* DropCancelAction;

    // The progress of a long command, 0 to 100; 0 again when it ends.
    std::function<void(int Position)> OnProgress;
    TNotifyEvent OnFind;
    TNotifyEvent OnReplace;
    THookActionEvent OnHookAction;
    std::function<void(const QString& Text)> OnShowStatus;
    // A page is about to show a product's page.
    std::function<void(TProduct* Product)> OnBeforeShowProductPage;
    // The user moved the splitter: the explorer is Width pixels wide now.
    std::function<void(int Width)> OnExplorerWidthChanged;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum class TDropChoice { Copy, Move, Cancel };

    void CreateActions();
    void CreateExplorerMenu();
    void CreateDropMenu();
    // Keeps what was dropped where until the drop menu decides.
    void ExplorerDragDrop(QTreeWidgetItem* Source, QTreeWidgetItem* Target);
    void FinishDrop(TDropChoice Choice);
    QAction* NewAction(const QString& Caption, const QKeySequence& Shortcut,
                       void (TProjectViewForm::*Handler)());
    QTreeWidgetItem* AddTreeNodes(QTreeWidgetItem* Parent, TAbacusNode* Node);
    void FillTreeNode(QTreeWidgetItem* TreeNode, TAbacusNode* Node);
    void ExplorerChange();
    void ExplorerEdited(QTreeWidgetItem* TreeNode);
    void HookEditActions(bool Hook);
    void PlaceNewFolder(TAbacusNode* Container, int Index);
    // The application clipboard emptied and given Node in Mode (cut or copy).
    void PutOnClipboard(TAbacusNode* Node, int Mode);
    bool IsSingle() const;
    // What the clipboard holds may be pasted into Node.
    bool CanPasteInto(TAbacusNode* Node) const;
    // The folders among the selected tree nodes.
    std::vector<TFolder*> SelectedFolders() const;
    bool IsRootSelected() const;
    bool IsEditingCaption() const;
    // Every page's pending edits reach the model before a command walks it.
    void PostPageEdits();

    void DetailPagesChange();
    void UpdateNodeActions();
    void ReadOnlyChanged();
    void BrowseModeChanged();
    // The children of Node that the explorer shows, added below TreeNode.
    void AddChildTreeNodes(QTreeWidgetItem* TreeNode, TAbacusNode* Node);

    TInstantPtr<TProject> FProject;
    std::vector<TNodeViewForm*> FViews;
    TTrenqoTreeView* FExplorer;
    QSplitter* FSplitter;
    QLabel* FTitleLabel;
    QTabWidget* FDetailPages;
    QMenu* FExplorerMenu;
    QMenu* FDropMenu;
    QMenu* FConvertMenu;
    QMenu* FSendToMenu;
    TInstantPtr<TAbacusNode> FDropSource;
    TInstantPtr<TAbacusNode> FDropTarget;
    // While above 0 the explorer's own change notifications are ignored.
    int FExplorerUpdating = 0;
    bool FHideNodeActions = false;
    bool FReadOnly = false;
    bool FBrowseMode = false;
    // The view last shown, asked before another page shows.
    TNodeViewForm* FShownView = nullptr;
};
