#pragma once

#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantObject.h"

#include <QHash>
#include <QStringList>

#include <functional>

// A connector over a map of objects (by class name and Id) that counts what it is asked.
class TMemoryConnector : public TInstantConnector
{
public:
    bool IsConnected() const override { return true; }
    void Connect() override {}
    void Disconnect() override {}
    void StartTransaction() override {}
    void CommitTransaction() override {}
    void RollbackTransaction() override {}
    bool InTransaction() const override { return false; }
    TInstantPtr<TInstantObject> RetrieveObject(const QString& ClassName, const QString& Id) override
    {
        ++Retrievals;
        return Objects.value(Key(ClassName, Id));
    }
    void StoreObject(TInstantObject* Object) override
    {
        if (OnStore)
            OnStore(Object);
        Stored << Object->Id();
        Add(Object);
    }
    void DisposeObject(TInstantObject* Object) override
    {
        Objects.remove(Key(Object->ClassName(), Object->Id()));
    }
    void RefreshObject(TInstantObject*) override {}

    // Puts Object in the map as stored, without counting a store.
    void Add(TInstantObject* Object)
    {
        Objects.insert(Key(Object->ClassName(), Object->Id()), TInstantPtr<TInstantObject>(Object));
    }

    QHash<QString, TInstantPtr<TInstantObject>> Objects;
    // The Ids of the objects stored, in order.
    QStringList Stored;
    int Retrievals = 0;
    // Runs at the start of every store, as a connector that writes an object's parts first does.
    std::function<void(TInstantObject*)> OnStore;

private:
    static QString Key(const QString& ClassName, const QString& Id) { return ClassName + u'/' + Id; }
};
