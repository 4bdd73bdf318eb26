#pragma once

#include "platform/rtl/Exceptions.h"

#include <QString>
#include <QTemporaryFile>

#include <functional>
#include <memory>

class QFile;

// The steps of a save at which tests inject a failure.
enum class TProjectSaveStep { Link, Rename, Rotate };
// Called before each step; a hook that raises makes that step fail. Empty outside tests.
using TProjectSaveFault = std::function<void(TProjectSaveStep Step)>;
TProjectSaveFault& ProjectSaveFault();

// The new file is in place, but the previous content could not become the first backup: it is
// kept under the name the message gives. The save itself succeeded.
class EBackupNotKept : public Exception
{
public:
    using Exception::Exception;
};

// A project file written whole or not at all: the content goes to a temporary file beside the
// target, and Commit puts it in place, so that the target and its backups exist at every
// instant. An existing target is held with a write lock from the start (another holder and
// a file that may not be written are refused). Commit then keeps the old content as the first
// of Generations backups (the rotation runs only once the new file is in place, and deletes
// the oldest generation last), renames the new file over the target and syncs the folder. A
// new target gets the permissions the user's umask leaves. A target that is a symbolic link
// saves the file it points to, with the backups and the temporary file beside that. Copies that
// a killed save of the same target left are removed first: the previous content that one had
// kept (newer than the first backup) becomes the first backup, so that no generation is lost.
// A rotation that fails once the new file is in place raises EBackupNotKept.
// Without Commit, or when it fails, the target and its backups stay as they were and the
// temporary file is removed.
class TProjectSaveFile : public QTemporaryFile
{
public:
    TProjectSaveFile(const QString& Target, int Generations);
    ~TProjectSaveFile() override;

    void Commit();
    // How the names of the temporary files of a save of Target begin; the rest is six letters or
    // digits, and "~" for the kept previous content.
    static QString TemporaryPrefix(const QString& Target);
    // The file written: the target with its links resolved.
    const QString& Target() const { return FTarget; }

private:
    // Backup Number of the target: its name with the extension ".bk" and Number.
    QString Generation(int Number) const;
    // The target is one of its own backups.
    bool IsOwnBackup() const;
    void KeepOldContent(const QString& Kept);
    void Rotate(const QString& Kept);
    // Removes what killed saves of the target left, rotating a kept previous content first.
    void RemoveLeftovers();

    QString FTarget;
    int FGenerations;
    std::unique_ptr<QFile> FHeld;
};
