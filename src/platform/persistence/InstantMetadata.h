#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <vector>

class TInstantObject;
class TInstantAttribute;
struct QMetaObject;

// What a class declares about one of its attributes. Offset locates the attribute inside
// every object of the class, so that attributes need no table of their own per object.
struct TInstantAttributeMetadata
{
    QString Name;
    TInstantAttributeType AttributeType = TInstantAttributeType::String;
    int Size = 0;
    QVariant DefaultValue;
    QString ObjectClassName;
    int Index = 0;
    std::ptrdiff_t Offset = 0;

    bool IsContainer() const
    {
        return AttributeType == TInstantAttributeType::Parts ||
               AttributeType == TInstantAttributeType::References;
    }
    bool IsObjectValued() const
    {
        return AttributeType >= TInstantAttributeType::Part &&
               AttributeType <= TInstantAttributeType::References;
    }
};

using TInstantObjectFactory = TInstantObject* (*)();

// One registered persistent class: its name, parent, storage and attributes (inherited ones
// first, in declaration order).
class TInstantClassMetadata
{
public:
    TInstantClassMetadata(const QMetaObject* MetaObject, TInstantObjectFactory Factory,
                          TInstantStorageKind Storage);

    const QString& Name() const { return FName; }
    const QMetaObject* MetaObject() const { return FMetaObject; }
    const TInstantClassMetadata* Parent() const;
    TInstantStorageKind StorageKind() const { return FStorage; }
    bool IsStored() const { return FStorage == TInstantStorageKind::Stored; }
    // The table name: the class name without its leading "T".
    QString StorageName() const;
    bool IsAbstract() const { return FFactory == nullptr; }
    bool InheritsFrom(const TInstantClassMetadata* Ancestor) const;

    const std::vector<TInstantAttributeMetadata>& Attributes() const;
    int AttributeCount() const { return int(Attributes().size()); }
    // Nothing for a missing name.
    const TInstantAttributeMetadata* FindAttribute(const QString& Name) const;
    // Raises EInstantError for a missing name.
    const TInstantAttributeMetadata& AttributeByName(const QString& Name) const;
    // The attribute at Offset in every object of the class; nothing when none lies there.
    const TInstantAttributeMetadata* AttributeAtOffset(std::ptrdiff_t Offset) const;

    // Declared defaults of published properties (Q_PROPERTY has none); inherited. An attribute's
    // default is its own and does not make one.
    void SetPropertyDefault(const QString& PropertyName, const QVariant& Value);
    QVariant PropertyDefault(const QString& PropertyName) const;

    // A new object of this class with its Initialize hook run; raises for an abstract class.
    TInstantObject* CreateObject() const;

private:
    void BuildAttributes() const;

    QString FName;
    const QMetaObject* FMetaObject;
    TInstantObjectFactory FFactory;
    TInstantStorageKind FStorage;
    mutable std::atomic<bool> FBuilt{false};
    mutable std::vector<TInstantAttributeMetadata> FAttributes;
    mutable QHash<QString, int> FAttributeIndex;
    // (offset, index) of every attribute, ordered by offset.
    mutable std::vector<std::pair<std::ptrdiff_t, int>> FOffsetIndex;
    QHash<QString, QVariant> FPropertyDefaults;
};

// The registry of persistent classes (the model).
class TInstantModel
{
public:
    static TInstantModel& Instance();

    TInstantClassMetadata& Register(const QMetaObject* MetaObject, TInstantObjectFactory Factory,
                                    TInstantStorageKind Storage);
    const TInstantClassMetadata* FindClass(const QString& ClassName) const;
    // Raises EInstantError for an unknown name.
    const TInstantClassMetadata& ClassByName(const QString& ClassName) const;
    // The registered class of MetaObject or of its nearest registered ancestor.
    const TInstantClassMetadata* FindByMetaObject(const QMetaObject* MetaObject) const;
    // Every registered class, in order of registration.
    std::vector<const TInstantClassMetadata*> Classes() const;
    size_t ClassCount() const { return FClasses.size(); }
    // Every registered class that inherits from Ancestor (itself included).
    std::vector<const TInstantClassMetadata*> Descendants(const TInstantClassMetadata& Ancestor) const;
    // One lasting copy of a class name, registered or not, that references share.
    const QString* SharedClassName(const QString& ClassName);

private:
    std::vector<std::unique_ptr<TInstantClassMetadata>> FClasses;
    QHash<QString, TInstantClassMetadata*> FByName;
    // The classes by the address of their name's text, which every copy of the name shares.
    QHash<const QChar*, TInstantClassMetadata*> FByNameText;
    mutable QHash<const QMetaObject*, const TInstantClassMetadata*> FByMetaObject;
    QHash<QString, const QString*> FSharedNames;
    std::vector<std::unique_ptr<QString>> FUnregisteredNames;
    friend class TInstantClassMetadata;
    // Metadata is built on first use, and the project validator reads objects on its own thread.
    mutable QRecursiveMutex FMutex;
};

template <class T>
TInstantObject* InstantConstruct()
{
    return new T;
}

// Registers T with the model; an abstract class gets no factory.
template <class T>
TInstantClassMetadata& InstantRegisterClass(TInstantStorageKind Storage = TInstantStorageKind::Embedded)
{
    static_assert(std::is_same_v<decltype(&T::metaObject), const QMetaObject* (T::*)() const>,
                  "a persistent class names INSTANT_OBJECT after Q_GADGET");
    TInstantObjectFactory Factory = nullptr;
    if constexpr (!std::is_abstract_v<T>)
        Factory = &InstantConstruct<T>;
    return TInstantModel::Instance().Register(&T::staticMetaObject, Factory, Storage);
}

// Collects the attribute declarations of a prototype object while its class metadata is built.
class TInstantAttributeCollector
{
public:
    // Asked by every attribute of every object made: inline.
    static TInstantAttributeCollector* Active() { return FActive; }
    TInstantAttributeCollector();
    ~TInstantAttributeCollector();

    // The first object constructed while collecting is the prototype; objects that its
    // constructor makes in turn are not.
    void ObjectConstructed(const TInstantObject* Object);

    // A member of Owner; only the prototype's members are attributes of the class.
    void Add(const TInstantObject* Owner, const void* Member, TInstantAttributeMetadata Metadata);
    std::vector<TInstantAttributeMetadata> Take() { return std::move(FAttributes); }

private:
    static constinit thread_local TInstantAttributeCollector* FActive;
    const TInstantObject* FPrototype;
    TInstantAttributeCollector* FPrevious;
    std::vector<TInstantAttributeMetadata> FAttributes;
};
