/*
 * Carries the life of a persistent object: counted release, class lookup, ownership, change
 * reporting, copying and storage through a connector. A change sets the changed flag, runs the
 * object's hook and event, tells the thread's notifiers and then climbs to the owner, which does
 * the same. Attributes are reached through class metadata by index, name or member offset, so
 * those calls need a registered class or ancestor.
 */
#include "platform/persistence/InstantObject.h"

#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantPart.h"

#include <QHash>
#include <QMutex>

using namespace Qt::StringLiterals;

TInstantObject::TInstantObject()
{
    if (TInstantAttributeCollector* Collector = TInstantAttributeCollector::Active())
        Collector->ObjectConstructed(this);
}

TInstantObject::~TInstantObject()
{
    // The event table is keyed by address, so the entry has to go before the address can be
    // reused.
    SetOnChange({});
    if (FConnector)
        FConnector->ObjectDetached(this);
}

void TInstantObject::Release()
{
    Q_ASSERT(FRefCount > 0);
    if (--FRefCount > 0)
        return;
    // Hooks may take and drop counts of their own while the object goes; keep it alive.
    FRefCount = 1;
    Finalize();
    FRefCount = 0;
    delete this;
}

const TInstantClassMetadata& TInstantObject::ClassMetadata() const
{
    // Looked up once and cached. Don't call this from a constructor: metaObject() answers the
    // class still under construction there, and that answer would stay cached.
    if (!FClassMetadata) {
        FClassMetadata = TInstantModel::Instance().FindByMetaObject(metaObject());
        if (!FClassMetadata)
            throw EInstantError(
                u"Class not registered: %1"_s.arg(QString::fromLatin1(metaObject()->className())));
    }
    return *FClassMetadata;
}

QString TInstantObject::ClassName() const
{
    // The registered name is shared by every object of the class.
    const TInstantClassMetadata* Class = FClassMetadata;
    if (!Class)
        Class = TInstantModel::Instance().FindByMetaObject(metaObject());
    // The metadata found may belong to a registered ancestor; an unregistered class then answers
    // its own C++ name instead of the ancestor's.
    if (Class && Class->MetaObject() == metaObject())
        return Class->Name();
    return QString::fromLatin1(metaObject()->className());
}

bool TInstantObject::InheritsFrom(const char* ClassName) const
{
    for (const QMetaObject* Meta = metaObject(); Meta; Meta = Meta->superClass())
        if (qstrcmp(Meta->className(), ClassName) == 0)
            return true;
    return false;
}

void TInstantObject::SetId(const QString& Id)
{
    if (FId == Id)
        return;
    FId = Id;
    Changed();
}

QString TInstantObject::Caption() const
{
    return FId;
}

TInstantConnector* TInstantObject::Connector() const
{
    // The nearest connector up the owner chain wins, so a part without one of its own follows its
    // owner.
    for (const TInstantObject* Object = this; Object; Object = Object->FOwner)
        if (Object->FConnector)
            return Object->FConnector;
    return TInstantConnector::DefaultConnector();
}

void TInstantObject::SetConnector(TInstantConnector* Connector)
{
    if (FConnector == Connector)
        return;
    if (FConnector)
        FConnector->ObjectDetached(this);
    FConnector = Connector;
    // The flag speaks of storage in the connector just left, so a new connector starts with the
    // object not persistent. Setting the same connector again returns earlier and keeps it.
    FFlags &= ~fPersistent;
    if (FConnector)
        FConnector->ObjectAttached(this);
}

int TInstantObject::AttributeCount() const
{
    return ClassMetadata().AttributeCount();
}

// The metadata was read from a prototype of this very class (or of an ancestor, whose
// attributes lie at the same place in every descendant).
TInstantAttribute TInstantObject::AttributeAt(int Index) const
{
    const auto& List = ClassMetadata().Attributes();
    if (Index < 0 || Index >= int(List.size()))
        throw EInstantError(u"List index out of bounds (%1)"_s.arg(Index));
    return TInstantAttribute(const_cast<TInstantObject*>(this), List[Index]);
}

std::optional<TInstantAttribute> TInstantObject::FindAttribute(const QString& Name) const
{
    if (const TInstantAttributeMetadata* Metadata = ClassMetadata().FindAttribute(Name))
        return TInstantAttribute(const_cast<TInstantObject*>(this), *Metadata);
    return std::nullopt;
}

TInstantAttribute TInstantObject::AttributeByName(const QString& Name) const
{
    return TInstantAttribute(const_cast<TInstantObject*>(this), ClassMetadata().AttributeByName(Name));
}

const TInstantAttributeMetadata& TInstantObject::MetadataOfMember(const void* Member) const
{
    // The distance in bytes from the start of the object: a member at address 1048 of an object at
    // 1000 has offset 48.
    const std::ptrdiff_t Offset = static_cast<const char*>(Member) - reinterpret_cast<const char*>(this);
    if (const TInstantAttributeMetadata* Metadata = ClassMetadata().AttributeAtOffset(Offset))
        return *Metadata;
    throw EInstantError(u"No attribute of %1 at offset %2"_s.arg(ClassName()).arg(Offset));
}

void TInstantObject::ResetAttributes()
{
    for (int I = 0, N = AttributeCount(); I < N; ++I)
        AttributeAt(I).SetToDefault();
}

void TInstantObject::Changed()
{
    // The mark is set even while changes are disabled; the notification is dropped then, not
    // postponed until they are enabled.
    FFlags |= fChanged;
    if (FChangesDisabled == 0)
        NotifyChanged();
}

void TInstantObject::EnableChanges()
{
    // The counter is an unsigned byte: a surplus decrement at 0 would wrap to 255 and leave
    // changes disabled.
    if (FChangesDisabled > 0)
        --FChangesDisabled;
}

void TInstantObject::HandleAttributeChanged(const void* Member)
{
    FFlags |= fChanged;
    if (FChangesDisabled > 0)
        return;
    AttributeChanged(TInstantAttribute(this, MetadataOfMember(Member)));
    NotifyChanged();
}

void TInstantObject::HandleOwnedObjectChanged(TInstantObject* Part)
{
    // An owner with changes disabled is marked but ends the climb here, so its own owner hears
    // nothing.
    FFlags |= fChanged;
    if (FChangesDisabled > 0)
        return;
    OwnedObjectChanged(Part);
    NotifyChanged();
}

void TInstantObject::NotifyChanged()
{
    // OnChange() returns a copy and has released the table's lock by now, so the handler may
    // itself call SetOnChange.
    if (FFlags & fHasOnChange)
        if (const TInstantNotifyEvent Event = OnChange())
            Event(this);
    TInstantObjectNotifiers::Notify(this, TInstantNotification::Changed);
    if (FOwner)
        FOwner->HandleOwnedObjectChanged(this);
}

TInstantObjectAttribute* TInstantObject::OwnerAttribute() const
{
    if (!FOwner || FOwnerAttributeIndex == NoOwnerAttribute)
        return nullptr;
    return &FOwner->AttributeAt(FOwnerAttributeIndex).As<TInstantObjectAttribute>();
}

void TInstantObject::SetOwner(TInstantObject* Owner, TInstantObjectAttribute* Attribute, bool Silently)
{
    // Silently is for owners that are going: their metadata is not asked then.
    TInstantObject* OldOwner = FOwner;
    // Must be read before the two fields below are overwritten, since OwnerAttribute() works from
    // them.
    TInstantObjectAttribute* OldAttribute = Silently ? nullptr : OwnerAttribute();
    FOwner = Owner;
    FOwnerAttributeIndex = Attribute ? quint16(Owner->MetadataOfMember(Attribute).Index) : NoOwnerAttribute;
    // The hook runs last and therefore sees the new owner in place.
    if (!Silently && (OldOwner != Owner || OldAttribute != Attribute))
        OwnerChanged(OldOwner, OldAttribute);
}

namespace {
// One table serves the objects of all threads, hence the mutex.
struct TChangeEvents
{
    QMutex Mutex;
    QHash<const TInstantObject*, TInstantNotifyEvent> Events;
};

TChangeEvents& ChangeEvents()
{
    // Never destroyed: objects may still go while static destructors run.
    static TChangeEvents* Instance = new TChangeEvents;
    return *Instance;
}
} // namespace

TInstantNotifyEvent TInstantObject::OnChange() const
{
    if (!(FFlags & fHasOnChange))
        return {};
    TChangeEvents& Table = ChangeEvents();
    QMutexLocker Lock(&Table.Mutex);
    return Table.Events.value(this);
}

void TInstantObject::SetOnChange(const TInstantNotifyEvent& Event)
{
    // The destructor comes through here for every object; those without an event leave without
    // taking the lock.
    if (!Event && !(FFlags & fHasOnChange))
        return;
    TChangeEvents& Table = ChangeEvents();
    QMutexLocker Lock(&Table.Mutex);
    if (Event) {
        Table.Events.insert(this, Event);
        FFlags |= fHasOnChange;
    } else {
        Table.Events.remove(this);
        FFlags &= ~fHasOnChange;
    }
}

void TInstantObject::SetPersistent(bool Persistent)
{
    if (Persistent)
        FFlags |= fPersistent;
    else
        FFlags &= ~fPersistent;
}

void TInstantObject::Assign(const TInstantObject& Source)
{
    if (&Source == this)
        return;
    const TInstantClassMetadata& SourceClass = Source.ClassMetadata();
    const TInstantClassMetadata& TargetClass = ClassMetadata();
    for (const TInstantAttributeMetadata& Attribute : SourceClass.Attributes()) {
        // Objects of one class pair attributes directly; otherwise the name decides, and the type
        // must match too. "Text" at index 2 in the source may fill "Text" at index 5 here.
        // Attributes without a partner keep their values.
        const TInstantAttributeMetadata* Target =
            &SourceClass == &TargetClass ? &Attribute : TargetClass.FindAttribute(Attribute.Name);
        if (Target && Target->AttributeType == Attribute.AttributeType)
            AttributeAt(Target->Index).Assign(Source.AttributeAt(Attribute.Index));
    }
}

TInstantPtr<TInstantObject> TInstantObject::Clone(TInstantConnector* Connector) const
{
    // The smart pointer holds the copy from the start, so it is freed if a later step throws.
    // Assign comes last and overwrites what Initialize set.
    TInstantPtr<TInstantObject> Copy(ClassMetadata().CreateObject());
    Copy->SetConnector(Connector);
    Copy->Assign(*this);
    return Copy;
}

static TInstantConnector& RequireConnector(const TInstantObject* Object)
{
    // Owner and default connectors count too; the error is raised only when none of them exists.
    TInstantConnector* Connector = Object->Connector();
    if (!Connector)
        throw EInstantError(u"No connector for %1 \"%2\""_s.arg(Object->ClassName(), Object->Id()));
    return *Connector;
}

void TInstantObject::Store()
{
    // Runs before a connector is looked for, so its effects remain even if storing then raises.
    BeforeStore();
    DoStore();
}

void TInstantObject::DoStore()
{
    RequireConnector(this).StoreObject(this);
}

void TInstantObject::Dispose()
{
    RequireConnector(this).DisposeObject(this);
}

void TInstantObject::Refresh()
{
    RequireConnector(this).RefreshObject(this);
    // Skipped when the refresh raises.
    AfterRefresh();
}

void TInstantObject::Init()
{
    // Kept out of the constructor, where a virtual call would not reach the derived class.
    // Watchers of Created see the object already initialized.
    Initialize();
    TInstantObjectNotifiers::Notify(this, TInstantNotification::Created);
}

TInstantPtr<TInstantObject> InstantCreateByName(const QString& ClassName, TInstantConnector* Connector)
{
    TInstantPtr<TInstantObject> Object(TInstantModel::Instance().ClassByName(ClassName).CreateObject());
    Object->SetConnector(Connector);
    return Object;
}

TInstantObject* InstantObjectOf(const QVariant& Value)
{
    const QMetaType Type = Value.metaType();
    // An empty variant, a plain value or a pointer to an unrelated gadget fails here. A variant
    // holding a null pointer of a persistent class passes and yields null below.
    if (!(Type.flags() & QMetaType::PointerToGadget) || !Type.metaObject() ||
        !Type.metaObject()->inherits(&TInstantObject::staticMetaObject))
        return nullptr;
    // Every persistent class derives from TInstantObject alone, so the pointer is the object's.
    return *static_cast<TInstantObject* const*>(Value.constData());
}
