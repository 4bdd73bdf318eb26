#pragma once

#include <QString>

// The file operations of the synchronisation, below a root folder that they never leave: each
// folder on the way is opened from the root by its name without following a link, so a link in
// the tree (a folder linked elsewhere, a file that is a link) stops the operation with its name,
// and nothing is written or deleted through it.

// Copies Source to Root/Relative whole or not at all: into a temporary file beside it (named by
// SyncTemporaryPattern), synced, given the source's mode and time, then renamed over the
// target. Missing folders are made. Raises Exception naming the file and the reason.
void CopyFileBelow(const QString& Source, const QString& Root, const QString& Relative);
// Deletes Root/Relative, then its folders while they are empty, upwards, never Root itself. A
// file that is not there is no failure.
void DeleteFileBelow(const QString& Root, const QString& Relative);
// Whether FileName is one of the temporary copies, which a run ended before their rename
// leaves behind: "." + the target's name + ".quorva-sync-" + six letters or digits.
bool IsSyncLeftover(const QString& FileName);
// Removes those in Folder (not below it).
void RemoveSyncLeftovers(const QString& Folder);
