#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class TInstantObject;
struct QMetaObject;

// A read-only field that a function computes from an object, for classes whose published
// properties lack a value that a grid shows: exposers offer it beside the properties of the
// class it is registered for and of that class's descendants, and field paths of one step read
// it. A published property of the same name wins.
struct TInstantComputedField
{
    const QMetaObject* Class = nullptr;
    QString Name;
    QMetaType Type;
    std::function<QVariant(TInstantObject& Object)> Read;
};

// Registering a name for a class twice keeps the first; registration belongs to start-up.
void InstantRegisterComputedField(TInstantComputedField Field);
// The field Name (without regard to case) of Class or its nearest ancestor; none without one.
const TInstantComputedField* InstantFindComputedField(const QMetaObject* Class, const QString& Name);
// Every computed field of Class and its ancestors.
std::vector<const TInstantComputedField*> InstantComputedFieldsOf(const QMetaObject* Class);
