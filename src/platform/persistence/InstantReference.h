#pragma once

#include "platform/persistence/InstantAttribute.h"

#include <vector>

// A reference to another object by class name and id; the object is retrieved from the owner's
// connector on first use. The reference holds one count of the object it has loaded.
class TInstantReference : public TInstantObjectAttribute
{
public:
    static constexpr TInstantAttributeType Kind = TInstantAttributeType::Reference;

    TInstantReference(TInstantObject* Owner, const char* Name, const char* ObjectClassName);
    virtual ~TInstantReference();

    // The referenced object, loaded on demand; nothing when there is no reference or the
    // target cannot be found.
    virtual TInstantObject* Value();
    virtual void SetValue(TInstantObject* Object);

    // The class name and id the reference names (from the loaded object when there is one).
    QString ObjectClassName() const;
    QString ObjectId() const;
    bool HasReference() const;
    bool HasValue() const { return bool(FObject); }
    // Points the reference at a class and id without loading anything; readers of rows and
    // streams name the target through it.
    virtual void ReferenceObject(const QString& ClassName, const QString& Id);
    // Holds Object as the loaded target, as reading Value would have loaded it: for loaders that
    // fetch the targets of many references together. Nothing changes when a target is loaded
    // already or Object is not the one named (its Id without regard to case).
    void TakeLoaded(TInstantObject* Object);
    // Drops the loaded object; the next read loads it again.
    void Unload();
    // A reference that names an object which cannot be loaded.
    virtual bool IsBroken();

    // Takes the source's class name, id and loaded object.
    virtual void Assign(const TInstantReference& Source);
    void SetToDefault();

protected:
    // How the target is found; the default asks the owner's connector.
    virtual TInstantPtr<TInstantObject> RetrieveObject();
    TInstantObject* LoadedObject() const { return FObject.get(); }

private:
    // Shared by every reference to the class (TInstantModel::SharedClassName); none while the
    // reference names the declared class or nothing.
    const QString* FObjectClassName = nullptr;
    QString FObjectId;
    TInstantPtr<TInstantObject> FObject;
};

template <class T>
class TInstantReferenceOf final : public TInstantReference
{
public:
    TInstantReferenceOf(TInstantObject* Owner, const char* Name)
        : TInstantReference(Owner, Name, T::staticMetaObject.className())
    {
    }
    T* Value() override { return InstantCast<T>(TInstantReference::Value()); }
};

// An ordered list of references, each loaded on demand.
class TInstantReferences : public TInstantObjectAttribute
{
public:
    static constexpr TInstantAttributeType Kind = TInstantAttributeType::References;

    TInstantReferences(TInstantObject* Owner, const char* Name, const char* ObjectClassName);
    ~TInstantReferences();

    int Count() const { return int(FItems.size()); }
    TInstantObject* Items(int Index);
    const QString& ItemClassName(int Index) const;
    QString ItemId(int Index) const;
    int Add(TInstantObject* Object);
    int AddReference(const QString& ClassName, const QString& Id);
    void Insert(int Index, TInstantObject* Object);
    void Delete(int Index);
    int Remove(TInstantObject* Object);
    void Exchange(int Index1, int Index2);
    void Clear();
    int IndexOf(const TInstantObject* Object) const;

    void Assign(const TInstantReferences& Source);

private:
    struct TEntry
    {
        const QString* ClassName;
        QString Id;
        TInstantPtr<TInstantObject> Object;
    };
    void CheckIndex(int Index, int Limit) const;
    static TEntry EntryOf(TInstantObject* Object);

    std::vector<TEntry> FItems;
};
