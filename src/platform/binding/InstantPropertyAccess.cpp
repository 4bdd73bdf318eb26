/*
 * Follows dotted property paths from a persistent object to read, write or describe the value at
 * their end. Each step turns its name into a property index for the class at hand, and the value
 * read there supplies the instance for the next step. Objects behind pointers are used in place,
 * but gadget values are copies in a variant, so a write has to carry them back up the path. A
 * single name that matches no property may still be a computed field, which can be read but not
 * written.
 */
#include "platform/binding/InstantPropertyAccess.h"
#include "platform/binding/InstantComputedField.h"

#include "platform/persistence/InstantObject.h"

#include <QMetaProperty>

namespace {

const QByteArray SelfName = QByteArrayLiteral("Self");

QVariant ReadProperty(const TInstantInstance& Instance, const QMetaProperty& Property)
{
    // Pointer is untyped, so IsGadget decides how it is used; a wrong flag would make the cast
    // below invalid.
    if (Instance.IsGadget)
        return Property.readOnGadget(Instance.Pointer);
    return Property.read(static_cast<QObject*>(Instance.Pointer));
}

bool WriteProperty(const TInstantInstance& Instance, const QMetaProperty& Property, const QVariant& Value)
{
    if (Instance.IsGadget)
        return Property.writeOnGadget(Instance.Pointer, Value);
    return Property.write(static_cast<QObject*>(Instance.Pointer), Value);
}

// The instance a property value leads to. Holder keeps a gadget value alive while it is read.
TInstantInstance InstanceOfValue(QVariant& Holder)
{
    const QMetaType Type = Holder.metaType();
    if (Type.flags() & QMetaType::PointerToQObject) {
        QObject* Object = *static_cast<QObject* const*>(Holder.constData());
        return Object ? TInstantInstance{Object->metaObject(), Object, false} : TInstantInstance{};
    }
    // Tested before the general gadget pointer, so that the object's own class is used. The
    // declared class would hide properties added by a derived one.
    if (TInstantObject* Object = InstantObjectOf(Holder))
        return InstantInstanceOf(Object);
    if (Type.flags() & QMetaType::PointerToGadget) {
        void* Gadget = *static_cast<void* const*>(Holder.constData());
        return Gadget ? TInstantInstance{Type.metaObject(), Gadget, true} : TInstantInstance{};
    }
    // The instance points into Holder itself, so it is valid only while Holder lives and is not
    // reassigned. The non-const data() detaches first, so writing through it leaves other copies
    // of the variant alone.
    if (Type.flags() & QMetaType::IsGadget)
        return {Type.metaObject(), Holder.data(), true};
    return {};
}

} // namespace

TInstantInstance InstantInstanceOf(TInstantObject* Object)
{
    if (!Object)
        return {};
    // Persistent objects are gadgets read in place, through their own class's meta-object.
    return {Object->metaObject(), Object, true};
}

bool InstantIsCompoundType(QMetaType Type)
{
    return Type.flags() & (QMetaType::PointerToQObject | QMetaType::PointerToGadget | QMetaType::IsGadget);
}

const QMetaObject* InstantMetaObjectOfType(QMetaType Type)
{
    return InstantIsCompoundType(Type) ? Type.metaObject() : nullptr;
}

// Looks through the remembered classes before searching by name. Class must not be null, since
// unused slots hold null and would match.
int TInstantPropertyPath::TStep::IndexIn(const QMetaObject* Class) const
{
    for (std::size_t I = 0; I < Classes.size(); ++I) {
        if (Classes[I] == Class)
            return Indexes[I];
    }
    // An exact match wins; the loop runs only while nothing is found, so it stops at the first
    // name that differs just in case.
    int Index = Class->indexOfProperty(Name.constData());
    // Property names were not case-sensitive in the old program's paths.
    for (int I = 0; Index < 0 && I < Class->propertyCount(); ++I) {
        if (qstricmp(Class->property(I).name(), Name.constData()) == 0)
            Index = I;
    }
    // A miss is remembered too, as -1, so a class without the property is not searched again while
    // it stays in the table. The slots are reused in turn: a fifth class overwrites the first.
    Classes[Next] = Class;
    Indexes[Next] = Index;
    Next = (Next + 1) % int(Classes.size());
    return Index;
}

TInstantPropertyPath::TInstantPropertyPath(const QString& Path)
    : FPath(Path)
    , FSelf(Path.compare(QLatin1StringView(SelfName), Qt::CaseInsensitive) == 0)
{
    // "Self" has no steps, so each method that walks FSteps must deal with FSelf beforehand.
    if (FSelf)
        return;
    const QStringList Names = Path.split(QLatin1Char('.'));
    FSteps.reserve(Names.size());
    for (const QString& Name : Names)
        FSteps.push_back(TStep{Name.toLatin1()});
}

// Works from declared types alone, without an object, so a property that only a derived class has
// is not found behind a pointer.
QMetaType TInstantPropertyPath::ValueType(const QMetaObject* Class) const
{
    if (FSelf)
        return Class ? QMetaType::fromType<TInstantObject*>() : QMetaType();
    for (std::size_t I = 0; I < FSteps.size() && Class; ++I) {
        const int Index = FSteps[I].IndexIn(Class);
        if (Index < 0) {
            // Computed fields are looked up by the whole path, and only when it is a single name
            // that no property matches.
            const TInstantComputedField* Computed =
                FSteps.size() == 1 ? InstantFindComputedField(Class, FPath) : nullptr;
            return Computed ? Computed->Type : QMetaType();
        }
        const QMetaType Type = Class->property(Index).metaType();
        if (I + 1 == FSteps.size())
            return Type;
        // Becomes null when the type has no properties to go into, which ends the loop with an
        // invalid type; "Name.Length" ends so if Name is a plain string.
        Class = InstantMetaObjectOfType(Type);
    }
    return {};
}

// A pointer step needs no setter, because the object behind it is changed in place.
bool TInstantPropertyPath::IsWritable(const QMetaObject* Class) const
{
    if (FSelf)
        return false;
    for (std::size_t I = 0; I < FSteps.size() && Class; ++I) {
        const int Index = FSteps[I].IndexIn(Class);
        if (Index < 0)
            return false;
        const QMetaProperty Property = Class->property(Index);
        if (I + 1 == FSteps.size())
            return Property.isWritable();
        // A gadget value is a copy, which must be written back into the property it came from.
        const QMetaType Type = Property.metaType();
        if ((Type.flags() & QMetaType::IsGadget) && !Property.isWritable())
            return false;
        Class = InstantMetaObjectOfType(Type);
    }
    return false;
}

QVariant TInstantPropertyPath::Read(TInstantObject* Object) const
{
    if (!Object)
        return {};
    if (FSelf)
        return QVariant::fromValue(Object);
    TInstantInstance Instance = InstantInstanceOf(Object);
    QVariant Holder;
    for (std::size_t I = 0;; ++I) {
        const int Index = FSteps[I].IndexIn(Instance.MetaObject);
        if (Index < 0) {
            const TInstantComputedField* Computed =
                FSteps.size() == 1 ? InstantFindComputedField(Instance.MetaObject, FPath) : nullptr;
            return Computed ? Computed->Read(*Object) : QVariant();
        }
        // Read into a separate variant because Instance may point into Holder; only afterwards may
        // Holder be replaced.
        QVariant Value = ReadProperty(Instance, Instance.MetaObject->property(Index));
        if (I + 1 == FSteps.size())
            return Value;
        Holder = std::move(Value);
        Instance = InstanceOfValue(Holder);
        if (!Instance)
            return {};
    }
}

// Keeps each level with its variant, which Write needs for the way back. The first level is the
// object itself and has no holder.
bool TInstantPropertyPath::Descend(TInstantObject* Object, std::vector<TLevel>& Levels) const
{
    Levels.push_back({InstantInstanceOf(Object), {}, -1});
    for (std::size_t I = 0; I < FSteps.size(); ++I) {
        TLevel& Level = Levels.back();
        Level.PropertyIndex = FSteps[I].IndexIn(Level.Instance.MetaObject);
        if (Level.PropertyIndex < 0)
            return false;
        if (I + 1 == FSteps.size())
            return true;
        TLevel Next;
        Next.Holder = ReadProperty(Level.Instance, Level.Instance.MetaObject->property(Level.PropertyIndex));
        Levels.push_back(std::move(Next));
        TLevel& Added = Levels.back();
        // Resolved after the push, so that the instance points into the variant stored in the
        // vector and not into the moved-from Next.
        Added.Instance = InstanceOfValue(Added.Holder);
        if (!Added.Instance)
            return false;
    }
    return false;
}

bool TInstantPropertyPath::Write(TInstantObject* Object, const QVariant& Value) const
{
    if (!Object || FSelf)
        return false;
    std::vector<TLevel> Levels;
    // Needed for correctness, not just speed: small gadgets lie inside their variant, so a
    // reallocation would leave the instances pointing at old memory. A path of n steps makes at
    // most n levels.
    Levels.reserve(FSteps.size());
    if (!Descend(Object, Levels))
        return false;
    const TLevel& Last = Levels.back();
    if (!WriteProperty(Last.Instance, Last.Instance.MetaObject->property(Last.PropertyIndex), Value))
        return false;
    // Gadgets are copies: write each changed one back into its holder, up to the first level
    // that is an object read in place.
    for (std::size_t I = Levels.size() - 1; I > 0; --I) {
        const QMetaType HolderType = Levels[I].Holder.metaType();
        // For "Price.Net" with Price a gadget, Net is set in the copy and the copy is then written
        // into the object's Price. If a step holds a pointer instead, its target was changed
        // directly and nothing above it needs writing.
        if (!(HolderType.flags() & QMetaType::IsGadget))
            break;
        const TLevel& Parent = Levels[I - 1];
        if (!WriteProperty(Parent.Instance, Parent.Instance.MetaObject->property(Parent.PropertyIndex),
                           Levels[I].Holder))
            return false;
    }
    return true;
}
