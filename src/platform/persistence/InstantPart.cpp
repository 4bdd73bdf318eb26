/*
 * Keeps embedded objects and their link back to the owner in step. Whatever enters an attribute is
 * checked first, then gets its owner set; whatever leaves has its owner cleared while a pointer
 * still holds it. The edits end with Changed, once the attribute is in its new state. Copies are
 * made through CloneOf, so two attributes do not come to share an object by assignment.
 */
#include "platform/persistence/InstantPart.h"

#include "platform/persistence/InstantObject.h"

using namespace Qt::StringLiterals;

namespace {
// A null Object passes, and so does one whose declared class the model does not know; callers that
// refuse null test for it themselves.
void CheckPartClass(const TInstantObjectAttribute& Attribute, const TInstantObject* Object)
{
    // Most parts are of the declared class or one under it; that needs no look-up by name.
    const QString& Declared = Attribute.Metadata().ObjectClassName;
    for (const QMetaObject* Class = Object ? Object->metaObject() : nullptr; Class;
         Class = Class->superClass())
        if (Declared == QLatin1StringView(Class->className()))
            return;
    const TInstantClassMetadata* Expected =
        TInstantModel::Instance().FindClass(Attribute.Metadata().ObjectClassName);
    if (Object && Expected && !Object->metaObject()->inherits(Expected->MetaObject()))
        throw EInstantError(
            u"%1 is not a %2 (attribute %3)"_s.arg(Object->ClassName(), Expected->Name(), Attribute.Name()));
}

TInstantPtr<TInstantObject> CloneOf(const TInstantObject* Source)
{
    TInstantPtr<TInstantObject> Copy = Source->Clone();
    // The copy carries the same Id as its source.
    Copy->SetId(Source->Id());
    return Copy;
}
} // namespace

TInstantPart::TInstantPart(TInstantObject* Owner, const char* Name, const char* ObjectClassName)
    : TInstantObjectAttribute(Owner, Name, TInstantAttributeType::Part, ObjectClassName)
{
}

TInstantPart::~TInstantPart()
{
    // Runs before the member FObject is destroyed, so the object is still there to be told.
    if (FObject)
        FObject->SetOwner(nullptr, nullptr, true);
}

TInstantObject* TInstantPart::Value()
{
    if (!FObject) {
        TInstantPtr<TInstantObject> Object = InstantCreateByName(Metadata().ObjectClassName);
        // The owner is set before the object is stored, and Changed is not called: making the
        // default part on a read is not an edit.
        Object->SetOwner(Owner(), this, true);
        FObject = std::move(Object);
    }
    return FObject.get();
}

void TInstantPart::SetValue(TInstantPtr<TInstantObject> Object)
{
    // Also covers null replacing null; neither case reports a change.
    if (Object == FObject)
        return;
    // Checked before the old part is let go, so an object of the wrong class leaves the attribute
    // untouched.
    CheckPartClass(*this, Object.get());
    if (FObject)
        FObject->SetOwner(nullptr, nullptr, false);
    FObject = std::move(Object);
    if (FObject)
        FObject->SetOwner(Owner(), this, false);
    Changed();
}

void TInstantPart::Assign(const TInstantPart& Source)
{
    // Peek, not Value: an empty source must stay empty and give null here, rather than create a
    // part by being read.
    const TInstantObject* SourceObject = Source.Peek();
    SetValue(SourceObject ? CloneOf(SourceObject) : nullptr);
}

TInstantParts::TInstantParts(TInstantObject* Owner, const char* Name, const char* ObjectClassName)
    : TInstantObjectAttribute(Owner, Name, TInstantAttributeType::Parts, ObjectClassName)
{
}

TInstantParts::~TInstantParts()
{
    if (FItems)
        for (auto& Item : *FItems)
            Item->SetOwner(nullptr, nullptr, true);
}

TInstantParts::TList& TInstantParts::List()
{
    if (!FItems)
        FItems = std::make_unique<TList>();
    return *FItems;
}

// Limit is exclusive. With three items most callers pass 3 and accept 0 to 2, while Insert passes
// 4 so that index 3 appends. A passed check against Count also proves that FItems exists, which
// the callers rely on when they dereference it.
void TInstantParts::CheckIndex(int Index, int Limit) const
{
    if (Index < 0 || Index >= Limit)
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
}

void TInstantParts::Adopt(TInstantObject* Object)
{
    if (!Object)
        throw EInstantError(u"Cannot add nothing to %1"_s.arg(Name()));
    CheckPartClass(*this, Object);
    // Refuses a second entry of the same object, as removing one of them would clear the owner of
    // both.
    if (Object->Owner() == Owner() && Object->OwnerAttribute() == this)
        throw EInstantError(u"%1 is already part of %2"_s.arg(Object->ClassName(), Name()));
    Object->SetOwner(Owner(), this, false);
}

void TInstantParts::Disown(TInstantObject* Object)
{
    Object->SetOwner(nullptr, nullptr, false);
}

TInstantObject* TInstantParts::Items(int Index) const
{
    CheckIndex(Index, Count());
    return (*FItems)[Index].get();
}

void TInstantParts::SetItems(int Index, TInstantPtr<TInstantObject> Object)
{
    CheckIndex(Index, Count());
    // Without this return, Adopt would refuse the object as already part of the list.
    if ((*FItems)[Index] == Object)
        return;
    // Adopt can throw, so it comes before the old item is disowned.
    Adopt(Object.get());
    Disown((*FItems)[Index].get());
    (*FItems)[Index] = std::move(Object);
    Changed();
}

int TInstantParts::Add(TInstantPtr<TInstantObject> Object)
{
    Insert(Count(), std::move(Object));
    return Count() - 1;
}

void TInstantParts::Insert(int Index, TInstantPtr<TInstantObject> Object)
{
    CheckIndex(Index, Count() + 1);
    // Reads the pointer before std::move empties it in the next step.
    Adopt(Object.get());
    List().insert(List().begin() + Index, std::move(Object));
    Changed();
}

void TInstantParts::Delete(int Index)
{
    CheckIndex(Index, Count());
    // Holds the object beyond the erase, so that Disown still has something to work on.
    TInstantPtr<TInstantObject> Removed = std::move((*FItems)[Index]);
    FItems->erase(FItems->begin() + Index);
    Disown(Removed.get());
    Changed();
}

int TInstantParts::Remove(TInstantObject* Object)
{
    const int Index = IndexOf(Object);
    if (Index >= 0)
        Delete(Index);
    return Index;
}

void TInstantParts::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    if (Index1 == Index2)
        return;
    std::swap((*FItems)[Index1], (*FItems)[Index2]);
    Changed();
}

void TInstantParts::Clear()
{
    if (Count() == 0)
        return;
    // The list is taken out first, so Count is already 0 while the items are disowned; they are
    // released after Changed, when Removed goes out of scope.
    const std::unique_ptr<TList> Removed = std::move(FItems);
    for (auto& Item : *Removed)
        Disown(Item.get());
    Changed();
}

int TInstantParts::IndexOf(const TInstantObject* Object) const
{
    for (int I = 0; I < Count(); ++I)
        if ((*FItems)[I].get() == Object)
            return I;
    return -1;
}

void TInstantParts::Reserve(int Count)
{
    List().reserve(Count);
}

void TInstantParts::Assign(const TInstantParts& Other)
{
    // Clearing first would empty the source as well.
    if (&Other == this)
        return;
    {
        // Clear and each Add call Changed themselves; the block ends Quiet before the final call
        // that stands for the whole assignment.
        TInstantChangesDisabler Quiet(Owner());
        Clear();
        for (int I = 0; I < Other.Count(); ++I)
            Add(CloneOf(Other.Items(I)));
    }
    Changed();
}
