#pragma once

#include "platform/persistence/InstantEvent.h"
#include "platform/persistence/InstantReference.h"

class TAbacusReference;

using TAbacusGetKeyEvent = TInstantEvent<TAbacusReference*, QString&>;
using TAbacusSetKeyEvent = TInstantEvent<TAbacusReference*, const QString&>;

// A reference that can resolve its loaded object further with a key (a product's assembly by
// its code, for example) and store a value as another object plus a key.
class TAbacusReference : public TInstantReference
{
public:
    TAbacusReference(TInstantObject* Owner, const char* Name, const char* ObjectClassName);
    ~TAbacusReference() override;

    TInstantObject* Value() override;
    void SetValue(TInstantObject* Object) override;
    bool IsBroken() override;
    // Points the reference at what is loaded and forgets the resolution.
    void Reset();
    void RepairIfBroken();
    void Assign(const TInstantReference& Source) override;

    void SetOnGetKey(const TAbacusGetKeyEvent& Event) { FOnGetKey = Event; }
    void SetOnSetKey(const TAbacusSetKeyEvent& Event) { FOnSetKey = Event; }

protected:
    // The object to use for a loaded object and a key; nothing when there is none.
    virtual TInstantObject* ResolveObject(TInstantObject* Object, const QString& Key) = 0;
    // Whether Value must be stored as StoredObject plus Key.
    virtual bool TranslateValue(TInstantObject* Value, TInstantObject*& StoredObject, QString& Key) = 0;

private:
    TInstantPtr<TInstantObject> FResolved;
    bool FNotFound = false;
    TAbacusGetKeyEvent FOnGetKey;
    TAbacusSetKeyEvent FOnSetKey;
};
