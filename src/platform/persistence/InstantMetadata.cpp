/*
 * Keeps the registry of persistent classes and works out which attributes each class has and where
 * they lie in an object. Register files a class under its name, and look-ups by name, by shared
 * name text or by meta object lead back to the same TInstantClassMetadata. Attributes are found
 * late: the first Attributes call builds a prototype while a TInstantAttributeCollector is active,
 * then keeps the list with an index by name and one by offset. Ancestry comes from Qt's meta
 * objects.
 */
#include "platform/persistence/InstantMetadata.h"

#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantObject.h"

#include <QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;

// Each thread has its own active collector, so a prototype built on one thread does not report to
// a collector on another.
constinit thread_local TInstantAttributeCollector* TInstantAttributeCollector::FActive = nullptr;

TInstantClassMetadata::TInstantClassMetadata(const QMetaObject* MetaObject, TInstantObjectFactory Factory,
                                             TInstantStorageKind Storage)
    : FName(QString::fromLatin1(MetaObject->className()))
    , FMetaObject(MetaObject)
    , FFactory(Factory)
    , FStorage(Storage)
{
}

const TInstantClassMetadata* TInstantClassMetadata::Parent() const
{
    const QMetaObject* Super = FMetaObject->superClass();
    // FindByMetaObject climbs on past unregistered classes, so this is the nearest registered
    // ancestor, not necessarily the direct base.
    return Super ? TInstantModel::Instance().FindByMetaObject(Super) : nullptr;
}

QString TInstantClassMetadata::StorageName() const
{
    // "TPerson" is stored as "Person"; a name without a leading capital T stays whole.
    return FName.startsWith(QLatin1Char('T')) ? FName.mid(1) : FName;
}

bool TInstantClassMetadata::InheritsFrom(const TInstantClassMetadata* Ancestor) const
{
    return Ancestor && FMetaObject->inherits(Ancestor->FMetaObject);
}

const std::vector<TInstantAttributeMetadata>& TInstantClassMetadata::Attributes() const
{
    if (!FBuilt) {
        // The lock is held throughout BuildAttributes, whose Parent call locks the same mutex
        // again, so FMutex has to be recursive.
        QMutexLocker Lock(&TInstantModel::Instance().FMutex);
        if (!FBuilt)
            BuildAttributes();
    }
    return FAttributes;
}

// Attributes are declared as members of the classes; one prototype object tells where they lie.
// An abstract class shows the attributes of its nearest concrete-by-metadata ancestor.
void TInstantClassMetadata::BuildAttributes() const
{
    std::vector<TInstantAttributeMetadata> List;
    if (FFactory) {
        // The collector has to exist before the prototype is made, since its constructor is what
        // makes it the active one.
        TInstantAttributeCollector Collector;
        std::unique_ptr<TInstantObject> Prototype(FFactory());
        List = Collector.Take();
    } else if (const TInstantClassMetadata* Ancestor = Parent()) {
        List = Ancestor->Attributes();
    }
    for (int I = 0; I < int(List.size()); ++I) {
        List[I].Index = I;
        FAttributeIndex.insert(List[I].Name, I);
        FOffsetIndex.emplace_back(List[I].Offset, I);
    }
    std::sort(FOffsetIndex.begin(), FOffsetIndex.end());
    FAttributes = std::move(List);
    FBuilt = true;
}

const TInstantAttributeMetadata* TInstantClassMetadata::FindAttribute(const QString& Name) const
{
    // This call comes first because it may be what fills FAttributeIndex, read on the next line.
    const auto& List = Attributes();
    auto It = FAttributeIndex.constFind(Name);
    return It == FAttributeIndex.cend() ? nullptr : &List[*It];
}

const TInstantAttributeMetadata* TInstantClassMetadata::AttributeAtOffset(std::ptrdiff_t Offset) const
{
    const auto& List = Attributes();
    // Indexes start at 0, so (Offset, 0) sorts no later than the entry for that offset. With
    // offsets 16 and 40, asking for 24 lands on 40, and the comparison below turns that into null.
    auto It = std::lower_bound(FOffsetIndex.begin(), FOffsetIndex.end(), std::pair(Offset, 0));
    return It != FOffsetIndex.end() && It->first == Offset ? &List[It->second] : nullptr;
}

const TInstantAttributeMetadata& TInstantClassMetadata::AttributeByName(const QString& Name) const
{
    if (const TInstantAttributeMetadata* Found = FindAttribute(Name))
        return *Found;
    throw EInstantError(u"Attribute not found: %1.%2"_s.arg(FName, Name));
}

void TInstantClassMetadata::SetPropertyDefault(const QString& PropertyName, const QVariant& Value)
{
    FPropertyDefaults.insert(PropertyName, Value);
}

QVariant TInstantClassMetadata::PropertyDefault(const QString& PropertyName) const
{
    // The nearest class with a default wins, so a descendant overrides its ancestors; with none,
    // the answer is an invalid QVariant.
    for (const TInstantClassMetadata* Class = this; Class; Class = Class->Parent()) {
        auto It = Class->FPropertyDefaults.constFind(PropertyName);
        if (It != Class->FPropertyDefaults.cend())
            return *It;
    }
    return {};
}

TInstantObject* TInstantClassMetadata::CreateObject() const
{
    if (!FFactory)
        throw EInstantError(u"Cannot create an object of the abstract class %1"_s.arg(FName));
    // Until release the pointer owns the object, so it is deleted if Init throws.
    std::unique_ptr<TInstantObject> Object(FFactory());
    // Made of this very class: the object need not look its class up.
    Object->FClassMetadata = this;
    Object->Init();
    return Object.release();
}

TInstantModel& TInstantModel::Instance()
{
    static TInstantModel Model;
    return Model;
}

TInstantClassMetadata& TInstantModel::Register(const QMetaObject* MetaObject, TInstantObjectFactory Factory,
                                               TInstantStorageKind Storage)
{
    QMutexLocker Lock(&FMutex);
    const QString Name = QString::fromLatin1(MetaObject->className());
    // Registering a name again returns the first metadata and ignores the new factory and storage
    // kind.
    if (TInstantClassMetadata* Existing = FByName.value(Name))
        return *Existing;
    // Each class has its own allocation, so the raw pointers in the maps and in objects hold while
    // FClasses grows.
    FClasses.push_back(std::make_unique<TInstantClassMetadata>(MetaObject, Factory, Storage));
    TInstantClassMetadata* Class = FClasses.back().get();
    FByName.insert(Name, Class);
    // The key is the address of the characters, not the text. A QString copy shares that buffer
    // and is found; an equal text built separately is not, and needs FByName.
    FByNameText.insert(Class->Name().constData(), Class);
    // Cached answers may be outdated: a class that resolved to its grandparent, or to null, may
    // now have a nearer registered ancestor.
    FByMetaObject.clear();
    return *Class;
}

// References and metadata pass on copies of the registered names: those are found without
// hashing their text.
const TInstantClassMetadata* TInstantModel::FindClass(const QString& ClassName) const
{
    if (TInstantClassMetadata* Shared = FByNameText.value(ClassName.constData()))
        return Shared;
    return FByName.value(ClassName);
}

const TInstantClassMetadata& TInstantModel::ClassByName(const QString& ClassName) const
{
    if (const TInstantClassMetadata* Class = FindClass(ClassName))
        return *Class;
    throw EInstantError(u"Class not registered: %1"_s.arg(ClassName));
}

const TInstantClassMetadata* TInstantModel::FindByMetaObject(const QMetaObject* MetaObject) const
{
    QMutexLocker Lock(&FMutex);
    auto It = FByMetaObject.constFind(MetaObject);
    if (It != FByMetaObject.cend())
        return *It;
    const TInstantClassMetadata* Found = nullptr;
    for (const QMetaObject* Meta = MetaObject; Meta && !Found; Meta = Meta->superClass())
        Found = FByName.value(QString::fromLatin1(Meta->className()));
    // The answer is kept under the meta object first asked for, null included, so an unregistered
    // hierarchy is climbed once until the next registration.
    FByMetaObject.insert(MetaObject, Found);
    return Found;
}

std::vector<const TInstantClassMetadata*> TInstantModel::Classes() const
{
    std::vector<const TInstantClassMetadata*> Result;
    for (const auto& Class : FClasses)
        Result.push_back(Class.get());
    return Result;
}

std::vector<const TInstantClassMetadata*>
TInstantModel::Descendants(const TInstantClassMetadata& Ancestor) const
{
    std::vector<const TInstantClassMetadata*> Result;
    // QMetaObject::inherits also holds for the class itself, so Ancestor is part of the result,
    // which follows registration order.
    for (const auto& Class : FClasses)
        if (Class->InheritsFrom(&Ancestor))
            Result.push_back(Class.get());
    return Result;
}

const QString* TInstantModel::SharedClassName(const QString& ClassName)
{
    if (const TInstantClassMetadata* Class = FByNameText.value(ClassName.constData()))
        return &Class->Name();
    QMutexLocker Lock(&FMutex);
    if (const QString* Shared = FSharedNames.value(ClassName))
        return Shared;
    const QString* Shared = nullptr;
    if (const TInstantClassMetadata* Class = FByName.value(ClassName)) {
        Shared = &Class->Name();
    } else {
        // The copy lives on the heap so that the pointer given out stays valid as more names are
        // added.
        FUnregisteredNames.push_back(std::make_unique<QString>(ClassName));
        Shared = FUnregisteredNames.back().get();
    }
    FSharedNames.insert(ClassName, Shared);
    return Shared;
}

TInstantAttributeCollector::TInstantAttributeCollector()
    : FPrototype(nullptr)
    , FPrevious(std::exchange(FActive, this))
{
}

TInstantAttributeCollector::~TInstantAttributeCollector()
{
    // Collectors nest like a stack: the outer one becomes active again, so they must end in
    // reverse order on the thread that made them.
    FActive = FPrevious;
}

void TInstantAttributeCollector::ObjectConstructed(const TInstantObject* Object)
{
    // The first object constructed is the prototype; objects made during its construction come
    // later, and Add leaves out their attributes.
    if (!FPrototype)
        FPrototype = Object;
}

void TInstantAttributeCollector::Add(const TInstantObject* Owner, const void* Member,
                                     TInstantAttributeMetadata Metadata)
{
    if (Owner != FPrototype)
        return;
    // The offset counts bytes from the TInstantObject part: a member at address 1040 of an object
    // at 1000 gets 40. AttributeAtOffset expects the same base.
    Metadata.Offset = static_cast<const char*>(Member) - reinterpret_cast<const char*>(FPrototype);
    FAttributes.push_back(std::move(Metadata));
}
