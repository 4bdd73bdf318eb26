#pragma once

#include <QString>

// The legacy agreements file (".prv") of the earlier version: it is converted once into the
// user database and then moved out of the way under a backup name, so that it is never
// converted twice. The backups of "Agreements.prv" are "Agreements-backup1.prv",
// "Agreements-backup2.prv" and so on.
class TPrivateDataManager
{
public:
    explicit TPrivateDataManager(const QString& FileName);

    const QString& FileName() const { return FFileName; }
    QString BackupFileName(int Number) const;
    // Renames the file to the first backup name not taken yet; nothing when there is no file.
    // Raises Exception when it cannot be renamed.
    void BackupFile();
    // Renames the newest backup of the unbroken series from 1 back to the file name; nothing
    // without a backup 1, or while a file of that name exists (it is never overwritten).
    void RestoreBackup();

private:
    QString FFileName;
};
