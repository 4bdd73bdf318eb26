#pragma once

#include "Common/Trenqo/Controls/TrenqoCustomGrid.h"

#include "platform/binding/InstantTreeModel.h"

#include <QColor>

#include <functional>

class TTrenqoDBGrid;

enum TTrenqoGridOption { goRepeatInsert = 1 };

// The data-aware grid of every list: a flat view of an exposer's rows. It adds to the common
// grid the colours of selected cells, repeated insertion, cell clicks that may stop the
// grid's own handling and a deletion of the selection that a window may replace.
class TTrenqoDBGrid : public TTrenqoCustomGrid
{
    Q_OBJECT

public:
    using TCellClickEvent = std::function<void(TTrenqoDBGrid& Sender, const QPoint& Point,
                                               const QModelIndex& Node, int Column, bool& Continue)>;
    using TNotifyEvent = std::function<void(TTrenqoDBGrid& Sender)>;

    explicit TTrenqoDBGrid(QWidget* Parent = nullptr);

    void SetDataSet(TInstantExposer* DataSet) override;
    bool UsesField(const QString& FieldName) const override;

    int OptionsSpecial() const { return FOptionsSpecial; }
    void SetOptionsSpecial(int Options) { FOptionsSpecial = Options; }
    // Background and text of selected cells that are not the focused cell.
    QColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(const QColor& Color);
    QColor SelectTextColor() const { return FSelectTextColor; }
    void SetSelectTextColor(const QColor& Color);

    // Clears the selection and focuses and selects the first row, when there is one.
    void SelectFirstNode();
    // OnDeleteSelection when assigned, otherwise DefaultDeleteSelection.
    void DeleteSelection();
    // Deletes the selected rows (the current row when none is selected) through the exposer.
    void DefaultDeleteSelection();

    // A window sets it to have a new row follow the current one once that is finished.
    bool RepeatInsertPending = false;
    TCellClickEvent OnCellClick;
    TNotifyEvent OnDeleteSelection;

protected:
    void InitCellDraw(TTrenqoCellDraw& Draw) const override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    // A row is being inserted, or a window asked for one to follow.
    bool Inserting() const;
    // Finishes the pending row and starts a new one: appended at the end, else inserted.
    void RepeatInsert();

    int FOptionsSpecial = 0;
    QColor FSelectColor;
    QColor FSelectTextColor;
};

// The data-aware tree list: the exposer's rows as a tree by key and parent fields.
class TTrenqoDBTreeList : public TTrenqoCustomGrid
{
    Q_OBJECT

public:
    // Before a cell is drawn; the handler may change both colours.
    using TBeforeDrawCellEvent = std::function<void(TTrenqoDBTreeList& Sender, const QModelIndex& Node,
                                                    int Column, QColor& CellColor, QColor& TextColor)>;

    explicit TTrenqoDBTreeList(QWidget* Parent = nullptr);

    void SetDataSet(TInstantExposer* DataSet) override;
    const QString& ParentFieldName() const { return FParentFieldName; }
    // Key and parent field are set before the data set.
    void SetParentFieldName(const QString& Name) { FParentFieldName = Name; }
    TInstantTreeModel& TreeModel() { return FTree; }
    bool UsesField(const QString& FieldName) const override;
    int RecordOf(const QModelIndex& Node) const override;
    QModelIndex NodeOfRecord(int Record, int Section = -1) const override;

    TBeforeDrawCellEvent BeforeDrawCell;

protected:
    virtual void DoBeforeDrawCell(const QModelIndex& Node, int Column, QColor& CellColor, QColor& TextColor);
    void InitCellDraw(TTrenqoCellDraw& Draw) const override;
    void keyPressEvent(QKeyEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    QString FParentFieldName;
    TInstantTreeModel FTree;
};

// Whether the grid's key field or one of its columns is bound to the field.
bool GridUsesField(const TTrenqoCustomGrid& Grid, const QString& FieldName);
// Clears the selection and focuses and selects the first row, when there is one.
void GridFocusFirstRow(TTrenqoDBGrid& Grid);
