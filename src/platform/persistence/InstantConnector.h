#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class TInstantObject;

// Where objects are stored. The connector knows every object attached to it, so that objects
// that outlive it are detached instead of pointing at freed memory.
class TInstantConnector
{
public:
    TInstantConnector();
    virtual ~TInstantConnector();
    TInstantConnector(const TInstantConnector&) = delete;
    TInstantConnector& operator=(const TInstantConnector&) = delete;

    // The connector of objects that name none.
    static TInstantConnector* DefaultConnector();
    static void SetDefaultConnector(TInstantConnector* Connector);

    virtual bool IsConnected() const = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // Moves whenever the connector lets its objects go (a disconnect): what was looked up
    // through it before may be found otherwise now.
    quint64 ConnectionGeneration() const { return FConnectionGeneration; }

    virtual void StartTransaction() = 0;
    virtual void CommitTransaction() = 0;
    virtual void RollbackTransaction() = 0;
    virtual bool InTransaction() const = 0;

    // The object of ClassName (or of a descendant stored under it) with Id; nothing when absent.
    virtual TInstantPtr<TInstantObject> RetrieveObject(const QString& ClassName, const QString& Id) = 0;
    // The objects of ClassName (or of descendants stored under it) with the given Ids, one
    // count each, in no particular order; absent ones are left out. Loads many objects at once
    // where a connector can; this one retrieves them one by one.
    virtual std::vector<TInstantPtr<TInstantObject>> RetrieveObjects(const QString& ClassName,
                                                                     const QStringList& Ids);
    // As RetrieveObject; when absent, a new unsaved object of ClassName with that Id.
    TInstantPtr<TInstantObject> RetrieveOrCreate(const QString& ClassName, const QString& Id);
    virtual void StoreObject(TInstantObject* Object) = 0;
    virtual void DisposeObject(TInstantObject* Object) = 0;
    virtual void RefreshObject(TInstantObject* Object) = 0;
    // The objects a command of the query language selects, at most MaxCount (0: all); each
    // entry holds one count. This connector raises EInstantError: it runs no queries.
    virtual std::vector<TInstantPtr<TInstantObject>>
    ExecuteQuery(const QString& Command, const QVariantMap& Parameters, int MaxCount);

protected:
    friend class TInstantObject;
    virtual void ObjectAttached(TInstantObject* Object) { FObjects.insert(Object); }
    virtual void ObjectDetached(TInstantObject* Object) { FObjects.remove(Object); }
    // Lets every attached object go; they keep their values and count as not stored.
    void DetachAll();
    static void SetPersistent(TInstantObject* Object, bool Persistent);
    const QSet<TInstantObject*>& AttachedObjects() const { return FObjects; }

private:
    QSet<TInstantObject*> FObjects;
    quint64 FConnectionGeneration = 0;
};
