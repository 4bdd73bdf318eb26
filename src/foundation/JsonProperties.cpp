#include "foundation/JsonProperties.h"

#include <QHash>
#include <QObject>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

const TJsonPropertyTable& JsonPropertiesOf(const QMetaObject* Meta)
{
    // Per thread, so that pipe listeners may read and write transfer objects too.
    thread_local QHash<const QMetaObject*, std::shared_ptr<TJsonPropertyTable>> Cache;
    std::shared_ptr<TJsonPropertyTable>& Table = Cache[Meta];
    if (Table)
        return *Table;
    Table = std::make_shared<TJsonPropertyTable>();
    for (int I = QObject::staticMetaObject.propertyCount(); I < Meta->propertyCount(); ++I) {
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

QObject* JsonObjectOf(const QVariant& Value)
{
    return Value.metaType().flags().testFlag(QMetaType::PointerToQObject) ? Value.value<QObject*>()
                                                                          : nullptr;
}
