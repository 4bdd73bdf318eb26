#pragma once

#include "foundation/AppUtils.h"
#include "updates/FileSync.h"
#include "updates/SelfUpdate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDatabaseProfile;

// The master's catalogue database: the master folder + the standard database file name, else
// [Connection] DatabasePath of the master's program ini as it stands. Raises when neither is
// there.
QString GetMasterDatabasePath(const QString& MasterFolder);

// The update of an installation from its master installation, without the wizard: what
// differs for the file masks and the database profile, and its performance.
class TSystemUpdate
{
public:
    // Compares the program folder with MasterFolder (only the master's copies count) and,
    // with a Profile, its database with the master's. Raises "Ugyldig master sti: ",
    // "Lokal database mangler: " and "Master database mangler: " followed by the path.
    TSystemUpdate(const QString& MasterFolder, const QString& Masks, const TDatabaseProfile* Profile,
                  const QString& ProgramFolder = ExeFolder(), QString ProgramFile = RunningProgramFile());

    const QString& MasterFolder() const { return FMasterFolder; }
    TFileSyncAgent& Agent() { return FAgent; }
    bool HasTasks() const { return !FAgent.Tasks().empty(); }

    // Performs Tasks in order, passing over the running program's own: its update leaves the
    // master's copy as PendingReplacement(). Progress gets each task and the percent done;
    // the result lists the tasks that failed, with their reasons.
    using TProgress = std::function<void(const TFileSyncTask& Task, int Percent)>;
    QStringList Perform(const std::vector<const TFileSyncTask*>& Tasks, const TProgress& Progress);
    const QString& PendingReplacement() const { return FReplacement; }

private:
    QString FMasterFolder;
    QString FProgramFile;
    TFileSyncAgent FAgent;
    QString FReplacement;
};
