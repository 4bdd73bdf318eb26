#pragma once

#include "platform/persistence/InstantObject.h"

#include <QString>

class TInstantObject;

// The state of a persistent object at one moment, to return to: its Id and a detached copy of
// its attributes (parts copied deeply, references by target). Reverting writes the copy back
// through the object's own assignment, so the object's change hooks run as for any edit.
class TInstantSnapshot
{
public:
    explicit TInstantSnapshot(TInstantObject* Object);

    TInstantObject* Object() const { return FObject.get(); }
    void Revert() const;

private:
    TInstantPtr<TInstantObject> FObject;
    TInstantPtr<TInstantObject> FCopy;
    QString FId;
};
