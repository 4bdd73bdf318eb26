#include "ui/project/views/TotalView.h"

#include "ui/project/views/TotalModel.h"

#include "Common/AbacusFactor.h"
#include "Common/AbacusFolder.h"
#include "Common/Model/project/BusinessFactors.h"
#include "Common/Summaries/FactorSummary.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/Utility.h"
#include "platform/rtl/Format.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The factor a row of the factor list stands for.
constexpr int FactorRole = Qt::UserRole + 1;

TAbacusScope RateScope(int Column)
{
    return Column == TFactorTotalModel::coArticleRate ? scArticle : scLabour;
}

bool IsRateColumn(int Column)
{
    return Column == TFactorTotalModel::coArticleRate || Column == TFactorTotalModel::coLabourRate;
}

} // namespace

TNodeTotalViewForm::TNodeTotalViewForm(QWidget* Parent)
    : TNodeGridViewForm(Parent)
    , FTotals(new TFactorTotalModel(this))
{
    setWindowTitle(u"Grundlag"_s);
    // The page's Delete and Ctrl+Delete remove rates: the grid base's Edit actions do nothing here.
    for (QAction* Unused : {EditCutAction(), EditCopyAction(), EditPasteAction(), EditDeleteAction()})
        Unused->setShortcut({});
    FTotalAddAction =
        NewTotalAction(u"&Tilføj sats"_s, Qt::Key_Insert, &TNodeTotalViewForm::TotalAddActionExecute);
    FTotalRemoveAction =
        NewTotalAction(u"&Fjern sats"_s, Qt::Key_Delete, &TNodeTotalViewForm::TotalRemoveActionExecute);
    FTotalRemoveAllAction = NewTotalAction(u"&Slet faktor"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                           &TNodeTotalViewForm::TotalRemoveAllActionExecute);
    FDeleteFactorAction = NewTotalAction(u"&Fjern"_s, {}, &TNodeTotalViewForm::DeleteFactorActionExecute);
    auto* Tools = static_cast<QHBoxLayout*>(TopPanel()->layout());
    int Position = 1;
    for (QAction* Shown : {FTotalAddAction, FTotalRemoveAction, FTotalRemoveAllAction}) {
        auto* Button = new QToolButton(TopPanel());
        Button->setDefaultAction(Shown);
        Button->setAutoRaise(true);
        Tools->insertWidget(Position++, Button);
    }

    auto* Layout = new QVBoxLayout(ClientPanel());
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Splitter = new QSplitter(Qt::Vertical, ClientPanel());
    Splitter->setObjectName(u"GridSplitter"_s);
    Layout->addWidget(Splitter);
    FTotalGrid = new QTableView(Splitter);
    FTotalGrid->setObjectName(u"TotalGrid"_s);
    FTotalGrid->setModel(FTotals);
    FTotalGrid->verticalHeader()->hide();
    FTotalGrid->verticalHeader()->setDefaultSectionSize(19);
    FTotalGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FTotalGrid->setColumnWidth(TFactorTotalModel::coText, 200);
    FTotalGrid->setColumnWidth(TFactorTotalModel::coIsContribution, 24);
    FTotalGrid->horizontalHeader()->setSectionResizeMode(TFactorTotalModel::coIsContribution,
                                                         QHeaderView::Fixed);
    FTotalGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    FTotalGrid->addActions({FTotalAddAction, FTotalRemoveAction, FTotalRemoveAllAction});
    FTotalGrid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* FactorPanel = new QWidget(Splitter);
    FactorPanel->setObjectName(u"FactorPanel"_s);
    auto* FactorLayout = new QVBoxLayout(FactorPanel);
    FactorLayout->setContentsMargins(0, 0, 0, 0);
    auto* Header = new QLabel(u"Overstyringer"_s, FactorPanel);
    QFont Bold = Header->font();
    Bold.setBold(true);
    Header->setFont(Bold);
    FactorLayout->addWidget(Header);
    FFactorGrid = new QTreeWidget(FactorPanel);
    FFactorGrid->setObjectName(u"FactorGrid"_s);
    FFactorGrid->setRootIsDecorated(false);
    FFactorGrid->setHeaderLabels({u"Mappe"_s, QString(), u"Emne"_s, u"Type"_s, u"Faktor"_s});
    FFactorGrid->setSortingEnabled(true);
    FFactorGrid->sortByColumn(0, Qt::AscendingOrder);
    FFactorGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    FFactorGrid->addAction(FDeleteFactorAction);
    FactorLayout->addWidget(FFactorGrid);

    FTotals->OnChooseAmount = [](bool& Labour) {
        QString Choice;
        if (!UserInteraction().Choose(u"Tilpas beløb"_s, u"Vælg beløb, som skal justeres"_s,
                                      {u"Materialepris"_s, u"Arbejdsløn"_s}, Choice))
            return false;
        Labour = Choice != u"Materialepris"_s;
        return true;
    };
    FTotals->OnEdited = [this](const TFactorTotalItem& Item) {
        MarkModified();
        AfterEdit();
        // A level total applies at once: the folder takes it and the rows are built again.
        if (Item.Kind() == TFactorTotalItem::ikLevelTotal && EditMode()) {
            SetEditMode(false);
            SetEditMode(true);
        }
    };
    connect(FTotalGrid, &QTableView::clicked, this,
            [this](const QModelIndex& Index) { RunCommand([this, Index] { TotalGridCellClick(Index); }); });
    connect(FTotalGrid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // A new row that got no text is not kept.
        if (FTotals->Inserting())
            FTotals->DropInsertedRow();
    });
}

TNodeTotalViewForm::~TNodeTotalViewForm() = default;

QAction* TNodeTotalViewForm::NewTotalAction(const QString& Caption, const QKeySequence& Shortcut,
                                            void (TNodeTotalViewForm::*Handler)())
{
    return NewPageAction(Caption, Shortcut, [this, Handler] { (this->*Handler)(); });
}

bool TNodeTotalViewForm::GetReadOnly()
{
    return TNodeGridViewForm::GetReadOnly() || !InstantCast<TAbacusFolder>(Node());
}

void TNodeTotalViewForm::SetReadOnly(bool Value)
{
    TNodeGridViewForm::SetReadOnly(Value);
    if (Value)
        SetEditMode(false);
}

void TNodeTotalViewForm::NodeChanged()
{
    TNodeGridViewForm::NodeChanged();
    FTotals->SetReadOnly(GetReadOnly());
}

void TNodeTotalViewForm::DoRefresh(TLapTimer& Timer)
{
    if (EditMode())
        return;
    Timer.BeginLap(u"RefreshAll"_s);
    THourglass Hourglass;
    FTotals->SetReadOnly(GetReadOnly());
    FTotals->Rebuild(Node());
    BuildFactorList();
    Timer.EndLap();
}

void TNodeTotalViewForm::ApplyEdits()
{
    if (Node())
        Node()->Refresh();
    Invalidate();
}

void TNodeTotalViewForm::EditModeChanged()
{
    FTotals->SetEditMode(EditMode());
    const QAbstractItemView::EditTriggers Editing = QAbstractItemView::DoubleClicked |
                                                    QAbstractItemView::EditKeyPressed |
                                                    QAbstractItemView::AnyKeyPressed;
    FTotalGrid->setEditTriggers(EditMode() ? Editing : QAbstractItemView::EditTriggers());
}

void TNodeTotalViewForm::UpdateEditActions()
{
    for (QAction* Unused : {EditCutAction(), EditCopyAction(), EditPasteAction(), EditDeleteAction()})
        Unused->setEnabled(false);
    EditToggleAction()->setEnabled(!GetReadOnly());
}

void TNodeTotalViewForm::AfterEdit()
{
    const int Row = CurrentRow();
    const int Column = CurrentColumn();
    if (!EditMode()) {
        THourglass Hourglass;
        FTotals->Rebuild(Node());
    } else
        FTotals->Rebind();
    if (Row >= 0)
        FTotalGrid->setCurrentIndex(
            FTotals->index(std::min(Row, FTotals->rowCount() - 1), std::max(Column, 0)));
    RaiseNodeUpdated();
}

int TNodeTotalViewForm::CurrentRow() const
{
    return FTotalGrid->currentIndex().isValid() ? FTotalGrid->currentIndex().row() : -1;
}

int TNodeTotalViewForm::CurrentColumn() const
{
    return FTotalGrid->currentIndex().isValid() ? FTotalGrid->currentIndex().column() : -1;
}

void TNodeTotalViewForm::UpdateActions()
{
    TNodeGridViewForm::UpdateActions();
    const TFactorTotalItem* Item = FTotals->ItemAt(CurrentRow());
    const int Column = CurrentColumn();
    const bool Editing = EditMode() && !GetReadOnly() && Item;
    FTotalAddAction->setEnabled(Editing && Item->CanRemove());
    auto* Row = const_cast<TFactorTotalItem*>(Item);
    FTotalRemoveAction->setEnabled(
        Editing && ((Column == TFactorTotalModel::coArticleRate && Row->IsArticleOverridden()) ||
                    (Column == TFactorTotalModel::coLabourRate && Row->IsLabourOverridden())));
    bool OwnFactor = false;
    if (Editing && IsRateColumn(Column) && Item->Level() != lvBase && Item->Level() != lvList) {
        TFactorTotalItems& Items = *FTotals->Items();
        OwnFactor = Items.IsOwnFactor(Items.FactorSet(RateScope(Column)).GetFactor(Item->Level()));
    }
    FTotalRemoveAllAction->setEnabled(OwnFactor);
    const QTreeWidgetItem* Entry = FFactorGrid->currentItem();
    FDeleteFactorAction->setEnabled(!GetReadOnly() && Entry && Entry->data(0, FactorRole).value<void*>());
}

void TNodeTotalViewForm::TotalGridCellClick(const QModelIndex& Index)
{
    if (Index.column() != TFactorTotalModel::coIsContribution ||
        !FTotals->CanToggleContribution(Index.row()))
        return;
    FTotals->ToggleContribution(Index.row());
    MarkModified();
}

void TNodeTotalViewForm::TotalAddActionExecute()
{
    if (!FTotalAddAction->isEnabled())
        return;
    const int Row = FTotals->InsertDetailRow(CurrentRow());
    if (Row < 0)
        return;
    const QModelIndex Text = FTotals->index(Row, TFactorTotalModel::coText);
    FTotalGrid->setCurrentIndex(Text);
    FTotalGrid->edit(Text);
}

bool TNodeTotalViewForm::RemoveDetail(int Row, int Column)
{
    TFactorTotalItem* Item = FTotals->ItemAt(Row);
    if (!Item || !IsRateColumn(Column))
        return false;
    if (Column == TFactorTotalModel::coArticleRate)
        Item->RemoveArticleDetail();
    else
        Item->RemoveLabourDetail();
    return true;
}

void TNodeTotalViewForm::TotalRemoveActionExecute()
{
    if (!FTotalRemoveAction->isEnabled() || !RemoveDetail(CurrentRow(), CurrentColumn()))
        return;
    MarkModified();
    AfterEdit();
}

void TNodeTotalViewForm::TotalRemoveAllActionExecute()
{
    const TFactorTotalItem* Current = FTotals->ItemAt(CurrentRow());
    if (!FTotalRemoveAllAction->isEnabled() || !Current)
        return;
    const TAbacusLevel Level = Current->Level();
    for (int Row = 0; Row < FTotals->rowCount(); ++Row)
        if (FTotals->ItemAt(Row)->Level() == Level &&
            FTotals->ItemAt(Row)->Kind() == TFactorTotalItem::ikDetail)
            RemoveDetail(Row, CurrentColumn());
    MarkModified();
    AfterEdit();
}

void TNodeTotalViewForm::BuildFactorList()
{
    FFactorGrid->setUpdatesEnabled(false);
    FFactorGrid->clear();
    if (Node() && InstantCast<TAbacusFolder>(Node())) {
        const TInstantPtr<TAbacusSummary> Summary = Node()->GetSummary(&TFactorSummary::staticMetaObject);
        std::vector<TSummaryEntry*> Entries;
        if (auto* Factors = InstantCast<TSummary>(Summary.get()))
            Factors->CollectEntries(Entries, &TFactorSummaryEntry::staticMetaObject);
        for (TSummaryEntry* Each : Entries) {
            TFactor* Factor = static_cast<TFactorSummaryEntry*>(Each)->Factor();
            if (!Factor)
                continue;
            auto* Row = new QTreeWidgetItem(
                FFactorGrid, {Factor->Path(), QString(), Factor->GetContextCaption(),
                              Factor->GetFactorTypeName(), FormatFloat(u"0.000", Factor->Value())});
            Row->setData(0, FactorRole, QVariant::fromValue(static_cast<void*>(Factor)));
        }
    }
    FFactorGrid->setUpdatesEnabled(true);
    if (FFactorGrid->topLevelItemCount() > 0)
        FFactorGrid->setCurrentItem(FFactorGrid->topLevelItem(0));
}

void TNodeTotalViewForm::DeleteFactorActionExecute()
{
    const QTreeWidgetItem* Entry = FFactorGrid->currentItem();
    auto* Factor = Entry ? static_cast<TAbacusFactor*>(Entry->data(0, FactorRole).value<void*>()) : nullptr;
    if (!Factor || GetReadOnly() || !UserInteraction().Confirm(u"Fjern faktor?"_s, true))
        return;
    const TInstantPtr<TAbacusFactor> Removed(Factor);
    Factor->RemoveFromFolder();
    BuildFactorList();
    Invalidate();
    RaiseNodeUpdated();
}
