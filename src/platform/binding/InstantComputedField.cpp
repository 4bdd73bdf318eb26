/*
 * Keeps one process-wide list of computed fields and searches it in registration order. Lookups
 * climb from a class towards its ancestors, so a field registered for a descendant hides an
 * ancestor's namesake. Entries are not removed, so a pointer handed out stays good.
 */
#include "platform/binding/InstantComputedField.h"

#include <QMetaObject>

#include <deque>

namespace {

// A deque keeps the addresses that callers hold while fields are added.
std::deque<TInstantComputedField>& Registry()
{
    static std::deque<TInstantComputedField> Fields;
    return Fields;
}

} // namespace

void InstantRegisterComputedField(TInstantComputedField Field)
{
    for (const TInstantComputedField& Each : Registry())
        if (Each.Class == Field.Class && Each.Name.compare(Field.Name, Qt::CaseInsensitive) == 0)
            return;
    Registry().push_back(std::move(Field));
}

const TInstantComputedField* InstantFindComputedField(const QMetaObject* Class, const QString& Name)
{
    for (; Class; Class = Class->superClass())
        for (const TInstantComputedField& Each : Registry())
            if (Each.Class == Class && Each.Name.compare(Name, Qt::CaseInsensitive) == 0)
                return &Each;
    return nullptr;
}

std::vector<const TInstantComputedField*> InstantComputedFieldsOf(const QMetaObject* Class)
{
    std::vector<const TInstantComputedField*> Fields;
    // A name registered for both Class and an ancestor is listed twice, the nearer one first, so a
    // caller that wants unique names must keep the first.
    for (; Class; Class = Class->superClass())
        for (const TInstantComputedField& Each : Registry())
            if (Each.Class == Class)
                Fields.push_back(&Each);
    return Fields;
}
