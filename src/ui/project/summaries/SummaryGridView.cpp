/*
 * Shows one summary of a node as rows in a sortable grid and turns edits in that grid into a
 * rebuilt view. Setup takes two steps: the constructor builds the widgets, then Initialize makes
 * the controller and columns and connects the exposer, because those parts go through virtual
 * methods. Data runs from the node to its summary, from there into FEntries, and through the
 * exposer to the grid. An edit comes back through the controller or the exposer's post and ends in
 * ApplyEdit, which marks the view modified, refreshes the node and loads a new summary. FSummary
 * and FEntries are replaced by such a rebuild, so an entry pointer should not be kept across it.
 */
#include "ui/project/summaries/SummaryGridView.h"

#include "Common/AbacusFactor.h"
#include "Common/AbacusNode.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/SubjectReference.h"
#include "Common/Summaries/LineSummary.h"
#include "Common/Summaries/ScopeSummary.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/forms/CustomEdit.h"
#include "foundation/forms/FileDialogs.h"
#include "foundation/utils/DateTimeUtils.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Exceptions.h"
#include "ui/reports/print/CustomPrintForm.h"
#include "ui/reports/print/SummaryReportForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Where the file of the node's project lies, else the user's documents folder (the home folder
// while there is none): left to itself, the dialog would open in the program's own folder.
QString SaveDialogFolder(TAbacusNode* Node)
{
    // A project without a file name, or one whose folder no longer exists, falls through to the
    // documents folder below.
    if (TProject* Project = Node ? FindProjectAbove(Node) : nullptr;
        Project && !Project->FileName().isEmpty())
        if (const QFileInfo File(Project->FileName()); File.absoluteDir().exists())
            return File.absolutePath();
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}

// One row of the column table that CreateColumns walks. Format must point at a string, empty if
// there is none, because its first character is read.
struct TColumnDefinition
{
    const char16_t* Field;
    const char16_t* Caption;
    // Nonzero marks a level column: it is aligned right, DrawCell leaves its background alone, and
    // the factor commands can be enabled on it. Zero marks an ordinary column.
    int Tag;
    int Width;
    // A non-empty format also aligns the column right, so Quantity with tag 0 and "0.00" is
    // right-aligned while DisplayText with tag 0 and no format is not.
    const char16_t* Format;
    bool Footer;
};

// The grid's columns in their order: field, caption, level tag, width, display format and
// whether the footer sums the column.
const TColumnDefinition Columns[] = {
    {u"DisplayNumber", u"Nummer", 0, 80, u"", false},
    {u"DisplayText", u"Tekst", 0, 300, u"", false},
    {u"Quantity", u"Mængde", 0, 50, u"0.00", false},
    {u"Discount", u"Rabat", -2, 44, u"0.00%", false},
    {u"DiscountExtra", u"Særrab.", 0, 44, u"0.00%", false},
    {u"CostFactor", u"K-faktor", -1, 60, u"0.000", false},
    {u"GrossFactor", u"B-faktor", -1, 60, u"0.000", false},
    {u"OperationTimeText", u"Operationstid", 0, 80, u"", false},
    {u"ListPrice", u"Liste", 1, 80, u",0.00", true},
    {u"ListUnitPrice", u"Liste enhedspris", 1, 80, u",0.00", false},
    {u"Increase", u"Afgifter", 1, 80, u",0.00", true},
    {u"NetPrice", u"Netto", 2, 80, u",0.00", true},
    {u"NetUnitPrice", u"Netto enhedspris", 2, 80, u",0.00", false},
    {u"CostPrice", u"Kost", 3, 80, u",0.00", true},
    {u"CostUnitPrice", u"Kost enhedspris", 3, 80, u",0.00", false},
    {u"GrossPrice", u"Brutto", 4, 80, u",0.00", true},
    {u"GrossUnitPrice", u"Brutto enhedspris", 4, 80, u",0.00", false},
};

// Must match the field name in the table above, since CreateColumns and SetPricesReadOnly find the
// column by it.
const QString OperationTimeField = u"OperationTimeText"_s;

} // namespace

// Asks CanEdit only for real user triggers. Qt passes AllEditTriggers when code calls edit(index)
// and NoEditTriggers when it merely hands an event to the delegate, so those two go straight to
// the base.
bool TSummaryGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    if (Trigger != QAbstractItemView::AllEditTriggers && Trigger != QAbstractItemView::NoEditTriggers &&
        CanEdit && !CanEdit(Index))
        return false;
    return TTrenqoDBGrid::edit(Index, Trigger, Event);
}

void TSummaryGrid::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // Stays false unless the handler returns true, so a handler that raises does not count as
    // having taken the click.
    bool Taken = false;
    if (Event->button() == Qt::LeftButton && OnDoubleClick)
        RunGuarded([&] { Taken = OnDoubleClick(); });
    if (!Taken)
        TTrenqoDBGrid::mouseDoubleClickEvent(Event);
}

TSummaryGridViewController::TSummaryGridViewController(TSummaryGridViewForm& View)
    : FView(View)
{
}

// Builds the cell from the grid's column and the row's object. An invalid index, or a row object
// that is no summary entry, gives an empty cell and leaves FColumn as it was.
TSummaryCell TSummaryGridViewController::CellAt(const QModelIndex& Index)
{
    TSummaryGrid* Grid = FView.GetGrid();
    const TTrenqoGridColumn* Column = Index.isValid() ? Grid->ColumnAt(Index.column()) : nullptr;
    auto* Entry = InstantCast<TSummaryEntry>(Index.isValid() ? Grid->ObjectOf(Index) : nullptr);
    if (!Column || !Entry)
        return {};
    // The returned cell points at this one member, so the next call with a valid cell changes the
    // column that earlier cells see. Finish with one cell before asking for another.
    FColumn = {Column->FieldName(), Column->Tag(), Column->ReadOnly()};
    return {Entry, false, &FColumn};
}

TSummaryCell TSummaryGridViewController::GetFocusedCell()
{
    return CellAt(FView.GetGrid()->currentIndex());
}

bool TSummaryGridViewController::OpenFactorForm(TAbacusFactor* Factor)
{
    return Factor && TCustomEditForm::EditObject(Factor, false);
}

// Only marks the view modified; the rebuild comes with RefreshTree.
void TSummaryGridViewController::Changed()
{
    TSummaryViewController::Changed();
    FView.SetModified(true);
}

// ApplyEdit replaces the summary, so entries fetched before this call belong to the old one.
void TSummaryGridViewController::RefreshTree()
{
    TSummaryViewController::RefreshTree();
    FView.ApplyEdit();
}

bool TSummaryGridViewController::CanTypeIn(const TSummaryCell& Cell) const
{
    // Validity is tested before Column and Entry are followed, as an empty cell has neither.
    return !ReadOnly() && Cell.IsValid() && !Cell.Column->ReadOnly &&
           Cell.Entry->CanEditField(Cell.Column->FieldName);
}

TSummaryUploader::TSummaryUploader(TSummaryGridViewForm* View)
    : FView(View)
{
    if (!View)
        throw Exception(u"AView is unassigned"_s);
}

// Made here and not in the constructor, where a descendant's CreateBitmap could not be reached
// yet.
const QImage& TSummaryUploader::Bitmap()
{
    if (!FBitmap)
        FBitmap = CreateBitmap();
    return *FBitmap;
}

QImage TSummaryUploader::CreateBitmap()
{
    QImage Empty(16, 16, QImage::Format_ARGB32);
    // A new QImage of a given size has uninitialised pixels, so it has to be filled to be really
    // transparent.
    Empty.fill(Qt::transparent);
    return Empty;
}

// Builds widgets, exposer and menu only. The controller, the columns and the rows wait for
// Initialize, because a constructor cannot reach a descendant's overrides.
TSummaryGridViewForm::TSummaryGridViewForm(const QMetaObject* EntryClass, QWidget* Parent)
    : QWidget(Parent)
    , FEntryClass(EntryClass)
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    FGridPanel = new QWidget(this);
    FGridPanel->setObjectName(u"GridPanel"_s);
    Layout->addWidget(FGridPanel, 1);
    auto* PanelLayout = new QVBoxLayout(FGridPanel);
    PanelLayout->setContentsMargins(0, 0, 0, 0);
    PanelLayout->setSpacing(0);
    FGridHeaderPanel = new QFrame(FGridPanel);
    FGridHeaderPanel->setObjectName(u"GridHeaderPanel"_s);
    FGridHeaderPanel->setFixedHeight(28);
    FGridHeaderPanel->setAutoFillBackground(true);
    FGridHeaderPanel->setBackgroundRole(QPalette::Dark);
    auto* HeaderLayout = new QVBoxLayout(FGridHeaderPanel);
    HeaderLayout->setContentsMargins(6, 0, 6, 0);
    FGridHeaderLabel = new QLabel(u"Sammenstilling"_s, FGridHeaderPanel);
    FGridHeaderLabel->setObjectName(u"GridHeaderLabel"_s);
    QFont Bold = FGridHeaderLabel->font();
    Bold.setBold(true);
    FGridHeaderLabel->setFont(Bold);
    HeaderLayout->addWidget(FGridHeaderLabel);
    PanelLayout->addWidget(FGridHeaderPanel);
    FGrid = new TSummaryGrid(FGridPanel);
    FGrid->setObjectName(u"SummaryGrid"_s);
    FGrid->SetKeyFieldName(u"Self"_s);
    FGrid->SetBehaviour(TTrenqoCustomGrid::gbAutoSort | TTrenqoCustomGrid::gbEditing |
                        TTrenqoCustomGrid::gbEnterShowEditor);
    FGrid->SetShowFooter(true);
    // The columns share the view's width out, as "Fast bredde" of the header menu has it at start.
    FGrid->SetAutoWidth(true);
    // Double click is left out of the triggers because OnDoubleClick, set in Initialize, handles
    // it while editing.
    FGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    PanelLayout->addWidget(FGrid, 1);

    // Has no objects yet: Initialize gives it FEntries and opens it.
    FExposer = new TInstantExposer(this);
    FExposer->SetObjectClass(FEntryClass);
    FExposer->SetMode(TInstantExposerMode::Content);
    FExposer->SetFieldOptions(TInstantExposer::foObjects | TInstantExposer::foThorough);
    FExposer->SetAutoApply(true);

    FGridMenu = new QMenu(this);
    FGridMenu->setObjectName(u"SummaryGridMenu"_s);
    // FController is still null here. The handlers read it when they run, which is valid once
    // Initialize has been called.
    FEditFactorAction = NewAction(u"&Rediger faktor..."_s, u"Rediger faktor"_s, {},
                                  [this] { FController->EditFocusedCell(); });
    FRemoveFactorAction =
        NewAction(u"&Fjern faktor"_s, u"Fjern faktor"_s, {}, [this] { FController->ResetFocusedCell(); });
    FGridMenu->addActions({FEditFactorAction, FRemoveFactorAction});
    FGrid->SetPopupMenu(FGridMenu);
    // The enabled states depend on the focused cell, so they are worked out again each time the
    // menu is about to open.
    connect(FGridMenu, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { UpdateActions(); }); });
}

TSummaryGridViewForm::~TSummaryGridViewForm()
{
    // Out of sight while the summary its grid and trees show still exists: a window that closed
    // only once its members were gone would lay its trees out over freed rows.
    hide();
    FGrid->removeEventFilter(this);
    // The grid is a child widget that the QWidget base deletes only after this class's members are
    // gone, so it is cut off from the exposer while FEntries still exists.
    FGrid->SetDataSet(nullptr);
    FExposer->Close();
}

// The order matters: the controller comes first because the grid's callbacks use it, the columns
// exist before InitializeColumns adjusts them and before the exposer opens, and AfterInitialize
// runs last on a view that is otherwise complete.
void TSummaryGridViewForm::Initialize()
{
    FController = CreateController();
    CreateColumns();
    ApplyGridColors(*FGrid, true);
    InitializeColumns();
    FExposer->OnIncludeField = [this](const QString& FieldName) {
        return GridUsesField(*FGrid, FieldName);
    };
    // The queued call has this view as its receiver, so Qt drops it if the view is destroyed
    // before the call is due.
    FExposer->AfterPost = [this](TInstantExposer&) {
        // The exposer is still inside the write: the rebuild waits until it has returned.
        QMetaObject::invokeMethod(
            this, [this] { RunCommand([this] { ApplyEdit(); }); }, Qt::QueuedConnection);
    };
    FExposer->SetObjects(&FEntries);
    FExposer->Open();
    FGrid->SetDataSet(FExposer);
    FGrid->OnCustomDrawCell = [this](TTrenqoCustomGrid&, TTrenqoCellDraw& Draw) {
        DrawCell(Draw);
    };
    // FEditing is read on each call, so in-place editing follows SetEditing without setting the
    // callback again.
    FGrid->CanEdit = [this](const QModelIndex& Index) {
        return FEditing && FController->CanTypeIn(FController->CellAt(Index));
    };
    // While editing, the click counts as taken even if the controller finds nothing to edit in the
    // cell. Otherwise it goes on to the grid's own handling.
    FGrid->OnDoubleClick = [this] {
        if (!FEditing)
            return false;
        FController->EditFocusedCell();
        return true;
    };
    // Two filters are needed: key presses arrive at the grid, mouse moves at its viewport.
    FGrid->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and the cursor in eventFilter
    // would not follow the cells.
    FGrid->setMouseTracking(true);
    FGrid->viewport()->installEventFilter(this);
    FController->Initialize();
    FGridHeaderPanel->hide();
    AfterInitialize();
}

// Turns the table into grid columns and then sets the exceptions by field name. The table order is
// the column order, so the sort indicator on section 0 stands at DisplayNumber.
void TSummaryGridViewForm::CreateColumns()
{
    for (const TColumnDefinition& Definition : Columns) {
        TTrenqoGridColumn* Column =
            FGrid->AddColumn(QString::fromUtf16(Definition.Field), QString::fromUtf16(Definition.Caption));
        Column->setObjectName(u"SummaryGrid"_s + QString::fromUtf16(Definition.Field) + u"Column"_s);
        Column->SetTag(Definition.Tag);
        Column->SetWidth(Definition.Width);
        Column->SetDisplayFormat(QString::fromUtf16(Definition.Format));
        if (Definition.Tag == -2 || QString::fromUtf16(Definition.Field) == u"DiscountExtra"_s)
            Column->SetMinWidth(34);
        if (Definition.Footer)
            Column->SetFooterKind(TTrenqoFooterKind::Sum);
        if (Definition.Tag != 0 || Definition.Format[0])
            Column->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The unit price columns start hidden and not customizable, so showing one is up to code
        // that asks for it by name.
        if (QString::fromUtf16(Definition.Field).endsWith(u"UnitPrice"_s)) {
            Column->SetVisible(false);
            Column->SetCustomizable(false);
        }
    }
    Column(u"DisplayNumber"_s)->SetSizable(false);
    Column(u"CostFactor"_s)->SetReadOnly(true);
    TTrenqoGridColumn* Time = Column(OperationTimeField);
    Time->SetVisible(false);
    // The cells hold text, which cannot be summed, so the footer computes its own total.
    Time->OnFooterText = [this](TTrenqoGridColumn&, const QString&) {
        return OperationTimeFooter();
    };
    FGrid->header()->setSortIndicator(0, Qt::AscendingOrder);
}

// Adds up BasePrice as minutes over the scope entries among the rows and skips other kinds. Rows
// of 30 and 45 give the text for 75 minutes; no such rows give the text for 0.
QString TSummaryGridViewForm::OperationTimeFooter() const
{
    double Minutes = 0;
    for (int Row = 0; Row < FExposer->RecordCount(); ++Row)
        if (auto* Entry = InstantCast<TScopeSummaryEntry>(FExposer->ObjectAt(Row)))
            Minutes += Entry->BasePrice();
    return FormatMinutes(Minutes);
}

std::unique_ptr<TSummaryGridViewController> TSummaryGridViewForm::CreateController()
{
    return std::make_unique<TSummaryGridViewController>(*this);
}

QAction* TSummaryGridViewForm::NewAction(const QString& Caption, const QString& Hint,
                                         const QKeySequence& Shortcut, std::function<void()> Handler)
{
    auto* Action = new QAction(Caption, this);
    Action->setToolTip(Hint);
    Action->setShortcut(Shortcut);
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only for a widget the action has been added to; being its parent is not
    // enough.
    addAction(Action);
    connect(Action, &QAction::triggered, this,
            [this, Handler = std::move(Handler)] { RunCommand([&Handler] { Handler(); }); });
    return Action;
}

void TSummaryGridViewForm::RunCommand(const std::function<void()>& Body)
{
    RunGuarded(Body);
    // Guarded separately, so the enabled states are brought up to date even after Body has failed.
    RunGuarded([this] { UpdateActions(); });
}

// Setting the same node again does nothing; call Refresh to reload it. Null is accepted and leaves
// the view empty.
void TSummaryGridViewForm::SetNode(TAbacusNode* Node)
{
    if (Node == FNode.get())
        return;
    FNode = TInstantPtr<TAbacusNode>(Node);
    NodeChanged();
}

void TSummaryGridViewForm::NodeChanged()
{
    Refresh();
    GridFocusFirstRow(*FGrid);
}

TSummary* TSummaryGridViewForm::GetSummary()
{
    // Refresh clears FSummary, which is what makes the next call here ask the node again.
    if (!FSummary && FNode) {
        TInstantPtr<TAbacusSummary> Made = FNode->GetSummary(GetSummaryClass());
        auto* Summary = InstantCast<TSummary>(Made.get());
        if (!Summary)
            throw Exception(u"Summary missing"_s);
        FSummary = TInstantPtr<TSummary>(Summary);
    }
    return FSummary.get();
}

void TSummaryGridViewForm::Load()
{
    // LoadEntries uses the summary without a test of its own and relies on this one.
    if (!GetSummary())
        return;
    LoadEntries();
    SetPricesReadOnly();
    AfterLoad();
}

// Takes the summary's own order and leaves out entries that are not of type TSummaryEntry.
void TSummaryGridViewForm::LoadEntries()
{
    TSummary* Summary = GetSummary();
    std::vector<TSummaryEntry*> Entries;
    for (int I = 0; I < Summary->Count(); ++I)
        if (auto* Entry = InstantCast<TSummaryEntry>(Summary->Entry(I)))
            Entries.push_back(Entry);
    ShowEntries(Entries, false);
}

// Rebuilds the rows from a newly requested summary and puts the scroll position and the current
// row back by number, since the old entry objects may not come back.
void TSummaryGridViewForm::Refresh()
{
    THourglass Hourglass;
    const int TopRow = FGrid->verticalScrollBar()->value();
    const int RecNo = FExposer->RecNo();
    FExposer->DisableControls();
    try {
        ClearView();
        FExposer->CheckBrowseMode();
        // The rows are emptied before the old summary is let go, so the grid shows none of its
        // entries while the new one is built.
        FEntries.Clear();
        FExposer->Refresh();
        FSummary = nullptr;
        Load();
        // Row numbers start at 0: row 4 is restored if at least 5 rows are left, and with fewer
        // the exposer's own choice stands.
        if (FExposer->RecordCount() > RecNo && FExposer->RecNo() != RecNo)
            FExposer->SetRecNo(RecNo);
    } catch (...) {
        // Each DisableControls needs its EnableControls, on the failing path too, or the grid
        // would stay cut off from its data.
        FExposer->EnableControls();
        throw;
    }
    FGrid->verticalScrollBar()->setValue(TopRow);
    FExposer->EnableControls();
    // Set once more because enabling the controls may move the scroll position.
    FGrid->verticalScrollBar()->setValue(TopRow);
}

// Replaces the rows and tries to keep the current one. KeepFocus looks for an entry with the same
// number, which also works when the objects are new; without it, the very same object is looked
// for.
void TSummaryGridViewForm::ShowEntries(const std::vector<TSummaryEntry*>& Entries, bool KeepFocus)
{
    // Read before FEntries is emptied, because the current object goes with the rows.
    TInstantPtr<TInstantObject> Focused(FExposer->CurrentObject());
    QString FocusedNumber;
    if (auto* Entry = InstantCast<TSummaryEntry>(Focused.get()); Entry && KeepFocus)
        FocusedNumber = Entry->GetNumber();
    FEntries.Clear();
    for (TSummaryEntry* Entry : Entries)
        FEntries.Add(Entry);
    FExposer->Refresh();
    // The user's sorting holds for the new rows too.
    const int Section = FGrid->header()->sortIndicatorSection();
    if (Section >= 0 && FGrid->header()->isSortIndicatorShown())
        FExposer->sort(Section, FGrid->header()->sortIndicatorOrder());
    if (KeepFocus) {
        // Searches the exposer and not Entries, as sorting may have changed the order. The first
        // row with the number wins; if there is none, the current row is left alone.
        for (int Row = 0; Row < FExposer->RecordCount(); ++Row)
            if (static_cast<TSummaryEntry*>(FExposer->ObjectAt(Row))->GetNumber() == FocusedNumber) {
                FExposer->SetRecNo(Row);
                break;
            }
    } else if (Focused) {
        FExposer->GotoObject(Focused.get());
    }
}

// Returns false if the summary is not a line summary, has no entry for Key, or the entry is not
// among the rows shown.
bool TSummaryGridViewForm::FocusEntryOf(TInstantObject* Key)
{
    auto* Summary = InstantCast<TLineSummary>(GetSummary());
    TLineSummaryEntry* Entry = Summary ? Summary->FindEntry(Key) : nullptr;
    return Entry && FExposer->GotoObject(Entry);
}

void TSummaryGridViewForm::CollectEntries(std::vector<TSummaryEntry*>& List) const
{
    // The grid has no group rows of its own: its rows are the exposer's, in the order shown.
    for (int Row = 0; Row < FExposer->RecordCount(); ++Row)
        if (auto* Entry = InstantCast<TSummaryEntry>(FExposer->ObjectAt(Row)))
            List.push_back(Entry);
}

TSummaryEntry* TSummaryGridViewForm::FocusedEntry() const
{
    return InstantCast<TSummaryEntry>(FExposer->CurrentObject());
}

void TSummaryGridViewForm::SetEditing(bool Value)
{
    if (Value == FEditing)
        return;
    // Set before the hooks run, so they already see the new state. By default EditingStarted
    // clears the modified mark, so it tells of changes since editing began.
    FEditing = Value;
    if (Value)
        EditingStarted();
    else
        EditingEnded();
    FController->SetEditable(Value);
    // DrawCell colours read-only cells by FEditing, so the grid has to be painted again.
    InvalidateGrid();
}

void TSummaryGridViewForm::SetModified(bool Value)
{
    if (Value == FModified)
        return;
    FModified = Value;
    ModifiedChanged();
    // Raised only on the change from unmodified to modified: several edits in a row notify once,
    // and clearing the mark does not notify.
    if (Value && OnModified)
        OnModified(*this);
}

const std::vector<std::unique_ptr<TSummaryUploader>>& TSummaryGridViewForm::GetUploaders()
{
    // The optional tells "not made yet" from "made but empty", so CreateUploaders runs once even
    // for a view that offers none.
    if (!FUploaders)
        FUploaders = CreateUploaders();
    return *FUploaders;
}

void TSummaryGridViewForm::InvalidateGrid()
{
    FGrid->viewport()->update();
}

// Runs after each load, so a descendant that wants a price open for typing overrides this and does
// not rely on a setting made earlier. The named columns must exist.
void TSummaryGridViewForm::SetPricesReadOnly()
{
    for (const QString& Field :
         {OperationTimeField, u"ListPrice"_s, u"NetPrice"_s, u"CostPrice"_s, u"GrossPrice"_s})
        Column(Field)->SetReadOnly(true);
}

void TSummaryGridViewForm::ShowHeader(bool Value)
{
    FGridHeaderPanel->setVisible(Value);
}

std::unique_ptr<TSummaryReportForm> TSummaryGridViewForm::CreateReportForm()
{
    return std::make_unique<TSummaryReportForm>();
}

void TSummaryGridViewForm::Print()
{
    TSummaryPrintForm Dialog(this);
    std::unique_ptr<TSummaryReportForm> Report = CreateReportForm();
    Report->SetSummary(GetSummary());
    Dialog.SetReportForm(Report.get());
    Dialog.Execute();
}

void TSummaryGridViewForm::SaveAs()
{
    TSaveFileRequest Request{.Folder = SaveDialogFolder(FNode.get())};
    SetupSaveDialog(Request);
    // No choice means the dialog was cancelled, and nothing is written.
    if (const std::optional<TSaveFileChoice> Choice = AskSaveFile(this, Request))
        SaveToFile(Choice->FileName, Choice->FilterIndex);
}

void TSummaryGridViewForm::AskCopyToFolder()
{
    QString Title = GetTitle();
    if (UserInteraction().Input(u"Opret mappe"_s, u"Angiv mappe titel"_s, Title, false))
        CopyToFolder(Title);
}

void TSummaryGridViewForm::UpdateActions()
{
    const bool Usable = FEditing && !FController->ReadOnly();
    const TSummaryCell Cell = FController->GetFocusedCell();
    // For example, Discount with tag -2 and NetPrice with tag 2 are level cells, Quantity with tag
    // 0 is not. An invalid cell stops the test before its column is read.
    const bool LevelCell = Cell.IsValid() && Cell.Column->Tag != 0;
    FEditFactorAction->setEnabled(Usable && LevelCell);
    // Removing also needs a factor set on this very cell, whereas editing is offered on level
    // cells in general.
    FRemoveFactorAction->setEnabled(Usable && LevelCell && FController->IsCellCustomized(Cell));
}

void TSummaryGridViewForm::RaiseChanged()
{
    if (OnChanged)
        OnChanged(*this);
}

void TSummaryGridViewForm::RaiseUpdateView()
{
    if (OnUpdateView)
        OnUpdateView(*this);
}

// The common end of an edit, whether it came from the controller or from the exposer's post.
void TSummaryGridViewForm::ApplyEdit()
{
    SetModified(true);
    // The figures of the folder follow the edit before the summary is built again.
    if (FNode)
        FNode->Refresh();
    Refresh();
    RaiseUpdateView();
}

void TSummaryGridViewForm::DrawCell(TTrenqoCellDraw& Draw) const
{
    // Only columns with tag 0 get a background here, so CostFactor, read-only but with tag -1,
    // does not turn grey.
    if (!Draw.Column || Draw.Column->Tag() != 0)
        return;
    if (Draw.Selected || Draw.Focused)
        return;
    // Grey tells the user, while editing, which ordinary columns cannot be typed in; outside
    // editing they are all white.
    Draw.Background = FEditing && Draw.Column->ReadOnly() ? ColorFromBgr(0xE0E0E0) : QColor(Qt::white);
}

bool TSummaryGridViewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // While an in-place editor is open its keys belong to it, so Enter and Delete are left alone.
    if (Watched == FGrid && Event->type() == QEvent::KeyPress && !FGrid->IsEditorOpen()) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        // The keypad's Enter carries KeypadModifier; with that removed it counts as unmodified,
        // like the main Enter.
        const Qt::KeyboardModifiers Shift = Key->modifiers() & ~Qt::KeypadModifier;
        const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
        // Enter is taken only where the controller can edit the entry. Elsewhere it goes on to the
        // grid, which may open its in-place editor.
        const bool Opens = Enter && FController->CanEditEntry(FController->GetFocusedCell());
        if (Shift == Qt::NoModifier && FEditing && (Opens || Key->key() == Qt::Key_Delete)) {
            RunCommand([this, Enter] {
                FController->KeyPressed(Enter ? TSummaryViewController::KeyEnter
                                              : TSummaryViewController::KeyDelete,
                                        Qt::NoModifier);
            });
            // Keeps the grid from handling the key a second time. Delete is taken in any cell
            // while editing, and the controller decides what it does there.
            return true;
        }
    }
    if (Watched == FGrid->viewport() && Event->type() == QEvent::MouseMove) {
        const QPoint Position = static_cast<QMouseEvent*>(Event)->position().toPoint();
        const TSummaryCell Cell = FController->CellAt(FGrid->indexAt(Position));
        // One cell serves both tests, since a second CellAt would reuse the same column storage.
        // The move itself is not consumed, so the grid still gets it.
        const bool Editable = FEditing && (FController->CanTypeIn(Cell) || FController->CanEditEntry(Cell));
        FGrid->viewport()->setCursor(Editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QWidget::eventFilter(Watched, Event);
}
