/*
 * Builds the summary page: a tree with footer sums, in-place entry of discounts and a menu for
 * factors. A typed discount goes from setData() through OnEdited to Edited(), a change made by the
 * controller through its Changed() and RefreshTree(); both routes lead to SetModified() and
 * OnUpdateView. Rebuild() reads the summary anew and puts focus and scroll position back.
 * Rebuild(), BeginUpdate() and EndUpdate() share FUpdateCount, which silences OnFocusedNodeChanged
 * while it is above 0.
 */
#include "ui/project/summaries/SummaryTreeView.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Summaries/SupplierSummary.h"
#include "Common/Trenqo/Controls/RunGuarded.h"
#include "Common/Trenqo/Controls/TrenqoFooterView.h"
#include "Common/Trenqo/Controls/TrenqoGridFooter.h"
#include "platform/rtl/Format.h"
#include "ui/project/dialogs/CatalogueDoors.h"

#include <QAction>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The tree's columns: field, caption and level tag.
const std::tuple<const char16_t*, const char16_t*, int> TreeColumns[] = {
    {u"Number", u"Nummer", 0},         {u"Text", u"Tekst", 0},
    {u"Quantity", u"Antal", 0},        {u"Discount", u"Rabat", -2},
    {u"DiscountExtra", u"Særrab.", 0}, {u"CostFactor", u"K-faktor", -1},
    {u"GrossFactor", u"B-faktor", -1}, {u"ListPrice", u"Liste", 1},
    {u"Increase", u"Afgifter", 1},     {u"NetPrice", u"Netto", 2},
    {u"CostPrice", u"Kost", 3},        {u"GrossPrice", u"Brutto", 4},
};

std::vector<TSummaryColumn> ColumnsOfTree()
{
    std::vector<TSummaryColumn> Result;
    for (const auto& [Field, Caption, Tag] : TreeColumns)
        Result.push_back({QString::fromUtf16(Field), Tag, false});
    return Result;
}

// Runs over the same table as ColumnsOfTree(), so caption n belongs to column n.
QStringList CaptionsOfTree()
{
    QStringList Result;
    for (const auto& [Field, Caption, Tag] : TreeColumns)
        Result << QString::fromUtf16(Caption);
    return Result;
}

// Only the discounts are typed in the tree; the factors go through the factor editor.
bool IsTypedField(const QString& FieldName)
{
    return FieldName == u"Discount"_s || FieldName == u"DiscountExtra"_s;
}

// The rows in the order they show, depth first.
void VisibleRows(const QAbstractItemModel& Model, const QModelIndex& Parent, QModelIndexList& Rows)
{
    // With two top entries, the first having three children, the second top entry ends up at
    // position 4.
    for (int Row = 0; Row < Model.rowCount(Parent); ++Row) {
        const QModelIndex Index = Model.index(Row, 0, Parent);
        Rows << Index;
        VisibleRows(Model, Index, Rows);
    }
}

} // namespace

TSummaryTreeEditModel::TSummaryTreeEditModel(std::vector<TSummaryColumn> Columns, QStringList Captions,
                                             QObject* Parent)
    : TSummaryTreeModel(std::move(Columns), Parent)
    , FCaptions(std::move(Captions))
{
}

Qt::ItemFlags TSummaryTreeEditModel::flags(const QModelIndex& Index) const
{
    Qt::ItemFlags Flags = TSummaryTreeModel::flags(Index);
    // Without a CanEdit function nothing is editable, which is the state while the form is being
    // built or taken down.
    if (Index.isValid() && IsTypedField(Column(Index.column()).FieldName) && CanEdit && CanEdit(Index))
        Flags |= Qt::ItemIsEditable;
    return Flags;
}

bool TSummaryTreeEditModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable))
        return false;
    TSummaryEntry* Entry = CellAt(Index).Entry;
    bool Valid = false;
    // Read by the default locale, with or without a percent sign: where the comma is the decimal
    // sign, "12,5 %" gives 12.5, not 0.125. Unreadable text leaves the entry untouched.
    const double Number = QLocale().toDouble(Value.toString().remove(u'%').trimmed(), &Valid);
    if (!Entry || !Valid)
        return false;
    // flags() lets only the two discount fields through, so the other branch can only be
    // DiscountExtra.
    if (Column(Index.column()).FieldName == u"Discount"_s)
        Entry->SetDiscount(Number);
    else
        Entry->SetDiscountExtra(Number);
    if (OnEdited)
        OnEdited();
    return true;
}

QVariant TSummaryTreeEditModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
        Section < FCaptions.size())
        return FCaptions[Section];
    return TSummaryTreeModel::headerData(Section, Orientation, Role);
}

TSummaryTreeViewController::TSummaryTreeViewController(TSummaryTreeViewForm& View, QTreeView* TreeList,
                                                       TSummaryTreeModel* Model)
    : TSummaryTreeListController(TreeList, Model)
    , FView(View)
{
}

void TSummaryTreeViewController::Changed()
{
    TSummaryTreeListController::Changed();
    FView.SetModified(true);
}

void TSummaryTreeViewController::RefreshTree()
{
    TSummaryTreeListController::RefreshTree();
    if (FView.OnUpdateView)
        FView.OnUpdateView(FView);
}

TSummaryTreeViewForm::TSummaryTreeViewForm(QWidget* Parent)
    : QWidget(Parent)
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    FTreeView = new TTrenqoFooterView(this);
    FTreeView->setObjectName(u"TreeView"_s);
    FTreeView->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    Layout->addWidget(FTreeView, 1);
    FModel = new TSummaryTreeEditModel(ColumnsOfTree(), CaptionsOfTree(), this);
    FTreeView->setModel(FModel);
    FTreeView->OnFooterText = [this](int Section) {
        const TSummaryColumn& Column = FModel->Column(Section);
        return Column.IsPriceColumn() ? FooterText(Column.FieldName) : QString();
    };
    FTreeView->SetShowFooter(true);
    // Made before CanEdit is set, since that function uses FController without a check.
    FController = new TSummaryTreeViewController(*this, FTreeView, FModel);
    // CanEditFocusedCell() speaks only for the focused cell, so any other index has to be refused
    // here.
    FModel->CanEdit = [this](const QModelIndex& Index) {
        return FController->Editable() && FController->CanEditFocusedCell() &&
               Index == FTreeView->currentIndex();
    };
    FModel->OnEdited = [this] {
        // The model is still inside the write: its rows go after it has returned.
        QMetaObject::invokeMethod(
            this, [this] { RunGuarded([this] { Edited(); }); }, Qt::QueuedConnection);
    };
    // Quantity, by its place in TreeColumns.
    FTreeView->setColumnHidden(2, true);
    // Connected after setModel(), which gives the view a new selection model.
    connect(FTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (FUpdateCount == 0 && OnFocusedNodeChanged)
            RunGuarded([this] { OnFocusedNodeChanged(*this); });
    });
    connect(FTreeView, &QTreeView::doubleClicked, this, [this] {
        if (FController->Editable())
            RunGuarded([this] { FController->EditFocusedCell(); });
    });

    auto* Menu = new QMenu(this);
    Menu->setObjectName(u"SummaryTreeMenu"_s);
    FEditFactorAction = Menu->addAction(u"&Rediger faktor..."_s);
    FRemoveFactorAction = Menu->addAction(u"&Fjern faktor"_s);
    connect(FEditFactorAction, &QAction::triggered, this,
            [this] { RunGuarded([this] { FController->EditFocusedCell(); }); });
    connect(FRemoveFactorAction, &QAction::triggered, this,
            [this] { RunGuarded([this] { FController->ResetFocusedCell(); }); });
    FDebugInspectAction = Menu->addAction(u"Inspect..."_s);
    FDebugInspectAction->setVisible(GlobalObjects().Debug);
    connect(FDebugInspectAction, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            if (CatalogueDoors().ShowObjectInspector && FocusedEntry())
                CatalogueDoors().ShowObjectInspector(u"Post"_s, FocusedEntry());
        });
    });
    FTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTreeView, &QWidget::customContextMenuRequested, this, [this, Menu](const QPoint& Position) {
        // The actions are judged as the menu opens, by the focused cell; Position only places the
        // menu.
        UpdateActions();
        Menu->popup(FTreeView->viewport()->mapToGlobal(Position));
    });
    SetDepth(2);
}

TSummaryTreeViewForm::~TSummaryTreeViewForm()
{
    // Tree and model are child objects and outlive this body; a late call of flags() would
    // otherwise run CanEdit on a form already taken apart.
    FModel->CanEdit = nullptr;
}

void TSummaryTreeViewForm::HideColumns(const QStringList& FieldNames)
{
    for (int Section = 0; Section < FModel->columnCount(); ++Section)
        if (FieldNames.contains(FModel->Column(Section).FieldName))
            FTreeView->setColumnHidden(Section, true);
}

void TSummaryTreeViewForm::SetDepth(int Value)
{
    // Set before the comparison, so it applies even when the depth is unchanged. Depth 1 has top
    // entries only and needs no expanders.
    FTreeView->setRootIsDecorated(Value >= 2);
    if (Value == FDepth)
        return;
    FDepth = Value;
    Rebuild();
}

void TSummaryTreeViewForm::SetSummary(TSummary* Value)
{
    // Compared by pointer: a summary changed in place has to be shown anew with Rebuild().
    if (Value == FSummary)
        return;
    FSummary = Value;
    Rebuild();
}

int TSummaryTreeViewForm::CurrentRecord() const
{
    QModelIndexList Rows;
    VisibleRows(*FModel, {}, Rows);
    // VisibleRows() lists column 0 only, so the current index is moved there first. Without a
    // current row the result is -1.
    return int(Rows.indexOf(FTreeView->currentIndex().siblingAtColumn(0)));
}

void TSummaryTreeViewForm::Restore(int Record, int TopRow)
{
    // A record that no longer exists, say 7 after the tree has shrunk to 5 rows, falls back to the
    // first row unless some row still has the focus.
    QModelIndexList Rows;
    VisibleRows(*FModel, {}, Rows);
    // A tree shown anew focuses its first row, so that the grid below shows its entries.
    if (Record >= 0 && Record < Rows.size())
        FTreeView->setCurrentIndex(Rows[Record]);
    else if (!Rows.isEmpty() && !FTreeView->currentIndex().isValid())
        FTreeView->setCurrentIndex(Rows.first());
    // Comes last, because setting the current index can scroll the tree itself.
    FTreeView->verticalScrollBar()->setValue(TopRow);
}

void TSummaryTreeViewForm::Rebuild()
{
    // Read before the model reset, which clears the current index. The row is remembered by
    // position, not by entry: if rows are added above it, another entry gets the focus.
    const int Record = CurrentRecord();
    const int TopRow = FTreeView->verticalScrollBar()->value();
    {
        // The rows go and come again: the host hears of the focused row once, afterwards.
        ++FUpdateCount;
        FModel->SetSummary(FSummary, FDepth);
        FTreeView->expandAll();
        Restore(Record, TopRow);
        --FUpdateCount;
    }
    FTreeView->Footer()->update();
    // Between BeginUpdate() and EndUpdate() the count is still above 0 here, and the host isn't
    // told.
    if (FUpdateCount == 0 && OnFocusedNodeChanged)
        OnFocusedNodeChanged(*this);
}

void TSummaryTreeViewForm::BeginUpdate()
{
    // Only the outermost call saves the position; nested ones just count.
    if (FUpdateCount++ == 0) {
        FSavedRecord = CurrentRecord();
        FSavedTopRow = FTreeView->verticalScrollBar()->value();
    }
}

void TSummaryTreeViewForm::EndUpdate()
{
    // Without a matching BeginUpdate() nothing happens, and with nested calls only the last
    // EndUpdate() restores.
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    // The count is 0 by now, so a change of the current row made here does reach
    // OnFocusedNodeChanged.
    Restore(FSavedRecord, FSavedTopRow);
}

void TSummaryTreeViewForm::SetEditing(bool Value)
{
    FController->SetEditable(Value);
    FTreeView->viewport()->update();
}

void TSummaryTreeViewForm::SetModified(bool Value)
{
    if (Value == FModified)
        return;
    FModified = Value;
    // Fires only as the flag goes from false to true: a second edit is silent, and so is clearing
    // the flag.
    if (Value && OnModified)
        OnModified(*this);
}

TSummaryEntry* TSummaryTreeViewForm::FocusedEntry() const
{
    return FModel->CellAt(FTreeView->currentIndex().siblingAtColumn(0)).Entry;
}

QString TSummaryTreeViewForm::FooterText(const QString& FieldName) const
{
    static const std::pair<QString, TAbacusLevel> Levels[] = {{u"ListPrice"_s, lvList},
                                                              {u"NetPrice"_s, lvNet},
                                                              {u"CostPrice"_s, lvCost},
                                                              {u"GrossPrice"_s, lvGross}};
    double Sum = 0;
    // Only top rows count, without their sub-entries. An entry that isn't a TSupplierSummaryEntry
    // adds nothing.
    for (int Row = 0; Row < FModel->rowCount(); ++Row) {
        auto* Entry = InstantCast<TSupplierSummaryEntry>(FModel->CellAt(FModel->index(Row, 0)).Entry);
        if (!Entry)
            continue;
        if (FieldName == u"Increase"_s) {
            Sum += Entry->GetPrice().Article().Increase();
            continue;
        }
        for (const auto& [Field, Level] : Levels)
            if (Field == FieldName)
                Sum += std::round(Entry->GetPrice().Sum().GetLevelValue(Level) * 100) / 100;
    }
    return FormatFloat(u",0.00", Sum);
}

void TSummaryTreeViewForm::UpdateActions()
{
    const TSummaryCell Cell = FController->GetFocusedCell();
    const bool Usable = FController->Editable() && !FController->ReadOnly();
    // Tag 0 marks Number, Text, Quantity and DiscountExtra, where the factor actions stay off;
    // Discount (-2), the factors (-1) and the price columns (1 to 4) allow them.
    const bool LevelCell = Cell.IsValid() && Cell.Column->Tag != 0;
    FEditFactorAction->setEnabled(Usable && LevelCell);
    FDebugInspectAction->setEnabled(CatalogueDoors().ShowObjectInspector && FocusedEntry());
    FRemoveFactorAction->setEnabled(Usable && LevelCell && FController->IsCellCustomized(Cell));
}

void TSummaryTreeViewForm::Edited()
{
    SetModified(true);
    if (OnUpdateView)
        OnUpdateView(*this);
}

TLabourSummaryTreeViewForm::TLabourSummaryTreeViewForm(QWidget* Parent)
    : TSummaryTreeViewForm(Parent)
{
    // These come on top of Quantity, which the base constructor has already hidden.
    HideColumns({u"Discount"_s, u"CostFactor"_s, u"GrossFactor"_s, u"Increase"_s});
}
