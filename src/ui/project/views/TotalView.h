#pragma once

#include "ui/project/views/NodeGridView.h"

class QAction;
class QTableView;
class QTreeWidget;
class TFactorTotalModel;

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

    TFactorTotalModel& Totals() const { return *FTotals; }
    QTableView* TotalGrid() const { return FTotalGrid; }
    QTreeWidget* FactorGrid() const { return FFactorGrid; }
    QAction* TotalAddAction() const { return FTotalAddAction; }
    QAction* TotalRemoveAction() const { return FTotalRemoveAction; }
    QAction* TotalRemoveAllAction() const { return FTotalRemoveAllAction; }
    QAction* DeleteFactorAction() const { return FDeleteFactorAction; }

    void TotalAddActionExecute();
    void TotalRemoveActionExecute();
    void TotalRemoveAllActionExecute();
    void DeleteFactorActionExecute();
    // A click on a cell: the "DB" box of a row that may count as contribution changes in edit mode.
    void TotalGridCellClick(const QModelIndex& Index);

protected:
    void DoRefresh(TLapTimer& Timer) override;
    void NodeChanged() override;
    void ApplyEdits() override;
    void EditModeChanged() override;
    void UpdateEditActions() override;

private:
    QAction* NewTotalAction(const QString& Caption, const QKeySequence& Shortcut,
                            void (TNodeTotalViewForm::*Handler)());
    void BuildFactorList();
    void AfterEdit();
    // Removes the folder's detail of Row by the focused rate column.
    bool RemoveDetail(int Row, int Column);
    int CurrentRow() const;
    int CurrentColumn() const;

    TFactorTotalModel* FTotals;
    QTableView* FTotalGrid;
    QTreeWidget* FFactorGrid;
    QAction* FTotalAddAction;
    QAction* FTotalRemoveAction;
    QAction* FTotalRemoveAllAction;
    QAction* FDeleteFactorAction;
};
