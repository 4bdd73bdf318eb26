#pragma once

#include "Common/Summaries/SummaryTreeNode.h"
#include "Common/Summaries/SummaryViewController.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class TSummary;

// A summary as a tree for a tree list: a row per entry with its sub-entries below it, and a
// column per summary column that shows the row's value of the column's field, formatted,
// coloured and marked as the controller says: the severity image as the decoration of the
// "DisplayText" cell, a flagged level in LevelMarkRole.
class TSummaryTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Whether a cell carries the mark of a flagged level (bool).
    static constexpr int LevelMarkRole = Qt::UserRole + 1;

    explicit TSummaryTreeModel(std::vector<TSummaryColumn> Columns, QObject* Parent = nullptr);
    ~TSummaryTreeModel() override;

    // The rows of Summary down to Depth (1: top entries only); none without a summary.
    void SetSummary(TSummary* Summary, int Depth);
    // Draws the cells; not owned.
    void SetController(TSummaryViewController* Controller) { FController = Controller; }
    const TSummaryColumn& Column(int Index) const { return FColumns.at(Index); }
    TSummaryCell CellAt(const QModelIndex& Index) const;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    struct TRow
    {
        std::unique_ptr<TSummaryTreeNode> Node;
        TRow* Parent = nullptr;
        int Index = 0;
        std::vector<TRow*> Children;
    };

    const std::vector<TRow*>& ChildrenOf(const QModelIndex& Parent) const;
    TRow* RowOf(const QModelIndex& Index) const { return static_cast<TRow*>(Index.internalPointer()); }
    QVariant Value(const TRow& Row, const TSummaryColumn& Column) const;

    std::vector<TSummaryColumn> FColumns;
    std::vector<std::unique_ptr<TRow>> FRows;
    std::vector<TRow*> FTop;
    TSummaryViewController* FController = nullptr;
};
