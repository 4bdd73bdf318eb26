#pragma once

// What the JSON writer and reader share about objects: their published properties.

#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <vector>

class QObject;

// The published properties of a class (the Q_PROPERTYs below QObject's own), sorted by name
// without regard to case.
struct TJsonPropertyTable
{
    std::vector<QMetaProperty> Sorted;
    std::vector<QString> Names; // "\"Name\":" as written
};

const TJsonPropertyTable& JsonPropertiesOf(const QMetaObject* Meta);
// The object a property value points to; nullptr for any other value.
QObject* JsonObjectOf(const QVariant& Value);
