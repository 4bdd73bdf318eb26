// The edit side of the exposer: edit, insert, post, cancel, delete, field writes and the
// remembered state.
#include "platform/binding/InstantExposer.h"

#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObject.h"
#include "platform/rtl/Exceptions.h"

#include <QDebug>
#include <QMetaMethod>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

// Emits StateChanged only on a real change, and stores the new state first, so a slot that asks
// for the state already gets the new one.
void TInstantExposer::SetState(TInstantDataSetState State)
{
    if (FState == State)
        return;
    FState = State;
    Q_EMIT StateChanged(State);
}

// Does nothing while an edit or insertion is open, so WriteField can call it before each write.
// Without a current object it appends a row instead, and the exposer then ends up in Insert, not
// Edit.
void TInstantExposer::Edit()
{
    if (IsEditing())
        return;
    CheckCanModify();
    if (!CurrentObject()) {
        Append();
        return;
    }
    Fire(BeforeEdit);
    // The snapshot is what Cancel goes back to. It is taken after BeforeEdit, so changes made by
    // that handler belong to the starting point and survive a cancel.
    FRowSnapshot.emplace(CurrentObject());
    SetState(TInstantDataSetState::Edit);
    Fire(AfterEdit);
}

void TInstantExposer::Insert()
{
    BeginInsertion(false);
}

void TInstantExposer::Append()
{
    BeginInsertion(true);
}

// An OnCreateObject handler takes full charge of creation, and returning no object is an error,
// not a request for the default. Without a handler the registered class of the exposer builds the
// object.
TInstantPtr<TInstantObject> TInstantExposer::CreateObject()
{
    if (OnCreateObject) {
        TInstantPtr<TInstantObject> Object = OnCreateObject(*this);
        if (!Object)
            throw EInstantError(u"No object for the new row"_s);
        return Object;
    }
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindByMetaObject(FObjectClass);
    // The class found must be exactly FObjectClass; a lookup that answers with a different class
    // is treated as not registered.
    if (!Class || Class->MetaObject() != FObjectClass)
        throw EInstantError(
            u"Class not registered: %1"_s.arg(QString::fromLatin1(FObjectClass->className())));
    return TInstantPtr<TInstantObject>(Class->CreateObject());
}

// Shows a new object as a row without putting it into FList; Post does that later, so cancelling
// leaves the list untouched.
void TInstantExposer::BeginInsertion(bool AtEnd)
{
    CheckCanModify();
    if (FMode == TInstantExposerMode::Object || !FList)
        throw EInstantError(u"Cannot insert into an object exposer"_s);
    // Posts a pending edit or insertion first, so there is at most one open row and FInsertRow can
    // describe it.
    CheckBrowseMode();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    // Created before the model announces any row, so an exception here leaves rows, cursor and
    // state as they were.
    TInstantPtr<TInstantObject> Object = CreateObject();
    // With 5 rows and the cursor on row 2, appending gives row 5 and inserting gives row 2, which
    // pushes the old row 2 down.
    const int Row = AtEnd ? RecordCount() : std::min(FRecNo, RecordCount());
    beginInsertRows({}, Row, Row);
    FRows.insert(FRows.begin() + Row, std::move(Object));
    endInsertRows();
    // Must be read before MoveCursor changes FRecNo; CancelInsertion returns the cursor to it.
    FRecNoBeforeInsert = FRecNo;
    FInsertRow = Row;
    MoveCursor(Row);
    SetState(TInstantDataSetState::Insert);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TInstantExposer::CheckBrowseMode()
{
    CheckActive();
    // During CancelInsertion the state is still Insert although FInsertRow is already -1, so
    // posting then would look for a row that is gone.
    if (IsEditing() && !FCancellingInsertion)
        Post();
}

// For an edit the values are already in the object, so posting just drops the snapshot. For an
// insertion this is where the object enters FList.
void TInstantExposer::Post()
{
    CheckActive();
    if (!IsEditing())
        throw EInstantError(u"Dataset not in edit or insert mode"_s);
    Fire(BeforePost);
    if (FState == TInstantDataSetState::Insert) {
        TInstantObject* Object = ObjectAt(FInsertRow);
        const bool Sorting = FSorted && OnCompare;
        // Unsorted, the object goes before the row that followed the new one; sorted, the
        // list takes it at its end and the rows are sorted again.
        TInstantObject* Following = Sorting ? nullptr : ObjectAt(FInsertRow + 1);
        // The position is looked up by object, not taken from the row number. With rows A, new, B
        // the object goes in at B's list index; with no following row, or one the list does not
        // hold, it goes to the end.
        const int ListIndex = Following ? FList->IndexOf(Following) : -1;
        FList->Insert(ListIndex >= 0 ? ListIndex : FList->Count(), Object);
        FInsertRow = -1;
        if (Sorting) {
            // The state leaves Insert before the rows are rebuilt. Refresh may place the object
            // elsewhere, so the cursor is put on it again before AfterPost fires.
            SetState(TInstantDataSetState::Browse);
            Refresh();
            GotoObject(Object);
            Fire(AfterPost);
            return;
        }
    }
    FRowSnapshot.reset();
    SetState(TInstantDataSetState::Browse);
    Fire(AfterPost);
}

void TInstantExposer::Cancel()
{
    if (!IsEditing())
        return;
    Fire(BeforeCancel);
    if (FState == TInstantDataSetState::Insert) {
        CancelInsertion();
    } else {
        // Moving from an optional leaves it engaged, so the member is reset explicitly and no
        // stale snapshot remains after the cancel.
        const std::optional<TInstantSnapshot> Snapshot = std::move(FRowSnapshot);
        FRowSnapshot.reset();
        if (Snapshot)
            Snapshot->Revert();
        RowChanged(FRecNo);
    }
    SetState(TInstantDataSetState::Browse);
    Fire(AfterCancel);
}

// Takes the unposted object out of FRows; FList never received it. The state stays Insert until
// Cancel sets Browse, which is why the flag guards CheckBrowseMode meanwhile.
void TInstantExposer::CancelInsertion()
{
    const int Row = FInsertRow;
    FInsertRow = -1;
    const QScopedValueRollback<bool> Cancelling(FCancellingInsertion, true);
    beginRemoveRows({}, Row, Row);
    FRows.erase(FRows.begin() + Row);
    endRemoveRows();
    // After an append from row 2 of 5, the cursor goes from row 5 back to row 2.
    MoveCursor(std::min(FRecNoBeforeInsert, RecordCount()));
}

void TInstantExposer::Delete()
{
    CheckActive();
    // An unposted row is not in FList, so deleting it amounts to cancelling the insertion, without
    // the delete events.
    if (FState == TInstantDataSetState::Insert) {
        Cancel();
        return;
    }
    CheckCanModify();
    // Holds a reference of its own, because removing the object from FList and FRows may release
    // the others while it is still needed.
    TInstantPtr<TInstantObject> Object(CurrentObject());
    if (!Object)
        throw EInstantError(u"Cannot perform this operation on an empty dataset"_s);
    if (FState == TInstantDataSetState::Edit)
        Cancel();
    if (FMode == TInstantExposerMode::Object || !FList)
        throw EInstantError(u"Cannot delete from an object exposer"_s);
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    // Looked up after the two events, since their handlers may have moved rows.
    const int Row = IndexOfObject(Object.get());
    const int ListIndex = FList->IndexOf(Object.get());
    if (ListIndex >= 0)
        FList->Delete(ListIndex);
    beginRemoveRows({}, Row, Row);
    FRows.erase(FRows.begin() + Row);
    endRemoveRows();
    // The cursor stays on the same number, now the next row. Deleting row 4 of 5 gives min(4, 3) =
    // 3, and deleting the last remaining row gives max(0, -1) = 0.
    MoveCursor(std::max(0, std::min(Row, RecordCount() - 1)));
    Fire(AfterDelete);
    Fire(AfterScroll);
}

void TInstantExposer::WriteField(TInstantField& Field, const QVariant& Value)
{
    CheckCanModify();
    if (Field.ReadOnly())
        throw EInstantError(u"Field '%1' cannot be modified"_s.arg(Field.FieldName()));
    // Must be decided before Edit changes the state. Only a write that opens the edit itself posts
    // it; one made inside a running edit leaves posting to whoever began it.
    const bool Posts = FAutoApply && !IsEditing();
    Edit();
    if (!Field.Path().Write(CurrentObject(), Value))
        throw EInstantError(u"Field '%1' cannot be modified"_s.arg(Field.FieldName()));
    RowChanged(FRecNo);
    if (AfterPostField)
        AfterPostField(*this, Field);
    // Asked again because the AfterPostField handler may already have posted or cancelled.
    if (Posts && IsEditing())
        Post();
}

// Replaces the earlier snapshots. With a subject, that object alone is remembered; otherwise one
// snapshot is taken for each object in the list.
void TInstantExposer::RememberState()
{
    FRemembered.clear();
    if (FSubject) {
        FRemembered.emplace_back(FSubject.get());
        return;
    }
    if (!FList)
        return;
    for (int I = 0; I < FList->Count(); ++I)
        FRemembered.emplace_back(FList->Items(I));
}

// Ends an open edit or insertion first, then puts the remembered objects back. The snapshots are
// kept, so it can be called again; it does not itself add objects to FList or remove them.
void TInstantExposer::Revert()
{
    if (Active())
        Cancel();
    for (const TInstantSnapshot& Snapshot : FRemembered)
        Snapshot.Revert();
    // Reverting a container's owner gives it copies of its parts: read the rows anew.
    Refresh();
}

// Without a handler, or when the handler leaves Handled false, the caller has to report the error.
bool TInstantExposer::HandleFieldError(const Exception& Error, TInstantField* Field)
{
    bool Handled = false;
    if (OnFieldError)
        OnFieldError(*this, Error, Field, Handled);
    return Handled;
}

bool TInstantExposer::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (!Index.isValid() || Index.column() >= FieldCount() ||
        (Role != Qt::EditRole && Role != Qt::CheckStateRole))
        return false;
    TInstantField& Field = Fields(Index.column());
    try {
        // Field writes go to the current record, so the cursor moves to the edited row first.
        SetRecNo(Index.row());
        if (Role == Qt::CheckStateRole)
            Field.SetValue(Value.toInt() == Qt::Checked);
        else if (Value.metaType().id() == QMetaType::QString)
            Field.SetAsString(Value.toString());
        else
            Field.SetValue(Value);
        return true;
    } catch (const EAbort&) {
        // An abort is a silent refusal: neither the error handler nor the signal hears of it.
        return false;
    } catch (const Exception& Error) {
        if (!HandleFieldError(Error, &Field)) {
            // With nobody connected to the signal the message goes to the log, so the error does
            // not vanish.
            if (isSignalConnected(QMetaMethod::fromSignal(&TInstantExposer::FieldErrorRaised)))
                Q_EMIT FieldErrorRaised(Error.Message());
            else
                qWarning().noquote() << Error.Message();
        }
        return false;
    }
}
