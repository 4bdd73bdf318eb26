#pragma once

#include <QString>

// Taking over the settings of version 1.5 on the first run of this version.

// Whether the program key exists under the current user.
bool HasProgramRegistryKey();
// The user settings stored under PreviousKey\Preferences, saved under CurrentKey\Preferences
// (which creates CurrentKey, so that this runs once).
void MigratePreferences(const QString& PreviousKey, const QString& CurrentKey);
// Copies the values and sub keys of From into To under the current user, with their types;
// nothing when From does not exist. Raises Exception when To cannot be written.
void CopyRegistryKey(const QString& From, const QString& To);
// When the program key is missing: the preferences and the shortcut bar's layout of the
// previous version's key are taken over. True when it ran.
bool MigrateRegistrySettings();
