#include "updates/SystemUpdate.h"

#include "foundation/AppValues.h"
#include "foundation/DBProfile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "updates/FileSyncFiles.h"
#include "updates/UpdateList.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// The master's list of installed packages, copied as the installed list takes over a list: a
// package's recorded version never goes down, or an older package could pass for a newer one
// at the next web update.
class TInstalledListTask : public TFileSyncTask
{
public:
    using TFileSyncTask::TFileSyncTask;

    void Perform(const TFileSyncAgent& Agent) const override
    {
        const QString Master = QDir(Agent.RemotePath).filePath(RelativeName());
        const QString Local = QDir(Agent.LocalPath).filePath(RelativeName());
        const QByteArray List = ReadUpdateListText(Master);
        const QByteArray Merged = MergeWithInstalled(List, ReadUpdateListFile(Local));
        if (Merged == List) {
            TFileSyncTask::Perform(Agent);
            return;
        }
        // Copied from a private folder with the master's mode and time, so that the next start
        // finds the two alike.
        struct stat Info
        {
        };
        errno = 0;
        const bool Known = ::stat(QFile::encodeName(Master).constData(), &Info) == 0;
        const struct timespec Times[2] = {Info.st_atim, Info.st_mtim};
        const QTemporaryDir Temporary;
        QFile Copy(Temporary.filePath(u"list"_s));
        if (!Known || !Temporary.isValid() || !Copy.open(QIODevice::WriteOnly) ||
            Copy.write(Merged) != Merged.size() || !Copy.flush() ||
            ::fchmod(Copy.handle(), Info.st_mode & 0777) != 0 || ::futimens(Copy.handle(), Times) != 0)
            throw Exception(Format(u"\"%s\" kan ikke skrives: %s", Local, FileErrorText(errno)));
        Copy.close();
        PerformOn(Copy.fileName(), Agent.LocalPath, RelativeName());
    }
};

} // namespace

QString GetMasterDatabasePath(const QString& MasterFolder)
{
    const QDir Master(MasterFolder);
    const QString Standard = Master.filePath(DefaultDatabaseFileName());
    if (QFileInfo::exists(Standard))
        return Standard;
    const QString MasterIni = Master.filePath(QFileInfo(IniFileName()).fileName());
    const QString Path = TIniFile(MasterIni).ReadString(u"Connection"_s, u"DatabasePath"_s, {});
    if (Path.isEmpty())
        throw Exception(Format(
            u"Master databasen \"%s\" findes ikke,\rog der er ikke angivet en anden database i \"%s\".",
            Standard, MasterIni));
    return Path;
}

TSystemUpdate::TSystemUpdate(const QString& MasterFolder, const QString& Masks,
                             const TDatabaseProfile* Profile, const QString& ProgramFolder,
                             QString ProgramFile)
    : FMasterFolder(MasterFolder)
    , FProgramFile(std::move(ProgramFile))
{
    if (MasterFolder.isEmpty() || !QFileInfo(MasterFolder).isDir())
        throw Exception(u"Ugyldig master sti: "_s + MasterFolder);
    FAgent.LocalPath = ProgramFolder;
    FAgent.RemotePath = MasterFolder;
    FAgent.AllowedDirections = 1 << sdRemoteToLocal;
    FAgent.AddMasks(Masks);
    const QString InstalledList = QFileInfo(FProgramFile).completeBaseName() + u".upd"_s;
    for (std::unique_ptr<TFileSyncTask>& Task : FAgent.Tasks())
        if (Task->Direction() == sdRemoteToLocal && Task->Operation() != foDelete &&
            Task->RelativeName() == InstalledList)
            Task = std::make_unique<TInstalledListTask>(Task->Direction(), Task->RelativeName(),
                                                        Task->Operation());
    if (!Profile)
        return;
    const QString Local = Profile->GetDatabasePath();
    if (!QFileInfo::exists(Local))
        throw Exception(u"Lokal database mangler: "_s + Local);
    // The catalogue may lie outside the program folder, whose walk removes what an interrupted
    // copy left.
    RemoveSyncLeftovers(QFileInfo(Local).path());
    const QString Master = GetMasterDatabasePath(MasterFolder);
    if (!QFileInfo::exists(Master))
        throw Exception(u"Master database mangler: "_s + Master);
    if (QFileInfo(Local).lastModified().toSecsSinceEpoch() <
        QFileInfo(Master).lastModified().toSecsSinceEpoch())
        FAgent.Tasks().push_back(std::make_unique<TFileSyncFixedPathsTask>(
            sdRemoteToLocal, u'<' + Profile->GetName() + u'>', foUpdate, Master, Local));
}

QStringList TSystemUpdate::Perform(const std::vector<const TFileSyncTask*>& Tasks, const TProgress& Progress)
{
    const QString ProgramName = QFileInfo(FProgramFile).fileName();
    return FAgent.Execute(Tasks, [&](const TFileSyncTask& Task, int Percent, bool& Skip) {
        if (Progress)
            Progress(Task, Percent);
        // The running program cannot be replaced under itself: the launcher does it next time.
        if (Task.Direction() == sdRemoteToLocal &&
            Task.RelativeName().compare(ProgramName, Qt::CaseInsensitive) == 0) {
            Skip = true;
            if (Task.Operation() == foUpdate)
                FReplacement = QDir(FMasterFolder).filePath(Task.RelativeName());
        }
    });
}
