#pragma once

#include "platform/persistence/InstantObject.h"

#include <QString>
#include <vector>

class TInstantObject;
class TInstantParts;
class TInstantReferences;

// The objects an exposer shows as its rows, in their own order. A list hands out borrowed
// pointers; it keeps its objects alive itself.
class IInstantObjectList
{
public:
    virtual ~IInstantObjectList() = default;

    virtual int Count() const = 0;
    virtual TInstantObject* Items(int Index) const = 0;
    // Index equal to Count appends.
    virtual void Insert(int Index, TInstantObject* Object) = 0;
    virtual void Delete(int Index) = 0;
    // -1 when the object is not in the list.
    virtual int IndexOf(const TInstantObject* Object) const = 0;
};

// A list of its own that holds one reference to each object.
class TInstantObjectList : public IInstantObjectList
{
public:
    int Count() const override { return int(FItems.size()); }
    TInstantObject* Items(int Index) const override;
    void Insert(int Index, TInstantObject* Object) override;
    void Delete(int Index) override;
    int IndexOf(const TInstantObject* Object) const override;

    void Add(TInstantObject* Object) { Insert(Count(), Object); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TInstantPtr<TInstantObject>> FItems;
};

// The parts or references attribute of an object, by name (content mode). Raises EInstantError
// when the object has no such container.
class TInstantContainerList : public IInstantObjectList
{
public:
    TInstantContainerList(TInstantObject* Subject, const QString& ContainerName);

    int Count() const override;
    TInstantObject* Items(int Index) const override;
    void Insert(int Index, TInstantObject* Object) override;
    void Delete(int Index) override;
    int IndexOf(const TInstantObject* Object) const override;

private:
    TInstantPtr<TInstantObject> FSubject;
    TInstantParts* FParts = nullptr;
    TInstantReferences* FReferences = nullptr;
};
