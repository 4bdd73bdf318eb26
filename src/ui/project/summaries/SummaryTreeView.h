#pragma once

#include "ui/project/summaries/SummaryTreeList.h"
#include "ui/project/summaries/SummaryTreeModel.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QTreeView;
class TSummaryTreeViewForm;
class TTrenqoFooterView;

// The summary tree with captions, and discounts typed in place.
class TSummaryTreeEditModel : public TSummaryTreeModel
{
    Q_OBJECT

public:
    TSummaryTreeEditModel(std::vector<TSummaryColumn> Columns, QStringList Captions,
                          QObject* Parent = nullptr);

    // Whether an index may be typed in; the view decides.
    std::function<bool(const QModelIndex& Index)> CanEdit;
    // After a typed value reached its entry.
    std::function<void()> OnEdited;

    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    QStringList FCaptions;
};

// The tree list's controller in a tree view: a change marks the view modified, and the
// rebuild is the view's host's.
class TSummaryTreeViewController : public TSummaryTreeListController
{
    Q_OBJECT

public:
    TSummaryTreeViewController(TSummaryTreeViewForm& View, QTreeView* TreeList, TSummaryTreeModel* Model);

    void Changed() override;
    void RefreshTree() override;

private:
    TSummaryTreeViewForm& FView;
};

// The grouped rows of a summary (suppliers with their discount groups, or labour providers)
// above the grid of a grouped summary view, with footers under the price columns that sum the
// top rows.
class TSummaryTreeViewForm : public QWidget
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TSummaryTreeViewForm& Sender)>;

    explicit TSummaryTreeViewForm(QWidget* Parent = nullptr);
    ~TSummaryTreeViewForm() override;

    int Depth() const { return FDepth; }
    void SetDepth(int Value);
    TSummary* Summary() const { return FSummary; }
    void SetSummary(TSummary* Value);
    // Nested; the outermost end puts the focused row and the top row back.
    void BeginUpdate();
    void EndUpdate();
    void SetEditing(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    TSummaryEntry* FocusedEntry() const;
    // The footer of a column: over the top rows only, so that no group counts twice.
    QString FooterText(const QString& FieldName) const;
    void UpdateActions();

    TTrenqoFooterView* TreeView() const { return FTreeView; }
    TSummaryTreeEditModel& Model() const { return *FModel; }
    TSummaryTreeViewController& Controller() const { return *FController; }
    QAction* EditFactorAction() const { return FEditFactorAction; }
    QAction* RemoveFactorAction() const { return FRemoveFactorAction; }
    // Shown only in debug mode: the object inspector over the focused entry.
    QAction* DebugInspectAction() const { return FDebugInspectAction; }

    TNotifyEvent OnFocusedNodeChanged;
    TNotifyEvent OnModified;
    TNotifyEvent OnUpdateView;

protected:
    // Hides the columns a variant does not show.
    void HideColumns(const QStringList& FieldNames);

private:
    void Rebuild();
    void Restore(int Record, int TopRow);
    int CurrentRecord() const;
    void Edited();

    int FDepth = 2;
    TSummary* FSummary = nullptr;
    bool FModified = false;
    int FUpdateCount = 0;
    int FSavedRecord = -1;
    int FSavedTopRow = 0;
    TTrenqoFooterView* FTreeView;
    TSummaryTreeEditModel* FModel;
    TSummaryTreeViewController* FController;
    QAction* FEditFactorAction;
    QAction* FRemoveFactorAction;
    QAction* FDebugInspectAction;
};

// The tree of labour providers: no discount, factors or taxes.
class TLabourSummaryTreeViewForm : public TSummaryTreeViewForm
{
    Q_OBJECT

public:
    explicit TLabourSummaryTreeViewForm(QWidget* Parent = nullptr);
};
