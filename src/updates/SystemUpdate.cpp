#include "updates/SystemUpdate.h"

#include "foundation/AppValues.h"
#include "foundation/DBProfile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFile.h"
#include "updates/FileSyncFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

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
