#pragma once

#include "platform/persistence/InstantSQLiteBackup.h"

#include <QString>

// Makes Target a copy of the catalogue database Source under a busy cursor and the box
// "Databasen klargøres. Vent venligst.". Refused, before anything is written: Target the same
// file as Source, or the catalogue or user database the program works with (the open catalogue
// may be the source). The copy replaces an existing Target only once it is complete, so a
// failure leaves Target as it was and no file behind. Raises Exception with a Danish message
// naming the file. Progress (pages copied, pages in all) is for the caller's own use.
void CreateDatabaseReplica(const QString& Source, const QString& Target,
                           const TSQLiteBackupProgress& Progress = {});

// The full path of File with every link resolved, also when File itself does not exist yet.
QString CanonicalDatabasePath(const QString& File);
