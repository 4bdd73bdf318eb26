#pragma once

#include "Common/Trenqo/Controls/TrenqoGrids.h"

#include <functional>

// The content page's grid: Enter or Tab in an open editor posts the cell and moves on as the
// page decides, Ctrl+Enter and Down on the last row are the page's, and a double click
// chooses the row instead of editing it.
class TContentGrid : public TTrenqoDBGrid
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void()>;

    explicit TContentGrid(QWidget* Parent = nullptr);

    // The next cell with a Tab stop, on this row or the following ones; invalid when none.
    QModelIndex NextStop(const QModelIndex& From) const { return NextCell(From); }
    // The open in-place editor, none when no cell is edited.
    QWidget* Editor() const;
    // What the last editor held when its text went to the row.
    const QString& CommittedText() const { return FCommittedText; }
    // Once the editor that is closing has gone, the editor of the current row's cell in
    // Section opens again with Text, the keyboard's focus in it.
    void ReopenEditor(int Section, const QString& Text);
    // Closes the open editor without giving its text to the row.
    void DiscardEditor();

    // A cell that gets the focus opens its editor at once.
    bool ImmediateEditor() const { return FImmediateEditor; }
    void SetImmediateEditor(bool Value) { FImmediateEditor = Value; }
    // Moving on from the last cell goes to the next row, never to a new row.
    bool VerticalWrapThrough() const { return FVerticalWrapThrough; }
    void SetVerticalWrapThrough(bool Value) { FVerticalWrapThrough = Value; }

    using TTrenqoDBGrid::edit;

    TNotifyEvent OnMoveOn;
    // After an in-place editor opened or closed.
    TNotifyEvent OnEditorChanged;
    TNotifyEvent OnTakePreviousNumber;
    TNotifyEvent OnAppend;
    TNotifyEvent OnDoubleClick;
    // Enter let go on the last row after an editor had been open.
    TNotifyEvent OnLastRowEntered;
    // A left click on a cell; true when the page took it.
    std::function<bool(const QModelIndex& Index, const QPoint& Position)> OnCellClick;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;
    void commitData(QWidget* Editor) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    bool FImmediateEditor = false;
    bool FVerticalWrapThrough = false;
    bool FEditorOpened = false;
    // The row refused the text last committed: the cell stays in edit rather than moving on.
    bool FCommitRefused = false;
    QString FCommittedText;
};
