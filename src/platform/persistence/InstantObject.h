#pragma once

#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantEvent.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObjectPool.h"
#include "platform/persistence/InstantTypes.h"

#include <QObject>

#include <optional>

class TInstantConnector;

using TInstantNotifyEvent = TInstantEvent<TInstantObject*>;

// The base of every persistent class. Objects are reference counted: a new object has the
// count 0 and is freed when the last TInstantPtr lets go of it. Never give it a QObject
// parent: the parent would delete it whatever its count (the destructor checks). Attributes
// are members of the subclasses and are found through the class metadata.
class TInstantObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Id READ Id WRITE SetId)

public:
    TInstantObject();
    ~TInstantObject() override;

    static void* operator new(std::size_t Size) { return InstantAllocateObject(Size); }
    static void operator delete(void* Block, std::size_t Size) noexcept { InstantFreeObject(Block, Size); }
    static void* operator new(std::size_t, void* Where) noexcept { return Where; }
    static void operator delete(void*, void*) noexcept {}

    void AddRef() noexcept { ++FRefCount; }
    void Release();
    int RefCount() const { return FRefCount; }

    const TInstantClassMetadata& ClassMetadata() const;
    QString ClassName() const;

    const QString& Id() const { return FId; }
    void SetId(const QString& Id);
    // The text that stands for the object in lists; the Id unless a class says otherwise.
    virtual QString Caption() const;

    // The object whose part this is, and the part or parts attribute that holds it.
    TInstantObject* Owner() const { return FOwner; }
    TInstantObjectAttribute* OwnerAttribute() const { return FOwnerAttribute; }
    // The connector given, else the owner's, else the default connector (may be none).
    TInstantConnector* Connector() const;
    void SetConnector(TInstantConnector* Connector);
    TInstantConnector* OwnConnector() const { return FConnector; }

    int AttributeCount() const;
    TInstantAttribute AttributeAt(int Index) const;
    // Nothing for a missing name.
    std::optional<TInstantAttribute> FindAttribute(const QString& Name) const;
    // Raises EInstantError for a missing name.
    TInstantAttribute AttributeByName(const QString& Name) const;
    // The metadata of the attribute that is the member Member of this object; raises
    // EInstantError when Member is none of its attributes.
    const TInstantAttributeMetadata& MetadataOfMember(const void* Member) const;
    // Every attribute back to its declared default.
    void ResetAttributes();

    bool IsChanged() const { return FFlags & fChanged; }
    void Changed();
    void Unchanged() { FFlags &= ~fChanged; }
    // Stored in (or retrieved from) its connector.
    bool IsPersistent() const { return FFlags & fPersistent; }
    // While changes are disabled, attribute changes mark the object changed but run no hooks,
    // events or notifications. Nested.
    void DisableChanges() { ++FChangesDisabled; }
    void EnableChanges();
    bool ChangesDisabled() const { return FChangesDisabled > 0; }

    // The change event; the engine saves, clears and restores it around bulk work.
    const TInstantNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(const TInstantNotifyEvent& Event) { FOnChange = Event; }

    // Copies the attributes that Source's class shares with this one (parts deep, references
    // by target). Id and connector stay.
    virtual void Assign(const TInstantObject& Source);
    // A new object of the same class in Connector (or none) holding copies of the attributes.
    TInstantPtr<TInstantObject> Clone(TInstantConnector* Connector = nullptr) const;

    // Storage through the object's connector; raises EInstantError when there is none.
    void Store();
    void Dispose();
    void Refresh();

    // Runs the Initialize hook of a new object; called by the layer's creators.
    void Init();

protected:
    virtual void Initialize() {}
    virtual void Finalize() {}
    virtual void AfterRefresh() {}
    virtual void BeforeStore() {}
    // Writes the object to its connector; a subclass may guard or extend it.
    virtual void DoStore();
    virtual void BeforeWriteToStream() {}
    virtual void AfterReadFromStream() {}
    virtual void AttributeChanged(const TInstantAttribute& Attribute) { Q_UNUSED(Attribute); }
    virtual void OwnedObjectChanged(TInstantObject* Part) { Q_UNUSED(Part); }
    virtual void OwnerChanged(TInstantObject* OldOwner, TInstantObjectAttribute* OldOwnerAttribute)
    {
        Q_UNUSED(OldOwner);
        Q_UNUSED(OldOwnerAttribute);
    }

private:
    enum : quint8 { fChanged = 1, fPersistent = 2 };

    friend void InstantAttributeChanged(TInstantObject* Owner, const void* Member);
    friend class TInstantObjectAttribute;
    friend class TInstantPart;
    friend class TInstantParts;
    friend class TInstantConnector;
    friend class TInstantStreamAccess;

    void HandleAttributeChanged(const void* Member);
    void HandleOwnedObjectChanged(TInstantObject* Part);
    void NotifyChanged();
    void SetOwner(TInstantObject* Owner, TInstantObjectAttribute* Attribute, bool Silently);
    void SetPersistent(bool Persistent);

    int FRefCount = 0;
    quint8 FFlags = 0;
    quint8 FChangesDisabled = 0;
    mutable const TInstantClassMetadata* FClassMetadata = nullptr;
    TInstantObject* FOwner = nullptr;
    TInstantObjectAttribute* FOwnerAttribute = nullptr;
    TInstantConnector* FConnector = nullptr;
    QString FId;
    TInstantNotifyEvent FOnChange;
};

// A new object of class T (registered) in Connector, with its Initialize hook run.
template <class T>
TInstantPtr<T> InstantCreate(TInstantConnector* Connector = nullptr)
{
    TInstantPtr<T> Object(new T);
    Object->SetConnector(Connector);
    Object->Init();
    return Object;
}

// A new object of the registered class ClassName; raises EInstantError for an unknown name.
TInstantPtr<TInstantObject> InstantCreateByName(const QString& ClassName,
                                                TInstantConnector* Connector = nullptr);

// Suspends change notifications of an object for a scope.
class TInstantChangesDisabler
{
public:
    explicit TInstantChangesDisabler(TInstantObject* Object)
        : FObject(Object)
    {
        FObject->DisableChanges();
    }
    ~TInstantChangesDisabler() { FObject->EnableChanges(); }
    TInstantChangesDisabler(const TInstantChangesDisabler&) = delete;
    TInstantChangesDisabler& operator=(const TInstantChangesDisabler&) = delete;

private:
    TInstantObject* FObject;
};
