#pragma once

#include "Common/Summaries/SummaryViewController.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "platform/binding/InstantObjectList.h"
#include "platform/persistence/InstantObject.h"

#include <QImage>
#include <QWidget>
#include <optional>

#include <functional>
#include <memory>
#include <vector>

class QAction;
struct TSaveFileRequest;
class QFrame;
class QLabel;
class QMenu;
class TAbacusNode;
class TSummary;
class TSummaryEntry;
class TSummaryGridViewForm;
class TSummaryReportForm;

// The grid of a summary view: in-place editing only where the view allows it, and a double
// click that the view takes while editing.
class TSummaryGrid : public TTrenqoDBGrid
{
    Q_OBJECT

public:
    using TTrenqoDBGrid::TTrenqoDBGrid;

    std::function<bool(const QModelIndex& Index)> CanEdit;
    std::function<bool()> OnDoubleClick;

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
};

// The summary view controller over a view's grid: the focused cell is the grid's current
// cell, and a change marks the view modified and rebuilds it.
class TSummaryGridViewController : public TSummaryViewController
{
public:
    explicit TSummaryGridViewController(TSummaryGridViewForm& View);

    TSummaryCell GetFocusedCell() override;
    bool OpenFactorForm(TAbacusFactor* Factor) override;
    void Changed() override;
    void RefreshTree() override;

    // The cell of a grid index; invalid outside the rows.
    TSummaryCell CellAt(const QModelIndex& Index);
    // Whether the cell may be typed in (not the factor editor): not read-only, the column not
    // read-only, and the entry lets its field be edited.
    bool CanTypeIn(const TSummaryCell& Cell) const;

protected:
    TSummaryGridViewForm& View() const { return FView; }

private:
    TSummaryGridViewForm& FView;
    // The column of the last cell asked for: cells point at it.
    TSummaryColumn FColumn;
};

// A send-to command of the page's upload button, for one view.
class TSummaryUploader
{
public:
    // Raises "AView is unassigned" without a view.
    explicit TSummaryUploader(TSummaryGridViewForm* View);
    virtual ~TSummaryUploader() = default;
    TSummaryUploader(const TSummaryUploader&) = delete;
    TSummaryUploader& operator=(const TSummaryUploader&) = delete;

    TSummaryGridViewForm& View() const { return *FView; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    // 16 by 16 pixels, made on first use.
    const QImage& Bitmap();

    virtual void Execute() {}

protected:
    virtual QImage CreateBitmap();

private:
    TSummaryGridViewForm* FView;
    QString FCaption;
    std::optional<QImage> FBitmap;
};

// The base of the grid-shaped views of the summary page: one summary of the page's node in a
// grid with column footers, discount, price and factor editing through the summary view
// controller, and the operations (copy to folder, print, save, upload) a descendant offers.
class TSummaryGridViewForm : public QWidget
{
    Q_OBJECT

public:
    enum TOperation { opCopyToFolder = 1, opPrint = 2, opSave = 4, opUpload = 8 };
    using TNotifyEvent = std::function<void(TSummaryGridViewForm& Sender)>;

    // Entries of EntryClass are shown; CreateSummaryView runs Initialize once it is complete.
    TSummaryGridViewForm(const QMetaObject* EntryClass, QWidget* Parent = nullptr);
    ~TSummaryGridViewForm() override;

    // The second construction step: controller, colours, columns and the descendant's parts.
    void Initialize();

    TAbacusNode* Node() const { return FNode.get(); }
    void SetNode(TAbacusNode* Node);
    // The summary of the node, asked for once until the next refresh; none without a node.
    // Raises "Summary missing" when the node gives none.
    TSummary* GetSummary();
    TSummaryGridViewController& Controller() const { return *FController; }
    bool Editing() const { return FEditing; }
    void SetEditing(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    const std::vector<std::unique_ptr<TSummaryUploader>>& GetUploaders();

    void ShowEntries(const std::vector<TSummaryEntry*>& Entries, bool KeepFocus);
    bool FocusEntryOf(TInstantObject* Key);
    // The entries of the grid's rows in the grid's order (as the user sorted them).
    void CollectEntries(std::vector<TSummaryEntry*>& List) const;
    TSummaryEntry* FocusedEntry() const;
    void ShowHeader(bool Value);
    void Print();
    void SaveAs();
    void AskCopyToFolder();
    // Sets the enabled state of the view's actions.
    virtual void UpdateActions();

    virtual QString GetTitle() { return {}; }
    virtual TSummaryGrid* GetGrid() { return FGrid; }
    virtual bool GetIsEditable() { return false; }
    virtual int GetOperations() { return 0; }
    virtual void CopyToFolder(const QString& Title) { Q_UNUSED(Title); }
    virtual void Refresh();
    // FilterIndex is the position, in the filter SetupSaveDialog gives, of the format to write.
    virtual void SaveToFile(const QString& FileName, int FilterIndex)
    {
        Q_UNUSED(FileName);
        Q_UNUSED(FilterIndex);
    }
    virtual void InvalidateGrid();
    // After an edit through the view: modified, the folder recalculated, the view rebuilt.
    void ApplyEdit();

    TInstantExposer& Exposer() const { return *FExposer; }
    QWidget* GridPanel() const { return FGridPanel; }
    QFrame* GridHeaderPanel() const { return FGridHeaderPanel; }
    QLabel* GridHeaderLabel() const { return FGridHeaderLabel; }
    QMenu* GridMenu() const { return FGridMenu; }
    QAction* EditFactorAction() const { return FEditFactorAction; }
    QAction* RemoveFactorAction() const { return FRemoveFactorAction; }
    TTrenqoGridColumn* Column(const QString& FieldName) const { return FGrid->ColumnByField(FieldName); }

    TNotifyEvent OnChanged;
    TNotifyEvent OnModified;
    TNotifyEvent OnUpdateView;

protected:
    virtual void ClearView() {}
    virtual std::unique_ptr<TSummaryGridViewController> CreateController();
    virtual std::vector<std::unique_ptr<TSummaryUploader>> CreateUploaders() { return {}; }
    virtual void EditingStarted() { SetModified(false); }
    virtual void EditingEnded() {}
    virtual void InitializeColumns() {}
    // The last step of Initialize: parts that call the descendant's virtual operations.
    virtual void AfterInitialize() {}
    virtual void SetupSaveDialog(TSaveFileRequest& Request) { Q_UNUSED(Request); }
    virtual void LoadEntries();
    virtual void ModifiedChanged() {}
    virtual void NodeChanged();
    virtual void SetPricesReadOnly();
    virtual std::unique_ptr<TSummaryReportForm> CreateReportForm();
    virtual void AfterLoad() {}
    virtual const QMetaObject* GetSummaryClass() = 0;

    void RaiseChanged();
    void RaiseUpdateView();
    // A page action of the view, its keys the view's own while the focus is inside it.
    QAction* NewAction(const QString& Caption, const QString& Hint, const QKeySequence& Shortcut,
                       std::function<void()> Handler);
    // Runs as a command: guarded, then the actions are updated.
    void RunCommand(const std::function<void()>& Body);

private:
    void Load();
    void CreateColumns();
    void DrawCell(TTrenqoCellDraw& Draw) const;
    QString OperationTimeFooter() const;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    const QMetaObject* FEntryClass;
    TInstantPtr<TAbacusNode> FNode;
    TInstantPtr<TSummary> FSummary;
    std::unique_ptr<TSummaryGridViewController> FController;
    std::optional<std::vector<std::unique_ptr<TSummaryUploader>>> FUploaders;
    bool FEditing = false;
    bool FModified = false;
    TInstantObjectList FEntries;
    TInstantExposer* FExposer;
    QWidget* FGridPanel;
    QFrame* FGridHeaderPanel;
    QLabel* FGridHeaderLabel;
    TSummaryGrid* FGrid;
    QMenu* FGridMenu;
    QAction* FEditFactorAction;
    QAction* FRemoveFactorAction;
};

// A new view of class T with its second construction step done.
template <class T, class... TArgs>
T* CreateSummaryView(TArgs&&... Args)
{
    auto* View = new T(std::forward<TArgs>(Args)...);
    View->Initialize();
    return View;
}
