#pragma once

#include "platform/persistence/InstantObject.h"

// A counted hold on an object looked up in a database. An object that was stored when it was
// taken and is stored no longer (deleted, or let go when its database was connected again) is
// dropped on the next read, so that the holder looks it up afresh.
template <class T>
class TStoredHold
{
public:
    T* Get()
    {
        if (FObject && FStored && !FObject->IsPersistent())
            FObject = nullptr;
        return FObject.get();
    }
    void Set(TInstantPtr<T> Object)
    {
        FStored = Object && Object->IsPersistent();
        FObject = std::move(Object);
    }
    void Reset() { FObject = nullptr; }
    // What is held, without the check.
    T* Peek() const { return FObject.get(); }

private:
    TInstantPtr<T> FObject;
    bool FStored = false;
};
