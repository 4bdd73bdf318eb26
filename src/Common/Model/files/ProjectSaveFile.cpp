#include "Common/Model/files/ProjectSaveFile.h"

#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/files/ProjectFileLock.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString SystemError(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

[[noreturn]] void RaiseSaveError(const QString& FileName, const QString& Reason)
{
    throw Exception(u"Filen \"%1\" kan ikke gemmes: %2"_s.arg(FileName, Reason));
}

void Step(TProjectSaveStep Which)
{
    if (ProjectSaveFault())
        ProjectSaveFault()(Which);
}

void RenameFile(const QString& From, const QString& To)
{
    if (::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) != 0)
        RaiseSaveError(To, SystemError(errno));
}

void SyncFolder(const QString& FileName)
{
    const int Folder = ::open(QFile::encodeName(QFileInfo(FileName).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Folder < 0)
        return;
    const int Result = ::fsync(Folder);
    const int Error = errno;
    ::close(Folder);
    if (Result != 0 && Error != EINVAL)
        RaiseSaveError(FileName, SystemError(Error));
}

} // namespace

TProjectSaveFault& ProjectSaveFault()
{
    static TProjectSaveFault Fault;
    return Fault;
}

TProjectSaveFile::TProjectSaveFile(const QString& Target, int Generations)
    : QTemporaryFile(QFileInfo(Target).absoluteFilePath() + u".XXXXXX"_s)
    , FTarget(QFileInfo(Target).absoluteFilePath())
    , FGenerations(Generations)
{
    if (QFileInfo::exists(FTarget))
        FHeld = ProjectFileLock::OpenForReplace(FTarget);
    if (!open())
        RaiseSaveError(Target, errorString());
    const QFileDevice::Permissions Permissions = FHeld ? FHeld->permissions()
                                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ReadGroup | QFileDevice::ReadOther;
    setPermissions(Permissions);
}

TProjectSaveFile::~TProjectSaveFile() = default;

void TProjectSaveFile::Commit()
{
    if (!flush())
        RaiseSaveError(FTarget, errorString());
    if (::fsync(handle()) != 0)
        RaiseSaveError(FTarget, SystemError(errno));
    const QString Kept = fileName() + u'~';
    const bool KeepsOld = FHeld && FGenerations > 0;
    try {
        if (KeepsOld)
            KeepOldContent(Kept);
        Step(TProjectSaveStep::Rename);
        RenameFile(fileName(), FTarget);
    } catch (...) {
        if (KeepsOld)
            QFile::remove(Kept);
        throw;
    }
    setAutoRemove(false);
    close();
    if (KeepsOld)
        Rotate(Kept);
    SyncFolder(FTarget);
    FHeld.reset();
}

// The old content stays reachable under a second name while the new file replaces it.
void TProjectSaveFile::KeepOldContent(const QString& Kept)
{
    Step(TProjectSaveStep::Link);
    if (::link(QFile::encodeName(FTarget).constData(), QFile::encodeName(Kept).constData()) == 0)
        return;
    if (!QFile::copy(FTarget, Kept))
        RaiseSaveError(FTarget, u"the old content cannot be kept as a backup"_s);
}

// Each backup moves one generation on, the oldest is replaced last, and the kept old content
// becomes the first.
void TProjectSaveFile::Rotate(const QString& Kept)
{
    Step(TProjectSaveStep::Rotate);
    for (int Generation = FGenerations - 1; Generation >= 1; --Generation) {
        const QString From = ChangeFileExtension(FTarget, u".bk"_s + QString::number(Generation));
        if (QFileInfo::exists(From))
            RenameFile(From, ChangeFileExtension(FTarget, u".bk"_s + QString::number(Generation + 1)));
    }
    RenameFile(Kept, ChangeFileExtension(FTarget, u".bk1"_s));
}
