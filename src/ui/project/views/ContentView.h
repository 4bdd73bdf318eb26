#pragma once

#include "ui/project/views/NodeGridView.h"

#include "Common/Model/catalogue/Subject.h"
#include "platform/binding/InstantExposer.h"

#include <functional>
#include <memory>
#include <vector>

class Exception;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TAbacusFolder;
class TAbacusSubjectNode;
class TContentGrid;
class TFolder;
struct TTrenqoCellDraw;
class TLine;
class TProjectViewForm;
class TSubject;
class TSubjectShopper;
class TTrenqoGridColumn;

// The content page "Indhold": the children of the shown folder (or of a line's content) in one
// grid row each, with number, text, quantity, unit, the prices at every level and the labour
// times. Rows are edited in place; a typed number is looked up and, when the catalogue cannot
// name one subject for it, resolved with the user. Every edit reaches the model through the
// page's exposer, and the page tells its host through the node-view notifications.
class TNodeContentViewForm : public TNodeGridViewForm
{
    Q_OBJECT

public:
    using TChooseNodeEvent = std::function<void(TNodeContentViewForm& Sender, TAbacusNode* Node)>;

    explicit TNodeContentViewForm(QWidget* Parent = nullptr);
    ~TNodeContentViewForm() override;

    void UpdateActions() override;
    TTrenqoDBGrid* GetGrid() override;
    bool CanEdit() override;
    void SetReadOnly(bool Value) override;

    // Shows Node, a catalogue subject's content folder, on behalf of that subject.
    void ShowContent(TAbacusNode* Node, TSubject* Subject);
    // The subject whose content is shown (by ShowContent), else none.
    TSubject* ContentOwner() const { return FContentOwner.get(); }

    TInstantExposer& ContentExposer() { return FExposer; }
    TContentGrid* ContentGrid() const { return FGrid; }
    // The folder whose children are the rows: the shown folder, or the shown line's content.
    TAbacusFolder* Container() const { return FContainer.get(); }
    // The node under the exposer's cursor.
    TAbacusNode* CurrentNode() const;
    TAbacusNode* FocusedNode() const;
    // The selected rows' nodes in row order, else the current node; collected once between
    // changes of focus or selection.
    const std::vector<TAbacusNode*>& SelectedNodes();
    // Places the cursor on Node, clears the selection and shows the row.
    void GoToNode(TAbacusNode* Node);
    void SelectFirst();
    // The cell's editability as the colours, Tab stops and editors follow it.
    bool CanEditColumn(TAbacusNode* Node, const TTrenqoGridColumn* Column) const;
    TTrenqoGridColumn* Column(const QString& FieldName) const;

    // What the page's cells and footers show, read as the grid paints them.
    QString CellText(const QModelIndex& Index, const QString& Text) const;
    QString FooterText(const TTrenqoGridColumn& Column) const;
    enum TTextIcon { tiNote, tiExtras, tiRelatedLabour };
    // The icons at the right end of a row's text, the rightmost first.
    std::vector<TTextIcon> TextIcons(TAbacusNode* Row) const;
    // Where icon Slot (0 the rightmost) lies in a text cell.
    static QRect TextIconRect(const QRect& Cell, int Slot);
    // A click on one of a text cell's icons: the extras icon offers the row's line its optional
    // extras. True when the click hit an icon and goes no further.
    bool TextIconClick(const QModelIndex& Index, const QPoint& Position);
    // Offers the lines among Nodes the optional extras of their assemblies; true when some
    // applied.
    bool OfferExtras(const std::vector<TAbacusNode*>& Nodes, bool KeepQuantities);
    // "Vælg supplerende emner": the subjects offered with the subjects of Nodes, none ticked;
    // a new line for each ticked one is appended to Chosen.
    void ChooseSupplementals(const std::vector<TAbacusNode*>& Nodes,
                             std::vector<TInstantPtr<TAbacusNode>>& Chosen);
    // The chosen supplemental lines of Node are inserted after it.
    void OfferSupplementals(TAbacusNode* Node);
    // Adds a copy of every selected line to Folder.
    void CopySelectedLinesTo(TAbacusFolder* Folder);
    // Inserts Lines chosen elsewhere before the current row, the first one into the new row
    // being edited; products without assemblies are mounted first (all products unless
    // FixAssemblies), and a cancel there inserts nothing. The editor opens on the quantity.
    void InsertLines(const std::vector<TInstantPtr<TAbacusNode>>& Lines, bool FixAssemblies);

    // ContentShopper.cpp: "Søg efter emner", whose transfer is inserted here while this page
    // is the active one.
    // "&Emne opslag...": the search text is the number being typed, if any.
    void SubjectShopperActionExecute();
    // The subjects of a kind (the catalogue, the price book) in the shopper on that page.
    void ShowSubjects(int Kind);
    // Whether the catalogue layer offers the shopper.
    static bool HasSubjectShopper();
    // The page's shopper, none until first used.
    TSubjectShopper* SubjectShopper() const { return FShopper.get(); }

    QAction* SubjectShopperAction() const { return FSubjectShopperAction; }
    QAction* NodeInsertAction() const { return FNodeInsertAction; }
    QAction* NodeMoveUpAction() const { return FNodeMoveUpAction; }
    QAction* NodeMoveDownAction() const { return FNodeMoveDownAction; }
    QAction* ConvertToLinesAction() const { return FConvertToLinesAction; }
    QAction* ConvertToFolderAction() const { return FConvertToFolderAction; }
    QAction* NoteAction() const { return FNoteAction; }
    QAction* NodeExtrasAction() const { return FNodeExtrasAction; }
    QAction* NodeSupplementalsAction() const { return FNodeSupplementalsAction; }
    QAction* SubjectEditAction() const { return FSubjectEditAction; }
    QAction* SubjectViewAction() const { return FSubjectViewAction; }
    QAction* ProductPagesAction() const { return FProductPagesAction; }
    QAction* DataSheetsAction() const { return FDataSheetsAction; }
    QAction* DebugInspectAction() const { return FDebugInspectAction; }
    QAction* IgnoreArticlePriceToggleAction() const { return FFlagActions[0][0]; }
    QAction* IgnoreQuantityToggleAction() const { return FFlagActions[1][0]; }
    QAction* LockedToggleAction() const { return FFlagActions[2][0]; }
    QAction* ActiveToggleAction() const { return FFlagActions[3][0]; }
    QAction* ApprovedToggleAction() const { return FFlagActions[4][0]; }
    // The enable (Which 1) and disable (Which 2) actions of a flag family.
    QAction* FlagAction(int Family, int Which) const { return FFlagActions[Family][Which]; }
    QMenu* ContentMenu() const { return FContentMenu; }
    QLabel* InfoLabel() const { return FInfoLabel; }

    // What the hosts switch off or on; a different value takes effect at once.
    bool ShowNodeActions() const { return FShowNodeActions; }
    void SetShowNodeActions(bool Value);
    bool LayoutToolsVisible() const { return FLayoutToolsVisible; }
    void SetLayoutToolsVisible(bool Value);
    // Only quantities are typed: the number and list-price columns give way to the times.
    bool QuantityMode() const { return FQuantityMode; }
    void SetQuantityMode(bool Value);
    // No rows are added or deleted, and there is no popup menu.
    bool BrowseOnly() const { return FBrowseOnly; }
    void SetBrowseOnly(bool Value);
    bool HideNavigationActions() const { return FHideNavigationActions; }
    void SetHideNavigationActions(bool Value);
    // No footer, quantity or unit, and "^" in texts shown as a blank.
    bool SimpleMode() const { return FSimpleMode; }
    void SetSimpleMode(bool Value);
    // Whether the active, approved and locked actions are offered.
    bool ShowActiveActions() const { return FShowFlagActions[0]; }
    void SetShowActiveActions(bool Value) { FShowFlagActions[0] = Value; }
    bool ShowApprovedActions() const { return FShowFlagActions[1]; }
    void SetShowApprovedActions(bool Value) { FShowFlagActions[1] = Value; }
    bool ShowLockedActions() const { return FShowFlagActions[2]; }
    void SetShowLockedActions(bool Value) { FShowFlagActions[2] = Value; }

    // Double click on a row.
    TChooseNodeEvent OnChooseNode;
    std::function<void(TNodeContentViewForm& Sender)> OnCut;
    // Enter on the last row after its editor was open: the editors that host the page move on.
    std::function<void(TNodeContentViewForm& Sender)> OnLastRowEntered;
    // The host's component catalogue of the extensions, searching Number: Cancelled when the
    // user leaves it, Completed once the items picked there are on this page. False when there
    // is none, and then neither comes.
    std::function<bool(const QString& Number, std::function<void()> Cancelled,
                       std::function<void()> Completed)>
        OnShowComponentCatalog;
    // The number handed to the component catalogue was left there unresolved: the wizard asks
    // again for the row that waits, the catalogue chosen.
    void RetryPendingSubject();
    // The host turns the shown folder into a module numbered Number (the finish button is
    // offered only with a host).
    std::function<void(TNodeContentViewForm& Sender, TFolder* Folder, const QString& Number,
                       bool ReplaceSimilar)>
        OnFinishFolder;

    // The commands.
    void EditCutActionExecute();
    void EditCopyActionExecute();
    void EditPasteActionExecute();
    void EditDeleteActionExecute();
    void NodeInsertActionExecute();
    void NodeMoveUpActionExecute();
    void NodeMoveDownActionExecute();
    void ConvertToLinesActionExecute();
    void ConvertToFolderActionExecute();
    // A family's toggle (Which 0), enable (1) or disable (2) action.
    void FlagActionExecute(int Family, int Which);
    // The edit form of the folder, or of the line's subject.
    void SubjectEditActionExecute();
    void SubjectViewActionExecute();
    // ContentEditors.cpp: the note, the optional extras, finishing, product pages, data sheets.
    void NoteActionExecute();
    void NodeExtrasActionExecute();
    void FinishButtonClick();
    void ProductPagesActionExecute();
    void DataSheetsActionExecute();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void NodeChanged() override;
    void RefreshView() override;
    void DoPostEdits() override;
    void DoChanged() override;
    void EditModeChanged() override;
    virtual void QuantityModeChanged();
    virtual void BrowseOnlyChanged();
    virtual void HideNavigationActionsChanged();
    virtual void SimpleModeChanged();

private:
    void CreateColumns();
    void ConnectExposer();

    // ContentActions.cpp
    void CreateActions();
    void CreateFlagActions();
    void CreateMenu();
    // Without a handler the action stays disabled.
    QAction* NewPageAction(const QString& Caption, const QList<QKeySequence>& Shortcuts,
                           std::function<void()> Handler);

    // ContentModes.cpp
    // The actions that only the project window offers.
    std::vector<QAction*> NodeActions() const;
    // Whether rows may be added or deleted.
    bool MayChangeRows() const { return !FBrowseOnly && FExposer.Active() && !FExposer.ReadOnly(); }

    // ContentDisplay.cpp
    void CustomDrawCell(TTrenqoCellDraw& Draw) const;
    void AfterDrawCell(QPainter& Canvas, const QRect& Rect, const QModelIndex& Index, int ColumnIndex) const;
    void UpdateColumnState();
    void UpdateInfoPanel();

    // ContentEditing.cpp
    void InstallErrorHandler(TAbacusNode* Node);
    void RemoveErrorHandler();
    void ResolveSubjectError(TAbacusSubjectNode& Node, const Exception& Error, bool& Handled);
    bool ChooseCandidate(TAbacusSubjectNode& Node, const class ESubjectAmbiguous& Error);
    bool FixMissingAssembly(TAbacusSubjectNode& Node, const class EAssemblyNotFound& Error);
    // The subject wizard for a number without subject (ContentNotFound.cpp); false when the
    // user cancelled, and the row is cancelled, or when the shopper's transfer takes the row.
    // Offline preselects the local catalogues, else the component catalogue.
    bool ResolveNotFound(TAbacusSubjectNode& Node, const QString& Number, bool Offline);
    // The component catalogue searches Number while Node's row waits for what the user picks
    // there; false when the host has no catalogue.
    bool ShopComponentsFor(TAbacusSubjectNode& Node, const QString& Number);
    void OnlineShoppingCancelled();
    void OnlineShoppingCompleted();
    // How the user mounts Element, Type the assembly asked for; none when cancelled. With
    // KeepAssemblies an element that has assemblies is mounted with one of them or none.
    TInstantPtr<TSubject> ChooseMounting(class TElement* Element, class TAssemblyType* Type,
                                         bool KeepAssemblies);
    void ReopenNumberEditor(const QString& Number);
    void CancelRowLater();

    // ContentShopper.cpp
    // Where a run of the shopper came from: a command, a subject error of the row being
    // edited, or the not-found loop's search of the local catalogues (which asks again when
    // the shopper closes without a transfer, so the row stays).
    enum TShopperOrigin { soCommand, soSubjectError, soNotFound };
    // Runs the shopper (made on first use); true when it closed with OK.
    bool OpenShopper(TShopperOrigin Origin, int Page, const QString& Text, const TSubjectList* Subjects);
    // The shopper's transfer: copies of the basket's nodes inserted; a row that raised the
    // subject error is taken by the first of them, once its post has unwound.
    void ShopperDone(TSubjectShopper& Shopper);
    // The shopper in place of a subject error: the row's post stops, and either the transfer
    // takes the row or, when the user closed the shopper, the row is cancelled.
    void ShopperForSubjectError(const QString& Number, const TSubjectList* Subjects);
    // The not-found loop's search of the local catalogues for the number: true when the user
    // transferred (the transfer takes the row as for a subject error), false when the shopper
    // closed without one or is not there.
    bool ShopperForNotFound(const QString& Number);
    void MoveOn();
    // Posts the row being edited; a new row that nothing was typed into is dropped instead.
    void PostOrDropRow();
    void TakePreviousNumber();

    // ContentInsertion.cpp
    // Inserts copies of Nodes (the first one into the new row being edited); the inserted nodes.
    std::vector<TAbacusNode*> InsertNodes(const std::vector<TInstantPtr<TAbacusNode>>& Nodes);

    // ContentCommands.cpp
    void UpdateNodeActions();
    void UpdateToggleActions();
    void PutSelectionOnClipboard(int Mode);
    // The clipboard's nodes may go before the current row, or into the shown folder at its end.
    bool CanPasteAtCursor() const;
    // Asks Question (one node) or ManyQuestion (several) unless empty; runs Action on each
    // node that passes Filter; the number of nodes processed.
    int ForEachSelected(const std::function<bool(TAbacusNode*)>& Filter,
                        const std::function<TAbacusNode*(TAbacusNode*)>& Action, const QString& ManyQuestion,
                        const QString& OneQuestion, bool DefaultYes);
    void ForgetSelection() { FSelectionKnown = false; }

    TInstantExposer FExposer;
    TContentGrid* FGrid;
    QWidget* FInfoPanel;
    QLabel* FInfoLabel;
    QPushButton* FFinishButton;
    QMenu* FContentMenu;
    TInstantPtr<TAbacusFolder> FContainer;
    TInstantPtr<TSubject> FContentOwner;
    std::vector<TAbacusNode*> FSelection;
    // The row's node while it is deleted.
    TInstantPtr<TAbacusNode> FDeletedNode;
    bool FSelectionKnown = false;
    // The line whose subject errors this page resolves while its row is edited.
    TAbacusSubjectNode* FHandledLine = nullptr;
    bool FPostedNew = false;
    // Lines are being inserted, or the last ones inserted came with their offers made: the
    // next post offers nothing.
    bool FInserting = false;
    bool FInsertedLines = false;
    // An inserted line that took the new row's place: moving on from its end starts a new row.
    TAbacusNode* FRowAsNew = nullptr;
    // Something was typed into the row being edited.
    bool FRowModified = false;
    // The number or the quantity of the row being edited changed: its post offers supplementals.
    bool FSupplementalsDue = false;
    // The number just typed was not taken: the cursor stays on it.
    bool FNumberRefused = false;
    bool FShowNodeActions = true;
    bool FLayoutToolsVisible = true;
    bool FQuantityMode = false;
    bool FBrowseOnly = false;
    bool FHideNavigationActions = false;
    bool FSimpleMode = false;
    // Active, approved, locked.
    bool FShowFlagActions[3] = {false, false, false};

    // The row waiting for the component catalogue, and the number it searches.
    TInstantPtr<TAbacusSubjectNode> FPendingLine;
    QString FPendingNumber;

    std::unique_ptr<TSubjectShopper> FShopper;
    TShopperOrigin FShopperOrigin = soCommand;

    QAction* FSubjectShopperAction;
    QAction* FNodeInsertAction;
    QAction* FNodeMoveUpAction;
    QAction* FNodeMoveDownAction;
    QAction* FConvertToLinesAction;
    QAction* FConvertToFolderAction;
    QAction* FNoteAction;
    QAction* FNodeExtrasAction;
    QAction* FNodeSupplementalsAction;
    QAction* FSubjectEditAction;
    QAction* FSubjectViewAction;
    QAction* FProductPagesAction;
    QAction* FDataSheetsAction;
    QAction* FDebugInspectAction;
    // Ignore article price, ignore quantity, locked, active, approved: toggle, enable, disable.
    QAction* FFlagActions[5][3];
};

// Makes the content page the page "Indhold" of a project view; a double click on a folder's row
// opens that folder.
TNodeContentViewForm* AttachContentPage(TProjectViewForm& View);
