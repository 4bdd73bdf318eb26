#pragma once

#include "ui/project/views/NodeGridView.h"
#include "ui/project/views/TotalRows.h"

#include "platform/binding/InstantObjectList.h"

class QAction;
class TFactorSummary;
class TInstantExposer;
class TInstantField;
class TTrenqoDBGrid;

// The page "Grundlag": how the shown folder's price is built from its factors, level by level,
// with the contribution margin at the end, and below it every factor that applies to the
// folder ("Overstyringer"). In edit mode rates and amounts are typed, rates added and removed
// and the contribution rows chosen; the folder takes the changes when edit mode ends.
class TNodeTotalViewForm : public TNodeGridViewForm
{
    Q_OBJECT

public:
    explicit TNodeTotalViewForm(QWidget* Parent = nullptr);
    ~TNodeTotalViewForm() override;

    bool GetReadOnly() override;
    void SetReadOnly(bool Value) override;
    void UpdateActions() override;
    TTrenqoDBGrid* GetGrid() override { return FTotalGrid; }

    TFactorTotalRows& Totals() { return FTotals; }
    TInstantExposer& TotalExposer() const { return *FTotalExposer; }
    TTrenqoDBGrid* TotalGrid() const { return FTotalGrid; }
    TInstantExposer& FactorExposer() const { return *FFactorExposer; }
    TTrenqoDBGrid* FactorGrid() const { return FFactorGrid; }
    QAction* TotalAddAction() const { return FTotalAddAction; }
    QAction* TotalRemoveAction() const { return FTotalRemoveAction; }
    QAction* TotalRemoveAllAction() const { return FTotalRemoveAllAction; }
    QAction* DeleteFactorAction() const { return FDeleteFactorAction; }
    // The row of an exposer record; none outside the rows.
    TFactorTotalItem* ItemAt(int Record) const;
    // The picture of a factor's context in the factor list: 0 folder, 1 discount group,
    // 2 product, 3 anything else.
    static int ContextImageIndex(const TInstantObject* FactorEntry);

    void TotalAddActionExecute();
    void TotalRemoveActionExecute();
    void TotalRemoveAllActionExecute();
    void DeleteFactorActionExecute();
    // A click on a cell: the "DB" box of a row that may count as contribution changes in edit
    // mode; false when the click went no further.
    bool TotalGridCellClick(const QModelIndex& Index);

protected:
    void DoRefresh(TLapTimer& Timer) override;
    void NodeChanged() override;
    void ApplyEdits() override;
    void EditModeChanged() override;
    void UpdateEditActions() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QAction* NewTotalAction(const QString& Caption, const QKeySequence& Shortcut,
                            void (TNodeTotalViewForm::*Handler)());
    void CreateTotalGrid(QWidget* Parent);
    void CreateFactorGrid(QWidget* Parent);
    void ConnectTotalExposer();
    // Typed text of a number field: the user's notation, "%" allowed; a sum asks its part first.
    void SetNumberText(TInstantField& Field, const QString& Text);
    void Edited();
    void RebuildRows(TAbacusNode* Of);
    void BuildFactorList(TAbacusNode* Of);
    void AfterEdit();
    // Removes the folder's detail of Item by the focused rate column.
    bool RemoveDetail(TFactorTotalItem* Item, TFactorTotalRows::TColumn Column);
    TFactorTotalItem* CurrentItem() const;
    TFactorTotalRows::TColumn CurrentColumn() const;
    TFactorTotalRows::TColumn ColumnOf(const QModelIndex& Node) const;

    TFactorTotalRows FTotals;
    TInstantExposer* FTotalExposer;
    TTrenqoDBGrid* FTotalGrid = nullptr;
    TInstantPtr<TFactorSummary> FFactorSummary;
    TInstantObjectList FFactorEntries;
    TInstantExposer* FFactorExposer;
    TTrenqoDBGrid* FFactorGrid = nullptr;
    QAction* FTotalAddAction;
    QAction* FTotalRemoveAction;
    QAction* FTotalRemoveAllAction;
    QAction* FDeleteFactorAction;
    // A new row is being added at this level.
    bool FInserting = false;
    TAbacusLevel FInsertLevel = lvCost;
    // A level total was typed: edit mode ends and begins again, so that the folder takes it.
    bool FReenterEditMode = false;
};
