#pragma once

// What the JSON writer and reader share about objects: their published properties.

#include "foundation/Json.h"

#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <vector>

// The published properties of a class (for a QObject the Q_PROPERTYs below QObject's own), sorted by name
// without regard to case.
struct TJsonPropertyTable
{
    std::vector<QMetaProperty> Sorted;
    std::vector<QString> Names; // "\"Name\":" as written
};

const TJsonPropertyTable& JsonPropertiesOf(const QMetaObject* Meta);
