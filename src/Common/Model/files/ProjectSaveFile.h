#pragma once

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

// A project file written whole or not at all: the content goes to a temporary file beside the
// target, and Commit puts it in place, so that the target and its backups exist at every
// instant. An existing target is held with a write lock from the start (another holder and
// a file that may not be written are refused). Commit then keeps the old content as the first
// of Generations backups (the rotation runs only once the new file is in place, and deletes
// the oldest generation last), renames the new file over the target and syncs the folder. A
// new target gets the permissions the user's umask leaves.
// Without Commit, or when it fails, the target and its backups stay as they were and the
// temporary file is removed.
class TProjectSaveFile : public QTemporaryFile
{
public:
    TProjectSaveFile(const QString& Target, int Generations);
    ~TProjectSaveFile() override;

    void Commit();

private:
    // Backup Number of the target: its name with the extension ".bk" and Number.
    QString Generation(int Number) const;
    // The target is one of its own backups.
    bool IsOwnBackup() const;
    void KeepOldContent(const QString& Kept);
    void Rotate(const QString& Kept);

    QString FTarget;
    int FGenerations;
    std::unique_ptr<QFile> FHeld;
};
