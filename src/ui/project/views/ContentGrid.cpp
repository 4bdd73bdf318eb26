#include "ui/project/views/ContentGrid.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "platform/binding/InstantExposer.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace {
bool IsPlain(const QKeyEvent& Event)
{
    return (Event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void Raise(const TContentGrid::TNotifyEvent& Event)
{
    if (Event)
        RunGuarded(Event);
}
} // namespace

TContentGrid::TContentGrid(QWidget* Parent)
    : TTrenqoDBGrid(Parent)
{
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
}

QWidget* TContentGrid::Editor() const
{
    // The delegate's editor is the view's focused child while it is open.
    return IsEditorOpen() ? focusWidget() : nullptr;
}

void TContentGrid::keyPressEvent(QKeyEvent* Event)
{
    const int Key = Event->key();
    const bool Enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (Enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        Raise(OnTakePreviousNumber);
        return;
    }
    if (Key == Qt::Key_Escape && !IsEditorOpen()) {
        // Escape cancels the row and goes no further: the page is no dialog to close.
        TTrenqoDBGrid::keyPressEvent(Event);
        Event->accept();
        return;
    }
    if (IsPlain(*Event) && !IsEditorOpen()) {
        const bool Editable = CanEditCell(currentIndex());
        if (Key == Qt::Key_Tab || (Enter && !Editable)) {
            Raise(OnMoveOn);
            return;
        }
        // Down from the last row, or Enter or Down in an empty grid, starts a new row.
        const int Rows = model() ? model()->rowCount() : 0;
        const bool Empty = Rows == 0 || !currentIndex().isValid();
        const bool OnLastRow = currentIndex().isValid() && currentIndex().row() == Rows - 1;
        if ((Key == Qt::Key_Down && (Empty || OnLastRow)) || (Enter && Empty)) {
            Raise(OnAppend);
            return;
        }
    }
    TTrenqoDBGrid::keyPressEvent(Event);
}

bool TContentGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    const bool Opened = TTrenqoDBGrid::edit(Index, Trigger, Event);
    if (Opened && IsEditorOpen()) {
        FEditorOpened = true;
        Raise(OnEditorChanged);
    }
    return Opened;
}

void TContentGrid::keyReleaseEvent(QKeyEvent* Event)
{
    const int Key = Event->key();
    // The Enter that closed the editor, not the one that opened it.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && IsPlain(*Event) && !Event->isAutoRepeat() &&
        !IsEditorOpen() && std::exchange(FEditorOpened, false)) {
        const int Rows = model() ? model()->rowCount() : 0;
        if (currentIndex().isValid() && currentIndex().row() == Rows - 1)
            Raise(OnLastRowEntered);
    }
    TTrenqoDBGrid::keyReleaseEvent(Event);
}

void TContentGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    TTrenqoDBGrid::currentChanged(Current, Previous);
    if (!FImmediateEditor || !Current.isValid() || IsEditorOpen() || !CanEditCell(Current))
        return;
    // Once the cursor has followed the focus.
    QTimer::singleShot(0, this, [this, Cell = QPersistentModelIndex(Current)] {
        if (Cell == currentIndex() && !IsEditorOpen() && CanEditCell(Cell))
            edit(Cell);
    });
}

void TContentGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint)
{
    // Enter and Tab both end the edit and move on, the page knows where to; Escape reverts, and
    // leaving the editor otherwise only ends it.
    const bool Revert = Hint == QAbstractItemDelegate::RevertModelCache;
    // After a dialog that the posted text opened, the window is not active again yet: the
    // editor is still its focus, though it has none, and the grid takes it over.
    const bool HadFocus = Editor && Editor->window()->focusWidget() == Editor;
    TTrenqoDBGrid::closeEditor(Editor, Revert ? Hint : QAbstractItemDelegate::NoHint);
    if (HadFocus && !hasFocus())
        setFocus();
    Raise(OnEditorChanged);
    if (std::exchange(FCommitRefused, false)) {
        ReopenEditor(currentIndex().column(), FCommittedText);
        return;
    }
    if (Hint == QAbstractItemDelegate::EditNextItem || Hint == QAbstractItemDelegate::SubmitModelCache)
        Raise(OnMoveOn);
}

void TContentGrid::commitData(QWidget* Editor)
{
    auto* Line = qobject_cast<QLineEdit*>(Editor);
    if (Line)
        FCommittedText = Line->text();
    // A field that cannot take the text says so (the user has been told by then).
    bool Refused = false;
    QMetaObject::Connection Watch;
    if (auto* DataSet = qobject_cast<TInstantExposer*>(model()))
        Watch = connect(DataSet, &TInstantExposer::FieldErrorRaised, this, [&Refused] { Refused = true; });
    TTrenqoDBGrid::commitData(Editor);
    disconnect(Watch);
    FCommitRefused = Refused && Line;
}

void TContentGrid::DiscardEditor()
{
    if (QWidget* Open = Editor())
        closeEditor(Open, QAbstractItemDelegate::RevertModelCache);
}

void TContentGrid::ReopenEditor(int Section, const QString& Text)
{
    QTimer::singleShot(0, this, [this, Section, Text] {
        const QModelIndex Cell = currentIndex().siblingAtColumn(Section);
        if (!Cell.isValid() || IsEditorOpen())
            return;
        setCurrentIndex(Cell);
        setFocus();
        edit(Cell);
        if (auto* Line = qobject_cast<QLineEdit*>(Editor())) {
            Line->setText(Text);
            Line->setFocus();
        }
    });
}

void TContentGrid::mousePressEvent(QMouseEvent* Event)
{
    const QModelIndex Index = indexAt(Event->position().toPoint());
    bool Taken = false;
    if (Event->button() == Qt::LeftButton && Index.isValid() && OnCellClick)
        RunGuarded([&] { Taken = OnCellClick(Index, Event->position().toPoint()); });
    if (Taken) {
        viewport()->update();
        Event->accept();
        return;
    }
    TTrenqoDBGrid::mousePressEvent(Event);
}

void TContentGrid::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && OnDoubleClick) {
        Raise(OnDoubleClick);
        return;
    }
    TTrenqoDBGrid::mouseDoubleClickEvent(Event);
}
