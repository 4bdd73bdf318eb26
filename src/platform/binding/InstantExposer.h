#pragma once

#include "platform/binding/InstantField.h"
#include "platform/binding/InstantObjectList.h"
#include "platform/binding/InstantSnapshot.h"

#include "platform/persistence/InstantObject.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Exception;
class TInstantObject;

enum class TInstantDataSetState { Inactive, Browse, Edit, Insert };
// Object mode shows the subject itself as the only row; content mode shows the objects of one
// of its containers, or a list given to the exposer.
enum class TInstantExposerMode { Object, Content };

// Objects bound to grids and edit forms as a data set: rows of persistent objects, columns of
// fields over property paths of the object class, a cursor with a position past the last row
// (the end), and an edit state in which field writes go straight to the current object while
// a copy taken at Edit lets Cancel restore it. The events are called in the order the data-set
// model has them; an EAbort raised by a Before event stops the operation silently (it
// propagates to the caller, whose guard ignores it).
//
// Rows are read from the list when the exposer opens and on Refresh; changes made behind the
// exposer's back show after a Refresh. While controls are disabled, cell and cursor updates are
// held back and sent once when they are enabled again. Row numbers count from 0.
class TInstantExposer : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The field's raw value (a variant of the property type), beside the texts of the
    // display and edit roles.
    static constexpr int ValueRole = Qt::UserRole + 1;

    using TEvent = std::function<void(TInstantExposer& Sender)>;
    using TFieldEvent = std::function<void(TInstantExposer& Sender, TInstantField& Field)>;
    using TFieldErrorEvent = std::function<void(TInstantExposer& Sender, const Exception& Error,
                                                TInstantField* Field, bool& Handled)>;
    // A new object for a new row (none makes one of the object class).
    using TCreateObjectEvent = std::function<TInstantPtr<TInstantObject>(TInstantExposer& Sender)>;
    // Below, equal to or above 0 as Left sorts before, with or after Right.
    using TCompareEvent = std::function<int(TInstantObject* Left, TInstantObject* Right)>;
    using TIncludeFieldEvent = std::function<bool(const QString& FieldName)>;

    // Field paths into gadget values (Price.Article.Net) are made as fields of their own.
    enum TFieldOption { foObjects = 1, foThorough = 2 };

    explicit TInstantExposer(QObject* Parent = nullptr);
    ~TInstantExposer() override;

    // The class whose published properties become the fields and whose objects new rows are.
    const QMetaObject* ObjectClass() const { return FObjectClass; }
    void SetObjectClass(const QMetaObject* Class);
    TInstantExposerMode Mode() const { return FMode; }
    void SetMode(TInstantExposerMode Mode);
    const QString& ContainerName() const { return FContainerName; }
    void SetContainerName(const QString& Name);
    int FieldOptions() const { return FFieldOptions; }
    void SetFieldOptions(int Options) { FFieldOptions = Options; }
    // The subject: the row of object mode, the owner of the container of content mode. An
    // active exposer reopens on the new subject. Held with one reference.
    TInstantObject* Subject() const { return FSubject.get(); }
    void SetSubject(TInstantObject* Subject);
    // Content mode over a list the caller keeps (not owned; nothing detaches it).
    void SetObjects(IInstantObjectList* List);
    IInstantObjectList* Objects() const { return FList; }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // A field write outside an edit is posted at once.
    bool AutoApply() const { return FAutoApply; }
    void SetAutoApply(bool Value) { FAutoApply = Value; }
    // Rows in the order of OnCompare rather than the list's.
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);

    // Opening builds the fields (asking OnIncludeField about each candidate) and the rows.
    // Closing drops a pending edit.
    void Open();
    void Close();
    bool Active() const { return FState != TInstantDataSetState::Inactive; }
    TInstantDataSetState State() const { return FState; }
    bool IsEditing() const
    {
        return FState == TInstantDataSetState::Edit || FState == TInstantDataSetState::Insert;
    }

    int RecordCount() const { return int(FRows.size()); }
    // 0 to RecordCount; RecordCount is the end, where no object is current.
    int RecNo() const { return FRecNo; }
    // Posts a pending edit before the cursor moves; clamps to 0 .. RecordCount.
    void SetRecNo(int RecNo);
    void First() { SetRecNo(0); }
    void Last() { SetRecNo(RecordCount() - 1); }
    // From the last row Next goes to the end.
    void Next() { SetRecNo(FRecNo + 1); }
    void Prior() { SetRecNo(FRecNo - 1); }
    bool Eof() const { return FRecNo >= RecordCount(); }
    bool Bof() const { return FRecNo == 0; }
    // The object under the cursor (the row being drawn while one is shown); none at the end.
    TInstantObject* CurrentObject() const;
    TInstantObject* ObjectAt(int Row) const;
    TInstantObject* ObjectOf(const QModelIndex& Index) const { return ObjectAt(Index.row()); }
    // -1 when the object is not among the rows.
    int IndexOfObject(const TInstantObject* Object) const;
    // Moves the cursor onto Object; false (and no move) when it is not among the rows.
    bool GotoObject(const TInstantObject* Object);
    // Rows that a drawing routine reads without moving the cursor or raising events.
    void SetDisplayRecord(int Row) { FDisplayRecord = Row; }
    void ClearDisplayRecord() { FDisplayRecord = -1; }

    // Edit on no current object inserts at the end, as a data set does.
    void Edit();
    // A new row before the current one (at the end when at the end).
    void Insert();
    void Append();
    void Post();
    // Posts when editing; nothing otherwise.
    void CheckBrowseMode();
    void Cancel();
    void Delete();
    // Rereads the rows, keeping the cursor on its object when it is still there.
    void Refresh();
    // Tells the views that the current row's values changed.
    void RefreshCurrentObject();

    // The nested switch that holds back cell and cursor updates.
    void DisableControls() { ++FControlsDisabled; }
    void EnableControls();
    bool ControlsDisabled() const { return FControlsDisabled > 0; }

    // The state to return to: the subject's (or, without a subject, every listed object's).
    void RememberState();
    bool HasRememberedState() const { return !FRemembered.empty(); }
    // Drops a pending edit and returns every remembered object to its remembered state.
    void Revert();
    // Posts a pending edit, so that the subject holds every change.
    void ApplyChanges() { CheckBrowseMode(); }

    int FieldCount() const { return int(FFields.size()); }
    TInstantField& Fields(int Index) const { return *FFields[std::size_t(Index)]; }
    // Names compare without regard to the case of A to Z. Nothing for a missing field.
    TInstantField* FindField(const QString& FieldName) const;
    // Raises EInstantError for a missing field.
    TInstantField& FieldByName(const QString& FieldName) const;

    TEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, BeforePost, AfterPost, BeforeCancel,
        AfterCancel, BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TFieldEvent AfterPostField;
    // Called for every field as it is made, before the first row shows.
    TFieldEvent OnInitField;
    TFieldErrorEvent OnFieldError;
    TCreateObjectEvent OnCreateObject;
    TCompareEvent OnCompare;
    TIncludeFieldEvent OnIncludeField;

    // Writes Value into Field of the current object; called by the fields.
    void WriteField(TInstantField& Field, const QVariant& Value);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& Index, QModelRoleDataSpan RoleDataSpan) const override;
    // Edits from a view: the cursor moves to the row and the field takes the text. Errors go to
    // OnFieldError and, when it does not handle them, to FieldErrorRaised; an EAbort is silent.
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    // Orders the rows by a field's values (a grid's header click).
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // The cursor moved (also to the end), or the controls were enabled again.
    void CursorMoved(int RecNo);
    void StateChanged(TInstantDataSetState State);
    void FieldErrorRaised(const QString& Message);

private:
    void CheckActive() const;
    void CheckCanModify() const;
    void BuildFields();
    void AddCandidates(const QMetaObject* Class, const QString& Prefix, int Depth);
    std::vector<TInstantPtr<TInstantObject>> ReadRows() const;
    void SortRows(std::vector<TInstantPtr<TInstantObject>>& Rows) const;
    void BeginInsertion(bool AtEnd);
    TInstantPtr<TInstantObject> CreateObject();
    void CancelInsertion();
    void SetState(TInstantDataSetState State);
    void MoveCursor(int RecNo);
    void RowChanged(int Row);
    void Fire(const TEvent& Event)
    {
        if (Event)
            Event(*this);
    }
    bool HandleFieldError(const Exception& Error, TInstantField* Field);

    const QMetaObject* FObjectClass;
    TInstantExposerMode FMode = TInstantExposerMode::Object;
    QString FContainerName;
    int FFieldOptions = foObjects | foThorough;
    TInstantPtr<TInstantObject> FSubject;
    IInstantObjectList* FList = nullptr;
    std::unique_ptr<IInstantObjectList> FOwnedList;
    bool FReadOnly = false;
    bool FAutoApply = false;
    bool FSorted = false;

    TInstantDataSetState FState = TInstantDataSetState::Inactive;
    std::vector<std::unique_ptr<TInstantField>> FFields;
    std::vector<TInstantPtr<TInstantObject>> FRows;
    int FRecNo = 0;
    int FDisplayRecord = -1;
    // The new row while inserting, and where the cursor stood before it.
    int FInsertRow = -1;
    int FRecNoBeforeInsert = 0;
    // While a cancelled new row is taken out: the views that follow the cursor then must not
    // post it.
    bool FCancellingInsertion = false;
    std::optional<TInstantSnapshot> FRowSnapshot;
    std::vector<TInstantSnapshot> FRemembered;
    int FControlsDisabled = 0;
    bool FHeldUpdates = false;
};
