#pragma once

#include <QString>
#include <QStringList>

// Registry helpers under the current user.

// Strings := the names of Key's sub keys; empty when Key cannot be opened.
void GetRegistrySubKeys(const QString& Key, QStringList& Strings);
// Deletes Key with all its sub keys; false when it did not exist or the change could not be
// written.
bool DeleteRegistryKey(const QString& Key);
