/*
 * Builds the sorted property table of a class once per thread, and gives QObjects and gadgets one
 * way to be read and written. The TJsonObject constructor chosen fixes which Qt access path Read
 * and Write take later, while Of goes from a property value to the object it points to, so that
 * callers can descend into nested objects.
 */
#include "foundation/JsonProperties.h"

#include "platform/persistence/InstantObject.h"

#include <QHash>
#include <QObject>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

const TJsonPropertyTable& JsonPropertiesOf(const QMetaObject* Meta)
{
    // Per thread, so that pipe listeners may read and write transfer objects too.
    thread_local QHash<const QMetaObject*, std::shared_ptr<TJsonPropertyTable>> Cache;
    // The hash holds shared pointers, so a table stays at its address, and references to it stay
    // good, when later classes make the hash grow.
    std::shared_ptr<TJsonPropertyTable>& Table = Cache[Meta];
    if (Table)
        return *Table;
    Table = std::make_shared<TJsonPropertyTable>();
    // A QObject's own properties are left out, and so are the persistent object's Id and
    // Caption: the JSON files of projects hold neither.
    int First = 0;
    if (Meta->inherits(&QObject::staticMetaObject))
        First = QObject::staticMetaObject.propertyCount();
    else if (Meta->inherits(&TInstantObject::staticMetaObject))
        First = TInstantObject::staticMetaObject.propertyCount();
    for (int I = First; I < Meta->propertyCount(); ++I) {
        const QMetaProperty Property = Meta->property(I);
        if (Property.isReadable())
            Table->Sorted.push_back(Property);
    }
    std::stable_sort(
        Table->Sorted.begin(), Table->Sorted.end(), [](const QMetaProperty& A, const QMetaProperty& B) {
            return QLatin1StringView(A.name()).compare(QLatin1StringView(B.name()), Qt::CaseInsensitive) < 0;
        });
    for (const QMetaProperty& Property : Table->Sorted)
        Table->Names.push_back(QLatin1Char('"') + QString::fromLatin1(Property.name()) + u"\":"_s);
    return *Table;
}

TJsonObject::TJsonObject(const QObject* Object)
    : FMetaObject(Object ? Object->metaObject() : nullptr)
    , FPointer(const_cast<QObject*>(Object))
{
}

TJsonObject::TJsonObject(const TInstantObject* Object)
    : FMetaObject(Object ? Object->metaObject() : nullptr)
    , FPointer(const_cast<TInstantObject*>(Object))
    , FIsGadget(true)
{
}

QVariant TJsonObject::Read(const QMetaProperty& Property) const
{
    return FIsGadget ? Property.readOnGadget(FPointer) : Property.read(static_cast<QObject*>(FPointer));
}

void TJsonObject::Write(const QMetaProperty& Property, const QVariant& Value) const
{
    if (FIsGadget)
        Property.writeOnGadget(FPointer, Value);
    else
        Property.write(static_cast<QObject*>(FPointer), Value);
}

TJsonObject TJsonObject::Of(const QVariant& Value)
{
    if (const TInstantObject* Object = InstantObjectOf(Value))
        return Object;
    // Qt sets this flag for pointers to classes derived from QObject too. A null pointer gives a
    // TJsonObject that tests false.
    if (Value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return Value.value<QObject*>();
    return {};
}
