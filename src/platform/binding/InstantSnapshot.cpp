/*
 * Clones an object when built; Revert assigns the clone back, then restores the saved Id.
 */
#include "platform/binding/InstantSnapshot.h"

#include "platform/persistence/InstantObject.h"

TInstantSnapshot::TInstantSnapshot(TInstantObject* Object)
    : FObject(Object)
    , FCopy(Object->Clone())
    , FId(Object->Id())
{
}

void TInstantSnapshot::Revert() const
{
    FObject->Assign(*FCopy);
    FObject->SetId(FId);
}
