/*
 * Gives an exposer its row objects by index, either from a vector that holds references or from a
 * parts or references attribute of a subject. The container list chooses its attribute once, in
 * the constructor, and its other methods forward to that one, so changes go straight into the
 * subject.
 */
#include "platform/binding/InstantObjectList.h"

#include "platform/persistence/InstantObject.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

using namespace Qt::StringLiterals;

namespace {

// Limit is itself allowed: access passes Count() - 1 and insertion passes Count(). In an empty
// list index 0 can thus be inserted at but not read.
void CheckIndex(int Index, int Limit)
{
    if (Index < 0 || Index > Limit)
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
}

} // namespace

TInstantObject* TInstantObjectList::Items(int Index) const
{
    CheckIndex(Index, Count() - 1);
    return FItems[std::size_t(Index)].get();
}

void TInstantObjectList::Insert(int Index, TInstantObject* Object)
{
    CheckIndex(Index, Count());
    FItems.insert(FItems.begin() + Index, TInstantPtr<TInstantObject>(Object));
}

void TInstantObjectList::Delete(int Index)
{
    CheckIndex(Index, Count() - 1);
    FItems.erase(FItems.begin() + Index);
}

// Compares addresses, not contents, and returns the first match when an object is in the list
// twice.
int TInstantObjectList::IndexOf(const TInstantObject* Object) const
{
    for (std::size_t I = 0; I < FItems.size(); ++I) {
        if (FItems[I].get() == Object)
            return int(I);
    }
    return -1;
}

// Subject must not be null. Exactly one of the two pointers is set on success, so the other
// methods test FParts alone; FSubject keeps the attribute's owner alive.
TInstantContainerList::TInstantContainerList(TInstantObject* Subject, const QString& ContainerName)
    : FSubject(Subject)
{
    const TInstantAttribute Attribute = Subject->AttributeByName(ContainerName);
    if (Attribute.AttributeType() == TInstantAttributeType::Parts)
        FParts = &Attribute.As<TInstantParts>();
    else if (Attribute.AttributeType() == TInstantAttributeType::References)
        FReferences = &Attribute.As<TInstantReferences>();
    else
        throw EInstantError(
            u"Attribute %1 of %2 is no container"_s.arg(ContainerName, Subject->ClassName()));
}

int TInstantContainerList::Count() const
{
    return FParts ? FParts->Count() : FReferences->Count();
}

TInstantObject* TInstantContainerList::Items(int Index) const
{
    return FParts ? FParts->Items(Index) : FReferences->Items(Index);
}

void TInstantContainerList::Insert(int Index, TInstantObject* Object)
{
    if (FParts)
        FParts->Insert(Index, TInstantPtr<TInstantObject>(Object));
    else
        FReferences->Insert(Index, Object);
}

void TInstantContainerList::Delete(int Index)
{
    if (FParts)
        FParts->Delete(Index);
    else
        FReferences->Delete(Index);
}

int TInstantContainerList::IndexOf(const TInstantObject* Object) const
{
    return FParts ? FParts->IndexOf(Object) : FReferences->IndexOf(Object);
}
