#pragma once

#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantEvent.h"
#include "platform/persistence/InstantMetadata.h"
#include "platform/persistence/InstantObjectPool.h"
#include "platform/persistence/InstantTypes.h"

#include <QMetaObject>

#include <optional>

class TInstantConnector;

using TInstantNotifyEvent = TInstantEvent<TInstantObject*>;

// Answers the class's own meta-object; every persistent class names it right after Q_GADGET.
#define INSTANT_OBJECT                                                                                      \
public:                                                                                                     \
    const QMetaObject* metaObject() const override                                                          \
    {                                                                                                       \
        return &staticMetaObject;                                                                           \
    }                                                                                                       \
                                                                                                            \
private:

// The base of every persistent class. Objects are reference counted: a new object has the
// count 0 and is freed when the last TInstantPtr lets go of it.
//
// A persistent class is a Q_GADGET, not a QObject: nothing needs signals, and an object costs
// no more than its members. It is declared so:
//
//     class TLine : public TAbacusSubjectNode
//     {
//         Q_GADGET
//         INSTANT_OBJECT
//         Q_PROPERTY(QString Text READ GetText WRITE SetText)
//         Q_PROPERTY(TLineKind Kind READ Kind WRITE SetKind)   // an enumeration registered
//                                                              // with Q_ENUM in this class
//                                                              // or Q_ENUM_NS in its namespace
//     public:
//         QString GetText() const { return FText.Value(); }
//         void SetText(const QString& Value) { FText.SetValue(this, Value); }
//
//     private:
//         TInstantString FText{this, "Text", 50};           // name, size, default
//         TInstantBoolean FIsLocked{this, "IsLocked"};
//         TInstantPartOf<TAbacusFolder> FExtras{this, "Extras"};
//         TSubjectReference FSubject{this, "Subject", "TSubject"};
//     };
//
// and registered once, in the order of the persistence model, with
// InstantRegisterClass<TLine>(TInstantStorageKind::Embedded or Stored).
//
// Attributes are members, declared in the order of the model; the class metadata learns their
// names, kinds, defaults and offsets from a prototype, so a simple attribute (string, memo,
// integer, float, Boolean, date-time) holds its value and nothing else. It is read with
// Value() and changed with SetValue(Owner, Value), Owner being the object it is a member of,
// which then runs its change hooks. Object-valued attributes (part, parts, reference,
// references) keep their owner and are used directly. Test a class with InstantCast, never
// with dynamic_cast or qobject_cast; give published properties of other classes' objects the
// pointer type of a persistent class, so that the property walks of XML, JSON and the grids
// follow them.
class TInstantObject
{
    Q_GADGET
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString Caption READ Caption)

public:
    TInstantObject();
    virtual ~TInstantObject();
    TInstantObject(const TInstantObject&) = delete;
    TInstantObject& operator=(const TInstantObject&) = delete;

    // The meta-object of the object's own class (INSTANT_OBJECT).
    virtual const QMetaObject* metaObject() const { return &staticMetaObject; }

    static void* operator new(std::size_t Size) { return InstantAllocateObject(Size); }
    static void operator delete(void* Block, std::size_t Size) noexcept { InstantFreeObject(Block, Size); }
    static void* operator new(std::size_t, void* Where) noexcept { return Where; }
    static void operator delete(void*, void*) noexcept {}

    void AddRef() noexcept { ++FRefCount; }
    void Release();
    int RefCount() const { return FRefCount; }

    const TInstantClassMetadata& ClassMetadata() const;
    QString ClassName() const;
    // Whether the object's class is ClassName or derives from it, for classes that the caller
    // cannot name as types.
    bool InheritsFrom(const char* ClassName) const;

    const QString& Id() const { return FId; }
    void SetId(const QString& Id);
    // The text that stands for the object in lists; the Id unless a class says otherwise.
    virtual QString Caption() const;

    // The object whose part this is, and the part or parts attribute that holds it.
    TInstantObject* Owner() const { return FOwner; }
    TInstantObjectAttribute* OwnerAttribute() const;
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
    // Few objects have one, so it is kept beside the objects rather than in each.
    TInstantNotifyEvent OnChange() const;
    void SetOnChange(const TInstantNotifyEvent& Event);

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
    enum : quint8 { fChanged = 1, fPersistent = 2, fHasOnChange = 4 };
    static constexpr quint16 NoOwnerAttribute = 0xFFFF;

    friend void InstantAttributeChanged(TInstantObject* Owner, const void* Member);
    friend class TInstantObjectAttribute;
    friend class TInstantPart;
    friend class TInstantParts;
    friend class TInstantConnector;
    friend class TInstantStreamAccess;
    friend class TInstantClassMetadata;

    void HandleAttributeChanged(const void* Member);
    void HandleOwnedObjectChanged(TInstantObject* Part);
    void NotifyChanged();
    void SetOwner(TInstantObject* Owner, TInstantObjectAttribute* Attribute, bool Silently);
    void SetPersistent(bool Persistent);

    int FRefCount = 0;
    quint8 FFlags = 0;
    quint8 FChangesDisabled = 0;
    // The index of the owner's attribute that holds this object.
    quint16 FOwnerAttributeIndex = NoOwnerAttribute;
    mutable const TInstantClassMetadata* FClassMetadata = nullptr;
    TInstantObject* FOwner = nullptr;
    TInstantConnector* FConnector = nullptr;
    QString FId;
};

// Object as a T; nothing when it is none (or nothing).
template <class T>
T* InstantCast(TInstantObject* Object)
{
    return Object && Object->metaObject()->inherits(&T::staticMetaObject) ? static_cast<T*>(Object)
                                                                          : nullptr;
}

template <class T>
const T* InstantCast(const TInstantObject* Object)
{
    return InstantCast<T>(const_cast<TInstantObject*>(Object));
}

template <class T, class U>
TInstantPtr<T> InstantCast(const TInstantPtr<U>& Object)
{
    return TInstantPtr<T>(InstantCast<T>(Object.get()));
}

// The persistent object a variant holds a pointer to (of any persistent class); nothing for
// any other value.
TInstantObject* InstantObjectOf(const QVariant& Value);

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
