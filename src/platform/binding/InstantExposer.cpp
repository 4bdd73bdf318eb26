/*
 * Presents persistent objects to Qt views as a table with a cursor. Open builds the columns from
 * the object class's properties and then its computed fields, and copies the objects of the
 * subject or list into FRows; drawing, cursor moves and sorting work on that copy until Refresh
 * reads the source again. SetSubject and SetObjects close and reopen an active exposer, while
 * Refresh, sort and SetRecNo call CheckBrowseMode first so that a pending edit is posted before
 * rows or cursor move. MoveCursor and RowChanged signal the views, or merely note the change while
 * controls are disabled.
 */
#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantComputedField.h"

#include "platform/persistence/InstantObject.h"

#include <QMetaProperty>
#include <QPartialOrdering>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gadget values nest three deep at most (a price's part's level).
constexpr int MaxFieldDepth = 3;

} // namespace

TInstantExposer::TInstantExposer(QObject* Parent)
    : QAbstractTableModel(Parent)
    , FObjectClass(&TInstantObject::staticMetaObject)
{
}

TInstantExposer::~TInstantExposer() = default;

// Null falls back to the base class, so FObjectClass is never null here. The columns of an open
// exposer stay as they are until it is opened again.
void TInstantExposer::SetObjectClass(const QMetaObject* Class)
{
    FObjectClass = Class ? Class : &TInstantObject::staticMetaObject;
}

// Does not rebuild the list: content mode gets its container list in SetSubject, so the mode has
// to be set before the subject.
void TInstantExposer::SetMode(TInstantExposerMode Mode)
{
    FMode = Mode;
}

// SetSubject reads the name when it creates the container list; a name set later leaves the
// existing list alone.
void TInstantExposer::SetContainerName(const QString& Name)
{
    FContainerName = Name;
}

void TInstantExposer::SetSubject(TInstantObject* Subject)
{
    // Close runs while the old subject and list are still in place, because it may have to take
    // back an unfinished insertion. The activity is noted beforehand, as Close changes the state.
    const bool WasActive = Active();
    if (WasActive)
        Close();
    // FList may point into FOwnedList, so it is cleared before the owned list is destroyed. In
    // object mode it stays null and ReadRows uses the subject alone.
    FList = nullptr;
    FOwnedList.reset();
    FRemembered.clear();
    FSubject = Subject;
    if (Subject && FMode == TInstantExposerMode::Content) {
        FOwnedList = std::make_unique<TInstantContainerList>(Subject, FContainerName);
        FList = FOwnedList.get();
    }
    if (WasActive)
        Open();
}

void TInstantExposer::SetObjects(IInstantObjectList* List)
{
    const bool WasActive = Active();
    if (WasActive)
        Close();
    FSubject = nullptr;
    FOwnedList.reset();
    FRemembered.clear();
    // A given list is only read in content mode, so the mode is forced and stays that way for
    // later SetSubject calls.
    FMode = TInstantExposerMode::Content;
    FList = List;
    if (WasActive)
        Open();
}

void TInstantExposer::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    // A pending edit is cancelled, not posted, when the exposer becomes read-only.
    if (Value && IsEditing())
        Cancel();
    FReadOnly = Value;
    // Flags depend on FReadOnly, so the whole table is reported as changed. With no rows or no
    // fields there is no valid index to report.
    if (!FRows.empty() && !FFields.empty())
        Q_EMIT dataChanged(index(0, 0), index(RecordCount() - 1, FieldCount() - 1));
}

void TInstantExposer::SetSorted(bool Value)
{
    FSorted = Value;
    // Rereading also restores the list's own order when sorting is turned off.
    if (Active())
        Refresh();
}

void TInstantExposer::Open()
{
    if (Active())
        return;
    beginResetModel();
    try {
        BuildFields();
        FRows = ReadRows();
        FRecNo = 0;
        // The state is set before OnInitField runs, so a handler already finds an active exposer
        // with its rows and fields.
        FState = TInstantDataSetState::Browse;
        for (const std::unique_ptr<TInstantField>& Field : FFields) {
            if (OnInitField)
                OnInitField(*this, *Field);
        }
    } catch (...) {
        // A data set that failed to open stays closed, and its views see it so.
        FRows.clear();
        FFields.clear();
        FState = TInstantDataSetState::Inactive;
        endResetModel();
        // The reset is ended before rethrowing, since each beginResetModel needs its endResetModel
        // even on failure.
        throw;
    }
    endResetModel();
    Q_EMIT StateChanged(FState);
    Q_EMIT CursorMoved(FRecNo);
}

void TInstantExposer::Close()
{
    if (!Active())
        return;
    // The insertion is undone outside the model reset and before the rows and state it belongs to
    // are cleared.
    if (FState == TInstantDataSetState::Insert)
        CancelInsertion();
    FRowSnapshot.reset();
    beginResetModel();
    FRows.clear();
    FFields.clear();
    FRecNo = 0;
    FState = TInstantDataSetState::Inactive;
    endResetModel();
    Q_EMIT StateChanged(FState);
}

void TInstantExposer::CheckActive() const
{
    if (!Active())
        throw EInstantError(u"Cannot perform this operation on a closed dataset"_s);
}

void TInstantExposer::CheckCanModify() const
{
    CheckActive();
    if (FReadOnly)
        throw EInstantError(u"Cannot modify a read-only dataset"_s);
}

void TInstantExposer::BuildFields()
{
    FFields.clear();
    // Published properties go in first, so the FindField test below makes them win over computed
    // fields of the same name, and a nearer class's computed field win over its ancestor's.
    AddCandidates(FObjectClass, QString(), 1);
    for (const TInstantComputedField* Computed : InstantComputedFieldsOf(FObjectClass)) {
        if (FindField(Computed->Name) || (OnIncludeField && !OnIncludeField(Computed->Name)))
            continue;
        // FieldCount() is read before the push, so it equals the position the new field will take.
        FFields.push_back(
            std::make_unique<TInstantField>(*this, FieldCount(), Computed->Name, Computed->Type, true));
    }
}

void TInstantExposer::AddCandidates(const QMetaObject* Class, const QString& Prefix, int Depth)
{
    for (int I = 0; I < Class->propertyCount(); ++I) {
        const QMetaProperty Property = Class->property(I);
        const QString Name = Prefix + QString::fromLatin1(Property.name());
        const QMetaType Type = Property.metaType();
        if (!OnIncludeField || OnIncludeField(Name)) {
            // Name is the full path from the root, so it is checked against FObjectClass and not
            // against the nested Class.
            const bool Writable = TInstantPropertyPath(Name).IsWritable(FObjectClass);
            FFields.push_back(std::make_unique<TInstantField>(*this, FieldCount(), Name, Type, !Writable));
        }
        // Descends even when OnIncludeField refused the gadget itself, so its parts can be shown
        // without it. Depth starts at 1: Price (1) leads to Price.Article (2) and
        // Price.Article.Net (3), where the descent stops.
        if ((FFieldOptions & foThorough) && (Type.flags() & QMetaType::IsGadget) && Depth < MaxFieldDepth)
            AddCandidates(Type.metaObject(), Name + u'.', Depth + 1);
    }
}

std::vector<TInstantPtr<TInstantObject>> TInstantExposer::ReadRows() const
{
    std::vector<TInstantPtr<TInstantObject>> Rows;
    if (FMode == TInstantExposerMode::Object) {
        if (FSubject)
            Rows.push_back(FSubject);
        return Rows;
    }
    if (!FList)
        return Rows;
    const int Count = FList->Count();
    Rows.reserve(std::size_t(Count));
    for (int I = 0; I < Count; ++I)
        Rows.emplace_back(FList->Items(I));
    SortRows(Rows);
    return Rows;
}

void TInstantExposer::SortRows(std::vector<TInstantPtr<TInstantObject>>& Rows) const
{
    // Without OnCompare the sorted flag has no effect and the list's order stands.
    if (!FSorted || !OnCompare)
        return;
    // The stable sort keeps objects that compare as equal in the list's order, so they don't swap
    // places on each Refresh.
    std::stable_sort(Rows.begin(), Rows.end(), [this](const auto& Left, const auto& Right) {
        return OnCompare(Left.get(), Right.get()) < 0;
    });
}

void TInstantExposer::Refresh()
{
    if (!Active())
        return;
    CheckBrowseMode();
    // Holds a reference, so the object outlives the replacement of FRows and its address can still
    // be compared afterwards. It is taken after the posting above, which may have moved rows.
    TInstantPtr<TInstantObject> Current(CurrentObject());
    std::vector<TInstantPtr<TInstantObject>> Rows = ReadRows();
    const int OldCount = RecordCount();
    const int NewCount = int(Rows.size());
    // Rows are compared by position, so that views keep their scroll position and columns.
    if (NewCount < OldCount) {
        // Only the tail is reported: going from 5 rows to 3 removes rows 3 to 4, going from 3 to 5
        // inserts rows 3 to 4. The contents of all rows are then replaced and reported by one
        // dataChanged.
        beginRemoveRows({}, NewCount, OldCount - 1);
        FRows.resize(std::size_t(NewCount));
        endRemoveRows();
    }
    if (NewCount > OldCount) {
        beginInsertRows({}, OldCount, NewCount - 1);
        FRows.insert(FRows.end(), Rows.begin() + OldCount, Rows.end());
        endInsertRows();
    }
    FRows = std::move(Rows);
    if (NewCount > 0 && !FFields.empty())
        Q_EMIT dataChanged(index(0, 0), index(NewCount - 1, FieldCount() - 1));
    const int Found = IndexOfObject(Current.get());
    // When the object is gone the cursor keeps its position, but no further than the end: at row 4
    // with 3 rows left it goes to 3. Scroll events are not fired, since this is no user movement.
    MoveCursor(Found >= 0 ? Found : std::min(FRecNo, NewCount));
}

void TInstantExposer::RefreshCurrentObject()
{
    if (!Eof())
        RowChanged(FRecNo);
}

TInstantObject* TInstantExposer::CurrentObject() const
{
    // A row set for drawing takes precedence over the cursor.
    if (FDisplayRecord >= 0)
        return ObjectAt(FDisplayRecord);
    return ObjectAt(FRecNo);
}

TInstantObject* TInstantExposer::ObjectAt(int Row) const
{
    if (Row < 0 || Row >= RecordCount())
        return nullptr;
    return FRows[std::size_t(Row)].get();
}

int TInstantExposer::IndexOfObject(const TInstantObject* Object) const
{
    if (!Object)
        return -1;
    for (std::size_t I = 0; I < FRows.size(); ++I) {
        if (FRows[I].get() == Object)
            return int(I);
    }
    return -1;
}

bool TInstantExposer::GotoObject(const TInstantObject* Object)
{
    const int Row = IndexOfObject(Object);
    if (Row < 0)
        return false;
    SetRecNo(Row);
    return true;
}

void TInstantExposer::SetRecNo(int RecNo)
{
    CheckActive();
    // With 3 rows, 7 becomes 3 (the end) and -1 becomes 0. A move to the present position returns
    // before anything is posted or fired.
    RecNo = std::clamp(RecNo, 0, RecordCount());
    if (RecNo == FRecNo)
        return;
    CheckBrowseMode();
    // Posting a new row of a sorted exposer may have moved the rows.
    RecNo = std::clamp(RecNo, 0, RecordCount());
    // An exception from BeforeScroll leaves the cursor where it was.
    Fire(BeforeScroll);
    MoveCursor(RecNo);
    Fire(AfterScroll);
}

void TInstantExposer::MoveCursor(int RecNo)
{
    // The position changes at once even while controls are disabled; only the signal waits.
    FRecNo = RecNo;
    if (ControlsDisabled())
        FHeldUpdates = true;
    else
        Q_EMIT CursorMoved(FRecNo);
}

void TInstantExposer::RowChanged(int Row)
{
    if (FFields.empty())
        return;
    if (ControlsDisabled())
        FHeldUpdates = true;
    else
        Q_EMIT dataChanged(index(Row, 0), index(Row, FieldCount() - 1));
}

void TInstantExposer::EnableControls()
{
    Q_ASSERT(FControlsDisabled > 0);
    // Calls nest: after two DisableControls only the second EnableControls sends anything.
    if (--FControlsDisabled > 0 || !FHeldUpdates)
        return;
    // Cleared before the signals, so updates held by a handler that disables controls again are
    // not lost. The flag doesn't record which rows changed, hence the whole table is reported.
    FHeldUpdates = false;
    if (!FRows.empty() && !FFields.empty())
        Q_EMIT dataChanged(index(0, 0), index(RecordCount() - 1, FieldCount() - 1));
    Q_EMIT CursorMoved(FRecNo);
}

TInstantField* TInstantExposer::FindField(const QString& FieldName) const
{
    for (const std::unique_ptr<TInstantField>& Field : FFields) {
        if (InstantSameFieldName(Field->FieldName(), FieldName))
            return Field.get();
    }
    return nullptr;
}

TInstantField& TInstantExposer::FieldByName(const QString& FieldName) const
{
    if (TInstantField* Field = FindField(FieldName))
        return *Field;
    throw EInstantError(u"Field '%1' not found"_s.arg(FieldName));
}

int TInstantExposer::rowCount(const QModelIndex& Parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return Parent.isValid() ? 0 : RecordCount();
}

int TInstantExposer::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FieldCount();
}

QVariant TInstantExposer::data(const QModelIndex& Index, int Role) const
{
    // Goes through multiData with a single role, so both ways of asking give the same values.
    QModelRoleData RoleData(Role);
    multiData(Index, RoleData);
    return RoleData.data();
}

void TInstantExposer::multiData(const QModelIndex& Index, QModelRoleDataSpan RoleDataSpan) const
{
    // Every role is cleared first, so an early return or an unknown role yields an invalid variant
    // and not leftover data.
    for (QModelRoleData& RoleData : RoleDataSpan)
        RoleData.clearData();
    TInstantObject* Object = ObjectAt(Index.row());
    if (!Object || Index.column() < 0 || Index.column() >= FieldCount())
        return;
    const TInstantField& Field = Fields(Index.column());
    for (QModelRoleData& RoleData : RoleDataSpan) {
        switch (RoleData.role()) {
        case Qt::DisplayRole:
            // A Boolean shows as a check box only, unless OnGetText supplies a text for it.
            if (Field.Kind() != TInstantFieldKind::Boolean || Field.OnGetText)
                RoleData.setData(Field.TextOf(Object, true));
            break;
        case Qt::EditRole:
            RoleData.setData(Field.TextOf(Object, false));
            break;
        case Qt::CheckStateRole:
            if (Field.Kind() == TInstantFieldKind::Boolean)
                RoleData.setData(Field.ValueOf(Object).toBool() ? Qt::Checked : Qt::Unchecked);
            break;
        case ValueRole:
            RoleData.setData(Field.ValueOf(Object));
            break;
        default:
            break;
        }
    }
}

Qt::ItemFlags TInstantExposer::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const TInstantField& Field = Fields(Index.column());
    if (!FReadOnly && !Field.ReadOnly()) {
        Flags |= Qt::ItemIsEditable;
        if (Field.Kind() == TInstantFieldKind::Boolean)
            Flags |= Qt::ItemIsUserCheckable;
    }
    return Flags;
}

QVariant TInstantExposer::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    const bool Own = Role == Qt::DisplayRole || Role == Qt::FontRole;
    // Row headers, other roles and sections out of range get Qt's default.
    if (Orientation != Qt::Horizontal || !Own || Section < 0 || Section >= FieldCount())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    return Role == Qt::FontRole ? Fields(Section).HeaderFont() : QVariant(Fields(Section).DisplayLabel());
}

void TInstantExposer::sort(int Column, Qt::SortOrder Order)
{
    if (!Active() || Column < 0 || Column >= FieldCount())
        return;
    CheckBrowseMode();
    TInstantPtr<TInstantObject> Current(CurrentObject());
    const TInstantField& Field = Fields(Column);
    std::vector<std::pair<QVariant, int>> Keys;
    Keys.reserve(FRows.size());
    // Each value is read once per row and paired with its old row number, so comparisons don't
    // read the objects again.
    for (int Row = 0; Row < RecordCount(); ++Row)
        Keys.emplace_back(Field.ValueOf(ObjectAt(Row)), Row);
    std::stable_sort(Keys.begin(), Keys.end(), [Order](const auto& Left, const auto& Right) {
        const QPartialOrdering Ordering = QVariant::compare(Left.first, Right.first);
        // Descending order tests for Greater instead of reversing the result, so rows with equal
        // values keep their present order both ways.
        return Order == Qt::AscendingOrder ? Ordering == QPartialOrdering::Less
                                           : Ordering == QPartialOrdering::Greater;
    });
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<TInstantPtr<TInstantObject>> Rows;
    std::vector<int> NewRowOf(FRows.size());
    Rows.reserve(FRows.size());
    for (std::size_t I = 0; I < Keys.size(); ++I) {
        Rows.push_back(FRows[std::size_t(Keys[I].second)]);
        // Maps old rows to new ones: values 30, 10, 20 sorted ascending take old rows 1, 2, 0,
        // which makes NewRowOf {2, 0, 1}.
        NewRowOf[std::size_t(Keys[I].second)] = int(I);
    }
    FRows = std::move(Rows);
    const QModelIndexList Persistent = persistentIndexList();
    // Persistent indexes, such as a view's selection, must follow their rows between the two
    // layout signals.
    for (const QModelIndex& Old : Persistent)
        changePersistentIndex(Old, index(NewRowOf[std::size_t(Old.row())], Old.column()));
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    const int Found = IndexOfObject(Current.get());
    // At the end no object is current, so the cursor stays there. FSorted is untouched, so the
    // next Refresh returns to the order of ReadRows.
    if (Found >= 0)
        MoveCursor(Found);
}
