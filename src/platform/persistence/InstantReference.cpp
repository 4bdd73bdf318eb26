/*
 * Keeps links to persistent objects as a class name and id, and turns them into objects through
 * the owner's connector when they are first read. The single reference and the list share the
 * lookup and class-name helpers below. Reading fills in the loaded object without calling Changed,
 * while edits that alter the stored state end with Changed. Once an object is loaded, its own id
 * takes precedence over the stored one, which may have fallen behind.
 */
#include "platform/persistence/InstantReference.h"

#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

namespace {
TInstantPtr<TInstantObject> Retrieve(const TInstantObject* Owner, const QString& ClassName,
                                     const QString& Id)
{
    TInstantConnector* Connector = Owner->Connector();
    if (!Connector || !Connector->IsConnected() || Id.isEmpty())
        return nullptr;
    return Connector->RetrieveObject(ClassName, Id);
}
// The one copy of a class name that every reference to the class shares; none for no name.
const QString* SharedName(const QString& ClassName)
{
    return ClassName.isEmpty() ? nullptr : TInstantModel::Instance().SharedClassName(ClassName);
}

const QString& NameOf(const QString* Shared)
{
    // Static, so the returned reference stays valid after the call.
    static const QString None;
    return Shared ? *Shared : None;
}
} // namespace

TInstantReference::TInstantReference(TInstantObject* Owner, const char* Name, const char* ObjectClassName)
    : TInstantObjectAttribute(Owner, Name, TInstantAttributeType::Reference, ObjectClassName)
{
}

TInstantReference::~TInstantReference() = default;

TInstantObject* TInstantReference::Value()
{
    // A failed lookup leaves FObject empty, so the next read tries again.
    if (!FObject && HasReference())
        FObject = RetrieveObject();
    return FObject.get();
}

void TInstantReference::SetValue(TInstantObject* Object)
{
    // Equal pointers are not enough when both are null: with id "7" stored but not loaded,
    // SetValue(nullptr) must still go on to clear the id.
    if (Object == FObject.get() && (Object || !HasReference()))
        return;
    FObject = Object;
    FObjectClassName = Object ? SharedName(Object->ClassName()) : nullptr;
    FObjectId = Object ? Object->Id() : QString();
    Changed();
}

QString TInstantReference::ObjectClassName() const
{
    if (FObject)
        return FObject->ClassName();
    // No stored name means the declared class, as after ReferenceObject with an empty ClassName.
    return FObjectClassName ? *FObjectClassName : Metadata().ObjectClassName;
}

QString TInstantReference::ObjectId() const
{
    return FObject ? FObject->Id() : FObjectId;
}

bool TInstantReference::HasReference() const
{
    return FObject || !FObjectId.isEmpty();
}

void TInstantReference::ReferenceObject(const QString& ClassName, const QString& Id)
{
    // Compares the raw stored name, not ObjectClassName(), which would substitute the declared
    // class. A loaded object is dropped even when the names match.
    if (!FObject && NameOf(FObjectClassName) == ClassName && FObjectId == Id)
        return;
    FObject.reset();
    FObjectClassName = SharedName(ClassName);
    FObjectId = Id;
    Changed();
}

void TInstantReference::TakeLoaded(TInstantObject* Object)
{
    // FObjectId keeps its own spelling; ObjectId answers with the object's from here on. Changed
    // is not called, since the reference still names the same target.
    if (!FObject && Object && Object->Id().compare(FObjectId, Qt::CaseInsensitive) == 0)
        FObject = Object;
}

void TInstantReference::Unload()
{
    if (FObject) {
        // Name and id are copied before the reset, which may release the last count of the object.
        FObjectClassName = SharedName(FObject->ClassName());
        FObjectId = FObject->Id();
        FObject.reset();
    }
}

bool TInstantReference::IsBroken()
{
    // The qualified call bypasses overrides of Value, but still loads the target through the
    // virtual RetrieveObject.
    return HasReference() && !TInstantReference::Value();
}

void TInstantReference::Assign(const TInstantReference& Other)
{
    if (&Other == this)
        return;
    // Both references then share one loaded object; an unloaded source stays unloaded.
    FObject = Other.FObject;
    FObjectClassName = Other.FObjectClassName;
    FObjectId = Other.FObjectId;
    Changed();
}

void TInstantReference::SetToDefault()
{
    // A class name without an id is not yet the default state, so both are checked.
    if (!HasReference() && !FObjectClassName)
        return;
    FObject.reset();
    FObjectClassName = nullptr;
    FObjectId.clear();
    Changed();
}

TInstantPtr<TInstantObject> TInstantReference::RetrieveObject()
{
    return Retrieve(Owner(), ObjectClassName(), FObjectId);
}

TInstantReferences::TInstantReferences(TInstantObject* Owner, const char* Name, const char* ObjectClassName)
    : TInstantObjectAttribute(Owner, Name, TInstantAttributeType::References, ObjectClassName)
{
}

TInstantReferences::~TInstantReferences() = default;

void TInstantReferences::CheckIndex(int Index, int Limit) const
{
    // Limit is exclusive. With three entries, Delete accepts 0 to 2, while Insert passes Count() +
    // 1 and accepts 3 to append.
    if (Index < 0 || Index >= Limit)
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
}

TInstantReferences::TEntry TInstantReferences::EntryOf(TInstantObject* Object)
{
    if (!Object)
        throw EInstantError(u"Cannot reference nothing"_s);
    return TEntry{SharedName(Object->ClassName()), Object->Id(), TInstantPtr<TInstantObject>(Object)};
}

TInstantObject* TInstantReferences::Items(int Index)
{
    CheckIndex(Index, Count());
    TEntry& Entry = FItems[Index];
    if (!Entry.Object)
        Entry.Object = Retrieve(Owner(), NameOf(Entry.ClassName), Entry.Id);
    return Entry.Object.get();
}

const QString& TInstantReferences::ItemClassName(int Index) const
{
    CheckIndex(Index, Count());
    // The result refers to the shared name, not into FItems, so later list edits leave it valid.
    return NameOf(FItems[Index].ClassName);
}

QString TInstantReferences::ItemId(int Index) const
{
    CheckIndex(Index, Count());
    const TEntry& Entry = FItems[Index];
    return Entry.Object ? Entry.Object->Id() : Entry.Id;
}

int TInstantReferences::Add(TInstantObject* Object)
{
    // EntryOf throws on null before the list is touched.
    FItems.push_back(EntryOf(Object));
    Changed();
    return Count() - 1;
}

int TInstantReferences::AddReference(const QString& ClassName, const QString& Id)
{
    FItems.push_back(TEntry{SharedName(ClassName), Id, nullptr});
    Changed();
    return Count() - 1;
}

void TInstantReferences::Insert(int Index, TInstantObject* Object)
{
    CheckIndex(Index, Count() + 1);
    FItems.insert(FItems.begin() + Index, EntryOf(Object));
    Changed();
}

void TInstantReferences::Delete(int Index)
{
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
    Changed();
}

int TInstantReferences::Remove(TInstantObject* Object)
{
    // Takes out the first match only and returns the index it had, or -1 with Changed not called.
    const int Index = IndexOf(Object);
    if (Index >= 0)
        Delete(Index);
    return Index;
}

void TInstantReferences::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    std::swap(FItems[Index1], FItems[Index2]);
    Changed();
}

void TInstantReferences::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

int TInstantReferences::IndexOf(const TInstantObject* Object) const
{
    for (int I = 0; I < Count(); ++I) {
        const TEntry& Entry = FItems[I];
        // A loaded entry matches by identity; an unloaded one by class name and exact id, so
        // searching for an object loads nothing.
        if (Entry.Object.get() == Object ||
            (!Entry.Object && Object && NameOf(Entry.ClassName) == Object->ClassName() &&
             Entry.Id == Object->Id()))
            return I;
    }
    return -1;
}

void TInstantReferences::Assign(const TInstantReferences& Source)
{
    if (&Source == this)
        return;
    // Copies the entries with their loaded objects, which both lists then share.
    FItems = Source.FItems;
    Changed();
}
