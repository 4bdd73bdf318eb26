#pragma once

#include <QString>

#include <functional>

// The start-up's steps on the catalogue database file.

// Whether Path is the default catalogue in the program folder or the system profile's file.
bool IsDefaultDatabase(const QString& Path);
// A missing default catalogue is fetched through the patch service when the user agrees (Cancel
// ends the program); without a patch service the start-up ends, naming the file.
void CheckDatabaseInstalled();
// Where several database profiles are defined and the preferences use them, the user picks the
// one to work with (the catalogue forms install the choice); declining raises EAbort, which
// ends the start-up without a message.
void PickDatabaseProfile();
// A received replacement (".dbr" beside the catalogue) is taken into use when the user wants
// it, the catalogue kept as ".bak"; the catalogue file must exist; then its patches.
void PrepareCatalogueDatabase();
// True when the received file is now the catalogue. Each rename is checked: the current catalogue stays in
// place until the new one has taken its name, and a failure is rolled back and reported, so that no step
// loses the last good copy. Moves a file; the reason when it could not, else empty.
using TMoveFile = std::function<QString(const QString& From, const QString& To)>;
QString MoveFile(const QString& From, const QString& To);
bool UseReceivedDatabase(const QString& DatabasePath, const TMoveFile& Move = MoveFile);
// Raises "Filen findes ikke: <path>" when the catalogue file is missing.
void RequireDatabaseFile(const QString& DatabasePath);
