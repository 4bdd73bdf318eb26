#pragma once

#include "platform/persistence/InstantReference.h"

#include <cstdint>
#include <memory>

namespace AbacusDetail {
// Per thread, as each thread calculates its own objects.
inline thread_local std::uint64_t ReferenceChanges = 0;
} // namespace AbacusDetail

// A reference that can resolve its loaded object further with a key (a product's assembly by
// its code, for example) and store a value as another object plus a key. A target that was not
// found is not looked for again on every read: the miss is remembered until something could
// have brought the target, that is a reconnect of the connector, a Reset or repair, the
// reference naming another target, a store of an object of the named class in that connector,
// or LookupSourcesChanged.
//
// The owner keeps the key: a reference of an owner with a key is of a class of its own that
// answers GetKey and SetKey from the owner (the owner's get-key and set-key events), so that the
// reference carries no handlers of its own.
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
    void ReferenceObject(const QString& ClassName, const QString& Id) override;

    // Moves whenever a reference of this thread may come to answer another object: a value set,
    // a target named, a reset or assignment, misses looked for again. An answer kept beside a
    // reference holds while the count stands.
    static std::uint64_t ChangeCount() { return AbacusDetail::ReferenceChanges; }
    // For owners that point their reference elsewhere without it knowing (SetToDefault).
    static void NoteChange() { ++AbacusDetail::ReferenceChanges; }

    // Every remembered miss is looked for again: the places that references search beside
    // their connector changed (the business project calls it when its local subjects change).
    static void LookupSourcesChanged();
    // Object was stored: misses of its class (and of its ancestors) in its connector are
    // looked for again.
    static void ObjectStored(const TInstantObject* Object);

protected:
    // The owner's key; '' here.
    virtual QString GetKey() { return {}; }
    // Hands Key to the owner; nothing here.
    virtual void SetKey(const QString& Key) { Q_UNUSED(Key); }
    // The object to use for a loaded object and a key; nothing when there is none.
    virtual TInstantObject* ResolveObject(TInstantObject* Object, const QString& Key) = 0;
    // Whether Value must be stored as StoredObject plus Key.
    virtual bool TranslateValue(TInstantObject* Value, TInstantObject*& StoredObject, QString& Key) = 0;

private:
    struct TMiss;
    // A lookup that found nothing, and a key that resolved nothing: rare, so kept apart.
    struct TTrouble;
    // What a lookup now would depend on.
    TMiss CurrentLookup() const;
    bool RemembersMiss() const;
    void RememberMiss();
    void ForgetMiss();
    bool NotFound() const;
    void SetNotFound(bool Value);
    TTrouble& Trouble();
    // The block goes once it holds nothing.
    void DropTroubleWhenEmpty();

    std::unique_ptr<TTrouble> FTrouble;
    TInstantPtr<TInstantObject> FResolved;
};
