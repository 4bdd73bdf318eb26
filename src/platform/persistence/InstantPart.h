#pragma once

#include "platform/persistence/InstantAttribute.h"

#include <memory>
#include <vector>

// A single embedded object, owned by the attribute's object. Reading Value makes an object
// of the declared class on first use.
class TInstantPart : public TInstantObjectAttribute
{
public:
    static constexpr TInstantAttributeType Kind = TInstantAttributeType::Part;

    TInstantPart(TInstantObject* Owner, const char* Name, const char* ObjectClassName);
    ~TInstantPart();

    TInstantObject* Value();
    TInstantObject* Peek() const { return FObject.get(); }
    bool HasValue() const { return bool(FObject); }
    // Raises EInstantError when Object is not of the declared class.
    void SetValue(TInstantPtr<TInstantObject> Object);

    // A deep copy of the source's part.
    void Assign(const TInstantPart& Source);

private:
    TInstantPtr<TInstantObject> FObject;
};

template <class T>
class TInstantPartOf final : public TInstantPart
{
public:
    TInstantPartOf(TInstantObject* Owner, const char* Name)
        : TInstantPart(Owner, Name, T::staticMetaObject.className())
    {
    }
    T* Value() { return static_cast<T*>(TInstantPart::Value()); }
    T* Peek() const { return static_cast<T*>(TInstantPart::Peek()); }
};

// An ordered list of embedded objects owned by the attribute's object.
class TInstantParts : public TInstantObjectAttribute
{
public:
    static constexpr TInstantAttributeType Kind = TInstantAttributeType::Parts;

    TInstantParts(TInstantObject* Owner, const char* Name, const char* ObjectClassName);
    ~TInstantParts();

    int Count() const { return FItems ? int(FItems->size()) : 0; }
    // Index errors raise EInstantError ("List index out of bounds").
    TInstantObject* Items(int Index) const;
    void SetItems(int Index, TInstantPtr<TInstantObject> Object);
    int Add(TInstantPtr<TInstantObject> Object);
    void Insert(int Index, TInstantPtr<TInstantObject> Object);
    void Delete(int Index);
    // The index the object had, -1 when it was not there.
    int Remove(TInstantObject* Object);
    void Exchange(int Index1, int Index2);
    void Clear();
    int IndexOf(const TInstantObject* Object) const;
    // Room for Count parts, for readers that know how many follow.
    void Reserve(int Count);

    // Clears the list and fills it with clones of the source's parts.
    void Assign(const TInstantParts& Source);

private:
    void CheckIndex(int Index, int Limit) const;
    void Adopt(TInstantObject* Object);
    void Disown(TInstantObject* Object);

    using TList = std::vector<TInstantPtr<TInstantObject>>;
    TList& List();

    // Made with the first part: most lists (a node's custom values) stay empty.
    std::unique_ptr<TList> FItems;
};

template <class T>
class TInstantPartsOf final : public TInstantParts
{
public:
    TInstantPartsOf(TInstantObject* Owner, const char* Name)
        : TInstantParts(Owner, Name, T::staticMetaObject.className())
    {
    }
    T* Items(int Index) const { return static_cast<T*>(TInstantParts::Items(Index)); }
};
