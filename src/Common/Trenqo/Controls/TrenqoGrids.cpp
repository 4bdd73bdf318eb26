/*
 * Builds two data-aware views on the common grid: a flat list whose model is the exposer itself,
 * and a tree whose model is an InstantTreeModel placed over the exposer. Both run the common
 * grid's code first when a data set is assigned or a cell's colours are set up, and add their own
 * part afterwards. Repeated insertion in the flat grid compares the state before the common
 * handling of a key or a closing editor with the state after it. Code supplied by windows mostly
 * runs through RunGuarded, so a failure there does not unwind into Qt's event handling.
 */
#include "Common/Trenqo/Controls/TrenqoGrids.h"

#include "Common/Trenqo/Controls/RunGuarded.h"

#include <QKeyEvent>
#include <QMouseEvent>

TTrenqoDBGrid::TTrenqoDBGrid(QWidget* Parent)
    : TTrenqoCustomGrid(Parent)
    , FSelectColor(palette().color(QPalette::Highlight))
    , FSelectTextColor(palette().color(QPalette::HighlightedText))
{
    // The view underneath is a tree view; without branches and expanding it looks like a plain
    // list.
    setRootIsDecorated(false);
    setItemsExpandable(false);
}

void TTrenqoDBGrid::SetDataSet(TInstantExposer* DataSet)
{
    TTrenqoCustomGrid::SetDataSet(DataSet);
    setModel(DataSet);
    // The header gets its sections from the model, so the columns can be applied only once the
    // model is set.
    ApplyColumns();
}

bool TTrenqoDBGrid::UsesField(const QString& FieldName) const
{
    // The key field counts as used even when no column shows it.
    return TTrenqoCustomGrid::UsesField(FieldName) ||
           (!KeyFieldName().isEmpty() && InstantSameFieldName(KeyFieldName(), FieldName));
}

void TTrenqoDBGrid::SetSelectColor(const QColor& Color)
{
    if (FSelectColor == Color)
        return;
    FSelectColor = Color;
    viewport()->update();
}

void TTrenqoDBGrid::SetSelectTextColor(const QColor& Color)
{
    if (FSelectTextColor == Color)
        return;
    FSelectTextColor = Color;
    viewport()->update();
}

void TTrenqoDBGrid::InitCellDraw(TTrenqoCellDraw& Draw) const
{
    TTrenqoCustomGrid::InitCellDraw(Draw);
    // The focused cell keeps the colours the common grid gave it, so it stands out within a
    // selected row.
    if (Draw.Selected && !Draw.Focused) {
        Draw.Background = FSelectColor;
        Draw.TextColor = FSelectTextColor;
    }
}

void TTrenqoDBGrid::SelectFirstNode()
{
    if (!model() || model()->rowCount() == 0)
        return;
    clearSelection();
    // Focus stays in the column it was in; with no current cell, -1 leaves the choice of column to
    // NodeOfRecord.
    const QModelIndex First = NodeOfRecord(0, currentIndex().isValid() ? currentIndex().column() : -1);
    selectionModel()->setCurrentIndex(First,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TTrenqoDBGrid::DeleteSelection()
{
    if (OnDeleteSelection)
        OnDeleteSelection(*this);
    else
        DefaultDeleteSelection();
}

void TTrenqoDBGrid::DefaultDeleteSelection()
{
    TInstantExposer* Exposer = DataSet();
    if (!Exposer || !Exposer->Active())
        return;
    QList<TInstantObject*> Objects = SelectedObjects();
    if (Objects.isEmpty() && Exposer->CurrentObject())
        Objects << Exposer->CurrentObject();
    // The whole list is gathered before the first deletion, because deleting changes both the
    // selection and the current row.
    std::vector<TInstantPtr<TInstantObject>> Held(Objects.begin(), Objects.end());
    Exposer->DisableControls();
    try {
        for (const TInstantPtr<TInstantObject>& Object : Held) {
            // Rows are found by object because numbers shift: with records 2 and 3 selected,
            // deleting 2 turns 3 into 2. An object that is no longer found is skipped.
            if (Exposer->GotoObject(Object.get()))
                Exposer->Delete();
        }
    } catch (...) {
        // Every DisableControls needs its EnableControls, also when a deletion fails halfway; the
        // failure is then passed on.
        Exposer->EnableControls();
        throw;
    }
    Exposer->EnableControls();
}

bool TTrenqoDBGrid::Inserting() const
{
    const TInstantExposer* Exposer = DataSet();
    return RepeatInsertPending || (Exposer && Exposer->State() == TInstantDataSetState::Insert);
}

void TTrenqoDBGrid::RepeatInsert()
{
    TInstantExposer* Exposer = DataSet();
    RunGuarded([&] {
        Exposer->CheckBrowseMode();
        // RecNo counts from 0: among 5 records, record 4 leads to Append and record 2 to Insert.
        // An empty exposer appends as well.
        if (Exposer->RecNo() >= Exposer->RecordCount() - 1)
            Exposer->Append();
        else
            Exposer->Insert();
        // Reached only when the new row was started, so after a failure the request stays pending.
        RepeatInsertPending = false;
    });
}

void TTrenqoDBGrid::keyPressEvent(QKeyEvent* Event)
{
    // Asked before the common handling, which may finish the row and so end the insert state.
    const bool WasInserting = Inserting();
    TTrenqoCustomGrid::keyPressEvent(Event);
    // Enter on the numeric keypad carries KeypadModifier and must still count as a plain key.
    const bool Plain = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int Key = Event->key();
    const bool Moves = Key == Qt::Key_Tab || Key == Qt::Key_Return || Key == Qt::Key_Enter;
    TInstantExposer* Exposer = DataSet();
    if (!Plain || !Exposer || !Exposer->Active() || !Moves)
        return;
    if ((FOptionsSpecial & goRepeatInsert) && !IsEditorOpen() && WasInserting)
        RepeatInsert();
}

void TTrenqoDBGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint)
{
    const bool WasInserting = Inserting();
    const QModelIndex From = currentIndex();
    TTrenqoCustomGrid::closeEditor(Editor, Hint);
    // Tab from the last cell of a new row finishes it, and the next one starts at its first cell.
    TInstantExposer* Exposer = DataSet();
    // An unchanged current cell with no next cell means Tab had nowhere to go. This can be judged
    // only after the common handling has had its chance to move.
    if (Hint != QAbstractItemDelegate::EditNextItem || !(FOptionsSpecial & goRepeatInsert) || !WasInserting ||
        !Exposer || !Exposer->Active() || currentIndex() != From || NextCell(From).isValid())
        return;
    RepeatInsert();
    // RepeatInsert does not pass failures on, so the state tells whether there is a new row to
    // move to.
    if (Exposer->State() == TInstantDataSetState::Insert)
        setCurrentIndex(NodeOfRecord(Exposer->RecNo()));
}

void TTrenqoDBGrid::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        const QModelIndex Node = indexAt(Event->position().toPoint());
        bool Continue = true;
        if (Node.isValid() && Node.column() >= 0 && OnCellClick)
            RunGuarded(
                [&] { OnCellClick(*this, Event->position().toPoint(), Node, Node.column(), Continue); });
        // The common grid never sees a press the handler stopped, so that press neither selects
        // nor focuses the cell.
        if (!Continue)
            return;
    }
    TTrenqoCustomGrid::mousePressEvent(Event);
}

TTrenqoDBTreeList::TTrenqoDBTreeList(QWidget* Parent)
    : TTrenqoCustomGrid(Parent)
{
}

void TTrenqoDBTreeList::SetDataSet(TInstantExposer* DataSet)
{
    TTrenqoCustomGrid::SetDataSet(DataSet);
    // The tree model gets both names before the exposer, so it has them when it takes the rows. A
    // name set later reaches it only at the next SetDataSet.
    FTree.SetKeyFieldName(KeyFieldName());
    FTree.SetParentFieldName(FParentFieldName);
    FTree.SetExposer(DataSet);
    setModel(DataSet ? &FTree : nullptr);
    // A reset rebuilds the header's sections, so the columns have to be applied again.
    if (DataSet)
        connect(&FTree, &QAbstractItemModel::modelReset, this, &TTrenqoCustomGrid::ApplyColumns);
    ApplyColumns();
}

bool TTrenqoDBTreeList::UsesField(const QString& FieldName) const
{
    return TTrenqoCustomGrid::UsesField(FieldName) ||
           (!KeyFieldName().isEmpty() && InstantSameFieldName(KeyFieldName(), FieldName)) ||
           (!FParentFieldName.isEmpty() && InstantSameFieldName(FParentFieldName, FieldName));
}

int TTrenqoDBTreeList::RecordOf(const QModelIndex& Node) const
{
    return FTree.SourceRow(Node);
}

QModelIndex TTrenqoDBTreeList::NodeOfRecord(int Record, int Section) const
{
    // A negative section stands for the first shown one, or for section 0 when FirstShownSection
    // gives a negative number.
    return FTree.IndexOfSourceRow(Record, Section < 0 ? std::max(0, FirstShownSection()) : Section);
}

void TTrenqoDBTreeList::DoBeforeDrawCell(const QModelIndex& Node, int Column, QColor& CellColor,
                                         QColor& TextColor)
{
    if (BeforeDrawCell)
        BeforeDrawCell(*this, Node, Column, CellColor, TextColor);
}

void TTrenqoDBTreeList::InitCellDraw(TTrenqoCellDraw& Draw) const
{
    TTrenqoCustomGrid::InitCellDraw(Draw);
    // Comes after the common colours, so the handler sees them and has the last word. The cast is
    // needed because the event takes a Sender that is not const.
    const_cast<TTrenqoDBTreeList*>(this)->DoBeforeDrawCell(Draw.Node, Draw.Node.column(), Draw.Background,
                                                           Draw.TextColor);
}

void TTrenqoDBTreeList::keyPressEvent(QKeyEvent* Event)
{
    const bool OnlyControl = (Event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (OnlyControl && (Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Right)) {
        // In Qt's tree views the children hang on column 0, so expanding must address that column
        // whichever cell is current.
        const QModelIndex Node = currentIndex().siblingAtColumn(0);
        if (Node.isValid())
            setExpanded(Node, Event->key() == Qt::Key_Right);
        return;
    }
    TTrenqoCustomGrid::keyPressEvent(Event);
}

void TTrenqoDBTreeList::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    TTrenqoCustomGrid::currentChanged(Current, Previous);
    // Moving to another cell posts a pending edit, also when the new cell lies in the same row.
    if (DataSet() && DataSet()->IsEditing())
        RunGuarded([&] { DataSet()->Post(); });
}

bool GridUsesField(const TTrenqoCustomGrid& Grid, const QString& FieldName)
{
    return Grid.UsesField(FieldName);
}

void GridFocusFirstRow(TTrenqoDBGrid& Grid)
{
    Grid.SelectFirstNode();
}
