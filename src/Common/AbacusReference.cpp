#include "Common/AbacusReference.h"

#include "platform/persistence/InstantObject.h"

TAbacusReference::TAbacusReference(TInstantObject* Owner, const char* Name, const char* ObjectClassName)
    : TInstantReference(Owner, Name, ObjectClassName)
{
}

TAbacusReference::~TAbacusReference() = default;

TInstantObject* TAbacusReference::Value()
{
    if (FResolved)
        return FResolved.get();
    TInstantObject* Loaded = TInstantReference::Value();
    if (!Loaded || !FOnGetKey)
        return Loaded;
    QString Key;
    FOnGetKey(this, Key);
    if (Key.isEmpty())
        return Loaded;
    FResolved = ResolveObject(Loaded, Key);
    FNotFound = !FResolved;
    return FResolved.get();
}

void TAbacusReference::SetValue(TInstantObject* Object)
{
    if (Object == Value())
        return;
    Reset();
    TInstantObject* Stored = nullptr;
    QString Key;
    if (TranslateValue(Object, Stored, Key)) {
        FResolved = Object;
        if (FOnSetKey)
            FOnSetKey(this, Key);
        TInstantReference::SetValue(Stored);
    } else {
        TInstantReference::SetValue(Object);
    }
}

bool TAbacusReference::IsBroken()
{
    return TInstantReference::IsBroken() || FNotFound;
}

void TAbacusReference::Reset()
{
    Unload();
    FNotFound = false;
    FResolved.reset();
}

void TAbacusReference::RepairIfBroken()
{
    if (IsBroken())
        Reset();
}

// The inherited assignment copies class name and id as they stand, so a broken source leaves
// the copy pointed at what it named.
void TAbacusReference::Assign(const TInstantReference& Source)
{
    FNotFound = false;
    FResolved.reset();
    TInstantReference::Assign(Source);
}
