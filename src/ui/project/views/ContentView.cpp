/*
 * Builds the grid page that shows and edits the nodes of a folder or the content of a line. The
 * constructor makes the columns from a table and ties the grid to FExposer, the data set of the
 * rows, through hooks on both. NodeChanged finishes the open row, finds the new container and
 * opens the exposer on it. A typed row runs from AfterEdit or AfterInsert to AfterPost or
 * AfterCancel, and flags such as FPostedNew and FSupplementalsDue tell AfterPost which offers to
 * make. AttachContentPage puts such a page into the project window.
 */
#include "ui/project/views/ContentView.h"

#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/FolderFinishing.h"
#include "ui/project/views/ProjectView.h"

#include "ui/project/dialogs/SubjectShopper.h"

#include "Common/AbacusFolder.h"
#include "Common/AbacusSubjectNode.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Line.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/Controls/TrenqoGridFooter.h"
#include "foundation/AppValues.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One entry of the column table, which CreateColumns walks from top to bottom, so moving an entry
// moves its column.
struct TColumnSpec
{
    // Becomes the column's object name and is no lookup key: Column finds a column by Field.
    const char* Name;
    // Read as UTF-8, unlike Name and Field, which are read as Latin-1.
    const char* Caption;
    const char* Field;
    int Tag;
    // Visibility at the start; CreateColumns and the modes in ContentModes.cpp change it
    // afterwards for some columns.
    bool Shown;
    bool Right;
    // Only a column with this set gets the OnFooterText hook, and with it a text from FooterText.
    bool Footer;
};

// The grid's columns in their designed order; Tag is the price (or time) level of the colour.
constexpr TColumnSpec ColumnSpecs[] = {
    {"ContentIsActiveColumn", "", "IsActive", 0, false, false, false},
    {"ContentNumberColumn", "Nummer", "Number", 0, true, true, false},
    {"ContentTextColumn", "Tekst", "Text", 0, true, false, false},
    {"ContentQuantityColumn", "Antal", "DisplayQuantity", 0, true, true, false},
    {"ContentUnitNameColumn", "Enhed", "DisplayUnitName", 0, true, false, false},
    {"ContentPriceArticleListColumn", "Mat.liste", "DisplayArticleListPrice", 1, true, true, true},
    {"ContentPriceArticleNetColumn", "Mat.netto", "Price.Article.Net", 2, false, true, true},
    {"ContentPriceArticleCostColumn", "Mat.kost", "Price.Article.Cost", 3, false, true, true},
    {"ContentPriceArticleGrossColumn", "Mat.brutto", "Price.Article.Gross", 4, false, true, true},
    {"ContentPriceArticleIncreaseColumn", "Afgifter", "Price.Article.Increase", 1, false, true, true},
    {"ContentPriceLabourTimeLevel0Column", "Operationstid", "DisplayLabourTimeLevel0Text", 0, true, true,
     true},
    {"ContentPriceLabourTimeLevel1Column", "Arbejdstid", "DisplayLabourTimeLevel1Text", 1, true, true, true},
    {"ContentPriceLabourTimeLevel2Column", "Samlet tid", "DisplayLabourTimeLevel2Text", 2, false, true,
     true},
    {"ContentPriceLabourListColumn", "Arb.liste", "DisplayLabourListPrice", 1, false, true, true},
    {"ContentPriceLabourNetColumn", "Arb.netto", "Price.Labour.Net", 2, false, true, true},
    {"ContentPriceLabourCostColumn", "Arb.kost", "Price.Labour.Cost", 3, false, true, true},
    {"ContentPriceLabourGrossColumn", "Arb.brutto", "Price.Labour.Gross", 4, false, true, true},
    {"ContentPriceSumListColumn", "Sum liste", "Price.Sum.List", 1, false, true, true},
    {"ContentPriceSumNetColumn", "Sum netto", "Price.Sum.Net", 2, false, true, true},
    {"ContentPriceSumCostColumn", "Sum kost", "Price.Sum.Cost", 3, false, true, true},
    {"ContentPriceSumGrossColumn", "Sum brutto", "Price.Sum.Gross", 4, false, true, true},
    {"ContentTotalArticleListColumn", "Mat.liste total", "Total.Article.List", 1, false, true, true},
    {"ContentTotalArticleNetColumn", "Mat.netto total", "Total.Article.Net", 2, false, true, true},
    {"ContentTotalArticleCostColumn", "Mat.kost total", "Total.Article.Cost", 3, false, true, true},
    {"ContentTotalArticleGrossColumn", "Mat.brutto total", "Total.Article.Gross", 4, false, true, true},
    {"ContentTotalArticleIncreaseColumn", "Afgifter total", "Total.Article.Increase", 1, false, true, true},
    {"ContentTotalLabourTimeLevel0Column", "Op.tid total", "DisplayTotalLabourTimeLevel0Text", 0, false,
     true, true},
    {"ContentTotalLabourTimeLevel1Column", "Arb.tid total", "DisplayTotalLabourTimeLevel1Text", 1, false,
     true, true},
    {"ContentTotalLabourTimeLevel2Column", "Sam.tid total", "DisplayTotalLabourTimeLevel2Text", 2, false,
     true, true},
    {"ContentTotalLabourListColumn", "Arb.liste total", "Total.Labour.List", 1, false, true, true},
    {"ContentTotalLabourNetColumn", "Arb.netto total", "Total.Labour.Net", 2, false, true, true},
    {"ContentTotalLabourCostColumn", "Arb.kost total", "Total.Labour.Cost", 3, false, true, true},
    {"ContentTotalLabourGrossColumn", "Arb.brutto total", "Total.Labour.Gross", 4, false, true, true},
    {"ContentTotalSumListColumn", "Sum liste total", "Total.Sum.List", 1, false, true, true},
    {"ContentTotalSumNetColumn", "Sum netto total", "Total.Sum.Net", 2, false, true, true},
    {"ContentTotalSumCostColumn", "Sum kost total", "Total.Sum.Cost", 3, false, true, true},
    {"ContentTotalSumGrossColumn", "Sum brutto total", "Total.Sum.Gross", 4, false, true, true},
};

} // namespace

// The order of the steps matters. The columns are created before a node can be shown, because the
// exposer's hooks and the modes look them up by field, and the exposer has its hooks before
// SetDataSet hands it to the grid.
TNodeContentViewForm::TNodeContentViewForm(QWidget* Parent)
    : TNodeGridViewForm(Parent)
{
    setWindowTitle(u"Indhold"_s);

    auto* Layout = new QVBoxLayout(ClientPanel());
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    FInfoPanel = new QWidget(ClientPanel());
    FInfoPanel->setObjectName(u"InfoPanel"_s);
    FInfoPanel->setAutoFillBackground(true);
    FInfoPanel->setPalette(QPalette(QPalette().color(QPalette::ToolTipBase)));
    FInfoPanel->setMinimumHeight(29);
    auto* Info = new QHBoxLayout(FInfoPanel);
    FInfoLabel = new QLabel(FInfoPanel);
    FInfoLabel->setObjectName(u"InfoLabel"_s);
    FInfoLabel->setWordWrap(true);
    Info->addWidget(FInfoLabel, 1);
    FFinishButton = new QPushButton(u"Færdiggør"_s, FInfoPanel);
    FFinishButton->setObjectName(u"FinishButton"_s);
    connect(FFinishButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { FinishButtonClick(); }); });
    Info->addWidget(FFinishButton);
    // Starts hidden; NodeChanged calls UpdateInfoPanel each time another node is shown.
    FInfoPanel->hide();
    Layout->addWidget(FInfoPanel);

    FGrid = new TContentGrid(ClientPanel());
    FGrid->setObjectName(u"ContentGrid"_s);
    FGrid->SetKeyFieldName(u"Self"_s);
    FGrid->SetShowFooter(true);
    FGrid->SetBehaviour(TTrenqoCustomGrid::gbEditing | TTrenqoCustomGrid::gbEnterShowEditor |
                        TTrenqoCustomGrid::gbEnterThrough | TTrenqoCustomGrid::gbMultiSelect);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setFrameShape(QFrame::NoFrame);
    FGrid->SetHeaderMenu(GridHeaderMenu());
    Layout->addWidget(FGrid, 1);

    CreateColumns();
    CreateActions();
    CreateMenu();
    ConnectExposer();
    FGrid->SetDataSet(&FExposer);
    FGrid->SetAutoWidth(true);
    ApplyGridColors(*FGrid, true);

    FGrid->OnCustomDrawCell = [this](TTrenqoCustomGrid&, TTrenqoCellDraw& Draw) {
        CustomDrawCell(Draw);
    };
    FGrid->AfterDrawCell = [this](TTrenqoCustomGrid&, QPainter& Canvas, const QRect& Rect,
                                  const QModelIndex& Index, int ColumnIndex) {
        AfterDrawCell(Canvas, Rect, Index, ColumnIndex);
    };
    FGrid->OnMoveOn = [this] {
        MoveOn();
    };
    // No flag key may take a key typed into an editor.
    FGrid->OnEditorChanged = [this] {
        UpdateToggleActions();
    };
    FGrid->OnTakePreviousNumber = [this] {
        TakePreviousNumber();
    };
    FGrid->OnAppend = [this] {
        if (!MayChangeRows())
            return;
        // The open row has to be finished before another one is added.
        PostOrDropRow();
        FExposer.Append();
        // RecNo is read after Append, so it is that of the new row, and typing starts at its
        // number.
        FGrid->setCurrentIndex(FGrid->NodeOfRecord(FExposer.RecNo(), FGrid->SectionOf(Column(u"Number"_s))));
    };
    FGrid->OnCellClick = [this](const QModelIndex& Index, const QPoint& Position) {
        return TextIconClick(Index, Position);
    };
    FGrid->OnLastRowEntered = [this] {
        if (OnLastRowEntered)
            OnLastRowEntered(*this);
    };
    FGrid->OnDoubleClick = [this] {
        if (OnChooseNode)
            OnChooseNode(*this, CurrentNode());
    };
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ForgetSelection(); });
    // Rows read anew lose their selection without a word of it, and may let go of the nodes
    // they showed: the snapshot of them goes too.
    connect(&FExposer, &QAbstractItemModel::modelReset, this, [this] { ForgetSelection(); });
    connect(&FExposer, &QAbstractItemModel::rowsRemoved, this, [this] { ForgetSelection(); });
    // This signal stays silent for moves between the cells of one row, so FRowAsNew survives those
    // and is dropped once another node has the focus.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (FocusedNode() != FRowAsNew)
            FRowAsNew = nullptr;
        ForgetSelection();
        UpdateColumnState();
    });
    // Lets eventFilter see the grid's focus changes, which are sent to the grid and not to this
    // form.
    FGrid->installEventFilter(this);
}

// The test of the event's type stands before the cast to QFocusEvent and must stay there, since
// the cast holds for focus events only. The event goes on to the base class whether or not actions
// were hooked, so the grid's own focus handling is not cut off.
bool TNodeContentViewForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // While the grid has the focus the window's Edit menu uses the page's actions; a menu that
    // opens takes the focus only for as long as it is open.
    if (Watched == FGrid && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) &&
        static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason && OnHookAction) {
        // Gaining the focus passes true and losing it passes false, with the same names and
        // actions both times, so the host can undo exactly what it hooked.
        const bool Hook = Event->type() == QEvent::FocusIn;
        const std::pair<const char*, QAction*> Hooked[] = {{"EditCopyAction", EditCopyAction()},
                                                           {"EditCutAction", EditCutAction()},
                                                           {"EditPasteAction", EditPasteAction()},
                                                           {"EditDeleteAction", EditDeleteAction()}};
        for (const auto& [Name, Action] : Hooked)
            OnHookAction(*this, QString::fromLatin1(Name), Action, Hook);
    }
    return TNodeGridViewForm::eventFilter(Watched, Event);
}

TNodeContentViewForm::~TNodeContentViewForm()
{
    RemoveErrorHandler();
    // The grid is a child widget, deleted by the QWidget base after the members of this class,
    // FExposer among them, are gone. Detaching it here keeps it from reaching a destroyed data
    // set.
    FGrid->SetDataSet(nullptr);
}

void TNodeContentViewForm::CreateColumns()
{
    for (const TColumnSpec& Spec : ColumnSpecs) {
        TTrenqoGridColumn* Added =
            FGrid->AddColumn(QString::fromLatin1(Spec.Field), QString::fromUtf8(Spec.Caption));
        Added->setObjectName(QString::fromLatin1(Spec.Name));
        Added->SetTag(Spec.Tag);
        Added->SetVisible(Spec.Shown);
        if (Spec.Right)
            Added->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (Spec.Footer)
            Added->OnFooterText = [this](TTrenqoGridColumn& Column, const QString&) {
                return FooterText(Column);
            };
        // Each column passes its text through CellText, so a change to how cells read belongs
        // there and not in a single column.
        Added->OnGetText = [this](TTrenqoGridColumn&, const QModelIndex& Index, const QString& Text) {
            return CellText(Index, Text);
        };
    }
    TTrenqoGridColumn* Active = Column(u"IsActive"_s);
    Active->SetWidth(20);
    Active->SetSizable(false);
    // The check box column has no header; the chooser names it as the menu does.
    Active->SetChooserCaption(u"Aktiv"_s);
    Column(u"Number"_s)->SetMinWidth(110);
    Column(u"Text"_s)->SetWidth(236);
    // ColumnSpecs hides this total; only this edition shows it from the start.
    if (IsSecondEdition())
        Column(u"DisplayTotalLabourTimeLevel1Text"_s)->SetVisible(true);
}

// Callers use the result at once without a null test, so a field renamed in ColumnSpecs must be
// renamed in the Column calls as well.
TTrenqoGridColumn* TNodeContentViewForm::Column(const QString& FieldName) const
{
    return FGrid->ColumnByField(FieldName);
}

// AfterEdit and AfterInsert begin a row, AfterPost and AfterCancel end it. What a row leaves in
// FRowModified, FSupplementalsDue or FInsertedLines has to be cleared at one of these points, or
// the next row would inherit it.
void TNodeContentViewForm::ConnectExposer()
{
    FExposer.SetObjectClass(&TAbacusNode::staticMetaObject);
    FExposer.SetMode(TInstantExposerMode::Content);
    FExposer.SetContainerName(u"Nodes"_s);
    // DisplayNumber is no column of ColumnSpecs, so it is let in by name; the other fields come in
    // only when the grid uses them.
    FExposer.OnIncludeField = [this](const QString& FieldName) {
        return FieldName == u"DisplayNumber" || FGrid->UsesField(FieldName);
    };
    // A number typed as the page shows it stands for the number it shows.
    FExposer.OnInitField = [](TInstantExposer&, TInstantField& Field) {
        if (Field.FieldName() == u"Number"_s)
            Field.OnSetText = [](TInstantField& Number, const QString& Typed) {
                Number.SetValue(TypedSubjectNumber(Typed));
            };
    };
    // A typed row begins as a TLine, though the exposer's class is the wider TAbacusNode, which
    // lets existing rows be folders too.
    FExposer.OnCreateObject = [](TInstantExposer&) -> TInstantPtr<TInstantObject> {
        return InstantCreate<TLine>();
    };
    FExposer.AfterEdit = [this](TInstantExposer&) {
        FRowModified = false;
        // The handler belongs to the node being edited; AfterPost and AfterCancel remove it, and
        // the destructor does so for a row still open.
        InstallErrorHandler(CurrentNode());
    };
    FExposer.AfterInsert = [this](TInstantExposer&) {
        // The new line is not in its folder until it is posted: it learns the folder now, for
        // its project and for the folder's factors it shows while it is typed.
        if (auto* Line = InstantCast<TLine>(CurrentNode())) {
            Line->SetDestination(FContainer.get());
            // Lines added to a catalogue assembly's content in its editor count its labour only.
            auto* Owner = InstantCast<TAssembly>(FContentOwner.get());
            // Ignore is true only with the node actions hidden and an owner that is an assembly
            // and not local; a local assembly, or no assembly at all, gives false. The setter is
            // called only on a difference, so a line that already agrees is not touched.
            if (const bool Ignore = !FShowNodeActions && Owner && !Owner->IsLocal();
                Ignore != Line->IgnoreArticlePrice())
                Line->SetIgnoreArticlePrice(Ignore);
        }
        FRowModified = false;
        InstallErrorHandler(CurrentNode());
        UpdateColumnState();
    };
    FExposer.BeforePost = [this](TInstantExposer& Sender) {
        // Remembered for AfterPost, which can no longer tell a new row from a changed one by the
        // state.
        FPostedNew = Sender.State() == TInstantDataSetState::Insert;
    };
    FExposer.AfterPostField = [this](TInstantExposer&, TInstantField& Field) {
        FRowModified = true;
        // On an existing row only these two fields make the supplemental subjects due; a changed
        // text is posted without that question.
        if (Field.FieldName() == u"Number"_s || Field.FieldName() == u"DisplayQuantity"_s)
            FSupplementalsDue = true;
        UpdateColumnState();
    };
    // While FInserting is true the test for Offered stops there, so FInsertedLines is not cleared
    // and still counts for a later post.
    FExposer.AfterPost = [this](TInstantExposer&) {
        RemoveErrorHandler();
        DoChanged();
        // A new line, or one of another number or quantity, is offered its supplemental
        // subjects; a line the extras of its assembly once. Inserted lines had their offers.
        const bool Offered = FInserting || std::exchange(FInsertedLines, false);
        // The exchange stands on the left so that it clears the flag for a new row too. A changed
        // quantity on an existing line gives true through the flag, a new line gives true through
        // FPostedNew, and a line with only its text changed gives false.
        const bool Supplementals = std::exchange(FSupplementalsDue, false) || FPostedNew;
        auto* Line = InstantCast<TLine>(CurrentNode());
        // In its folder now, the line no longer needs to know where it goes.
        if (Line)
            Line->SetDestination(nullptr);
        // The supplemental lines go in after the line: the extras are for what was selected.
        const std::vector<TAbacusNode*> Selected = SelectedNodes();
        if (Line && !Offered && Supplementals)
            OfferSupplementals(Line);
        // Line is still the posted one, even if the supplemental rows have moved the current
        // record. It alone decides whether the offer is made, but the offer goes to the whole
        // selection read above. The preference is passed as KeepQuantities, so with it set,
        // imposed extras apply without a dialog.
        if (Line && !Offered && !Line->HasExtras())
            OfferExtras(Selected,
                        GlobalObjects().GetPreferences().GetUserSettings().FOptionUseExtrasQuantity);
        UpdateColumnState();
        FPostedNew = false;
    };
    FExposer.AfterCancel = [this](TInstantExposer&) {
        // A cancelled row must not leave its pending offers to the next post.
        FInsertedLines = false;
        FSupplementalsDue = false;
        RemoveErrorHandler();
        UpdateColumnState();
    };
    FExposer.BeforeDelete = [this](TInstantExposer&) {
        // Taken while the row still exists, since AfterDelete can no longer find the node through
        // the current record.
        FDeletedNode = CurrentNode();
        if (FDeletedNode)
            GlobalObjects().GetClipboard().RemoveTree(FDeletedNode.get());
    };
    // The exchange empties FDeletedNode at once, while the temporary it returns holds the node
    // until DoNodeDeleted is back.
    FExposer.AfterDelete = [this](TInstantExposer&) {
        DoChanged();
        ForgetSelection();
        // The other pages of the window let go of it.
        DoNodeDeleted(std::exchange(FDeletedNode, nullptr).get());
    };
}

TTrenqoDBGrid* TNodeContentViewForm::GetGrid()
{
    return FGrid;
}

// Editing needs a current record as well, so an empty container gives false even where the page
// itself may be edited.
bool TNodeContentViewForm::CanEdit()
{
    return TNodeGridViewForm::CanEdit() && CurrentNode() && !FExposer.ReadOnly();
}

// The base form, the data set and the grid each hold the state and are set together. Only the
// gbEditing bit changes in the grid, so the Enter keys and multiple selection set up in the
// constructor stay as they are.
void TNodeContentViewForm::SetReadOnly(bool Value)
{
    TNodeGridViewForm::SetReadOnly(Value);
    FExposer.SetReadOnly(Value);
    FGrid->SetBehaviour(Value ? FGrid->Behaviour() & ~TTrenqoCustomGrid::gbEditing
                              : FGrid->Behaviour() | TTrenqoCustomGrid::gbEditing);
}

// Goes by the data set's record, whereas FocusedNode goes by the grid's current cell; with the
// exposer closed the result is null.
TAbacusNode* TNodeContentViewForm::CurrentNode() const
{
    return InstantCast<TAbacusNode>(FExposer.Active() ? FExposer.CurrentObject() : nullptr);
}

TAbacusNode* TNodeContentViewForm::FocusedNode() const
{
    return InstantCast<TAbacusNode>(FGrid->ObjectOf(FGrid->currentIndex()));
}

// A node that is not among the rows leaves the selection and the scroll position alone. After a
// successful move the old selection is emptied, so rows marked earlier do not stay marked beside
// the new position.
void TNodeContentViewForm::GoToNode(TAbacusNode* Node)
{
    if (!FExposer.Active() || !FExposer.GotoObject(Node))
        return;
    FGrid->clearSelection();
    FGrid->scrollTo(FGrid->currentIndex());
}

void TNodeContentViewForm::SelectFirst()
{
    // The count is tested because an open exposer can be empty, and then there is no record 0 to
    // ask for.
    if (FExposer.Active() && FExposer.RecordCount() > 0)
        GoToNode(InstantCast<TAbacusNode>(FExposer.ObjectAt(0)));
}

void TNodeContentViewForm::ShowContent(TAbacusNode* Node, TSubject* Subject)
{
    // The owner is set after SetNode because NodeChanged clears FContentOwner; the other way
    // round, AfterInsert would find no assembly there.
    SetNode(Node);
    FContentOwner = Subject;
}

// A folder is its own container and a subject node gives its Content; any other node, or none,
// leaves the exposer closed and the grid without rows. The owner is cleared here, so a node shown
// without ShowContent does not keep that of the node before it.
void TNodeContentViewForm::NodeChanged()
{
    FContentOwner = nullptr;
    FRowAsNew = nullptr;
    TNodeGridViewForm::NodeChanged();
    // Has to run while the exposer is still open on the old container, to which the unfinished row
    // belongs.
    PostOrDropRow();
    FGrid->clearSelection();
    TAbacusNode* Shown = Node();
    if (auto* Folder = InstantCast<TAbacusFolder>(Shown))
        FContainer = Folder;
    else if (auto* Line = InstantCast<TAbacusSubjectNode>(Shown))
        FContainer = Line->Content();
    else
        FContainer = nullptr;
    FExposer.Close();
    FExposer.SetSubject(FContainer.get());
    if (FContainer) {
        FExposer.Open();
        // The header has the exposer's fields only now.
        FGrid->ApplyColumns();
    }
    // The content of a TLine is for reading only, whatever GetReadOnly says, while a folder
    // follows GetReadOnly. The grid and the exposer serve one node after another, so both are set
    // in either direction: a folder shown after a line gets its editing back.
    const bool Allowed = !GetReadOnly() && !InstantCast<TLine>(Shown);
    FExposer.SetReadOnly(!Allowed);
    FGrid->SetBehaviour(Allowed ? FGrid->Behaviour() | TTrenqoCustomGrid::gbEditing
                                : FGrid->Behaviour() & ~TTrenqoCustomGrid::gbEditing);
    ForgetSelection();
    UpdateColumnState();
    UpdateInfoPanel();
}

void TNodeContentViewForm::RefreshView()
{
    // A row being typed is not read anew, which would put its unposted values at risk; the footer
    // and the toggle actions are brought up to date regardless.
    if (FExposer.Active() && !FExposer.IsEditing())
        FExposer.Refresh();
    FGrid->Footer()->update();
    UpdateToggleActions();
}

void TNodeContentViewForm::DoPostEdits()
{
    PostOrDropRow();
}

void TNodeContentViewForm::DoChanged()
{
    PassOnHeldChange();
    TNodeGridViewForm::DoChanged();
    // Only a node marked dirty asks for everything to be invalidated; the footer is repainted in
    // either case.
    if (Node() && Node()->GetIsDirty())
        RequestInvalidateAll();
    FGrid->Footer()->update();
}

// "Rediger" is clicked to type lines: the keys that follow (Insert, a number) are the grid's,
// not those of the explorer where the folder was chosen.
void TNodeContentViewForm::EditModeChanged()
{
    // A hidden page must not pull the focus away from the page the user sees.
    if (EditMode() && isVisible())
        FGrid->setFocus();
}

void TNodeContentViewForm::UpdateActions()
{
    TNodeGridViewForm::UpdateActions();
    UpdateNodeActions();
    // Hidden actions take no keys: the flag keys follow the selection as soon as it changes.
    UpdateToggleActions();
}

// The smart pointer gives the page up through release before the view takes it, so the pointer
// returned here is for setting up and not for deleting. The hooks hold a reference to View and
// must not be called once it is gone.
TNodeContentViewForm* AttachContentPage(TProjectViewForm& View)
{
    TNodeContentViewForm* Page = CreateForm<TNodeContentViewForm>().release();
    View.AttachView(Page, u"Indhold"_s);
    // The project window offers every flag of a line.
    Page->SetShowActiveActions(true);
    Page->SetShowApprovedActions(true);
    Page->SetShowLockedActions(true);
    // Choosing a folder opens it in the page; choosing a line does nothing here.
    Page->OnChooseNode = [](TNodeContentViewForm& Sender, TAbacusNode* Node) {
        if (InstantCast<TAbacusFolder>(Node))
            Sender.GotoNode(Node);
    };
    // The page cuts from the folder the explorer shows selected.
    Page->OnCut = [&View](TNodeContentViewForm&) {
        // SelectedNode is asked when the user cuts, not when the page is attached, so the source
        // is the node selected at that moment.
        View.SetCutSource(View.SelectedNode());
    };
    Page->OnFinishFolder = [&View](TNodeContentViewForm&, TFolder* Folder, const QString& Number,
                                   bool ReplaceSimilar) {
        FinishFolder(View, Folder, Number, ReplaceSimilar);
    };
    return Page;
}
