#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QString>

#include <functional>

class TInstantConnector;
class TInstantObject;
class TPrivateData;

// The legacy agreements file (".prv") of the earlier version, the XML object text of its
// suppliers with their discount groups and article discounts inside one outer element. It is
// converted once into the user database and then moved out of the way under a backup name,
// so that it is never converted twice. The backups of "Agreements.prv" are
// "Agreements-backup1.prv", "Agreements-backup2.prv" and so on.
class TPrivateDataManager
{
public:
    // Text, and the position within Range.
    using TProgressEvent = std::function<void(const QString& Text, int Position, int Range)>;

    explicit TPrivateDataManager(const QString& FileName);
    ~TPrivateDataManager();

    TProgressEvent OnProgress;

    const QString& FileName() const { return FFileName; }
    // Loads the file and stores its suppliers, their groups and article prices in Connector
    // (the user database), updating the records of the same numbers, in one transaction.
    // Nothing happens without a file; errors pass on.
    void Convert(TInstantConnector* Connector);
    // The objects read from the file, in its order; loaded on first use.
    int ObjectCount();
    TInstantObject* Objects(int Index);

    QString BackupFileName(int Number) const;
    // Renames the file to the first backup name not taken yet; nothing when there is no file.
    // Raises Exception when it cannot be renamed.
    void BackupFile();
    // Renames the newest backup of the unbroken series from 1 back to the file name; nothing
    // without a backup 1, or while a file of that name exists (it is never overwritten).
    void RestoreBackup();

private:
    TPrivateData& Loaded();
    void DoProgress(const QString& Text, double Fraction);

    QString FFileName;
    TInstantPtr<TPrivateData> FLoaded;
};
