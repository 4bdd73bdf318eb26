#pragma once

#include <QString>

#include <memory>
#include <vector>

class TInstantClassMetadata;

// The object streams write an attribute only when it differs from its default, since a reader
// starts from the default. An object made new starts with other values where its class sets
// them (in its constructor or Initialize); such attributes are written whatever their value,
// or a reader would give back the class's value instead of the default that was saved.

// Attribute AttributeName (own or inherited) of Class and its descendants is written always.
void InstantSetStreamedAlways(const TInstantClassMetadata& Class, const QString& AttributeName);
// By attribute index: whether the streams write the attribute of an object of Class always.
std::shared_ptr<const std::vector<bool>> InstantStreamedAlways(const TInstantClassMetadata& Class);
