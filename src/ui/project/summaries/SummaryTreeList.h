#pragma once

#include "Common/Summaries/SummaryViewController.h"
#include "ui/project/summaries/SummaryTreeModel.h"

#include <QObject>
#include <QPointer>

class QTreeView;

// The summary view controller over a page's tree list: the focused cell is the tree's current
// index, Enter and Delete reach KeyPressed, and a factor is edited in its registered edit form.
// Pages subclass it to recalculate and rebuild after a change.
class TSummaryTreeListController : public QObject, public TSummaryViewController
{
    Q_OBJECT

public:
    // Neither is owned; the model gets this controller to draw its cells.
    TSummaryTreeListController(QTreeView* TreeList, TSummaryTreeModel* Model);

    TSummaryCell GetFocusedCell() override;
    bool OpenFactorForm(TAbacusFactor* Factor) override;
    // The cell under a point of the tree's viewport can be edited.
    bool CanEditAt(const QPoint& Position);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TSummaryCell CellAt(const QModelIndex& Index) const;

    QPointer<QTreeView> FTreeList;
    const QObject* FWatched;
    QPointer<TSummaryTreeModel> FModel;
};
