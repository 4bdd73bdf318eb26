#pragma once

#include <QString>

// Puts the names Folder holds on the disk, so that a rename or a removal in it survives a power
// cut. Errors are left alone: some file systems cannot sync a folder, and then nothing can be
// done.
void SyncFolder(const QString& Folder);
