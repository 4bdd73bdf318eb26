#include "Common/Model/files/ProjectSaveFile.h"

#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/files/ProjectFileLock.h"
#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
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

// The permissions a new file gets: read and write for all, less what the user's umask takes
// away. The mask is read from the process status, since umask() can only be read by changing it.
QFileDevice::Permissions NewFilePermissions()
{
    mode_t Mask = 022;
    QFile Status(u"/proc/self/status"_s);
    if (Status.open(QIODevice::ReadOnly))
        for (const QByteArray& Line : Status.readAll().split('\n'))
            if (Line.startsWith("Umask:")) {
                bool Valid = false;
                const uint Value = Line.mid(6).trimmed().toUInt(&Valid, 8);
                if (Valid)
                    Mask = mode_t(Value);
            }
    const mode_t Mode = 0666 & ~Mask;
    QFileDevice::Permissions Permissions;
    const std::pair<mode_t, QFileDevice::Permission> Bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto& [Bit, Permission] : Bits)
        if (Mode & Bit)
            Permissions |= Permission;
    return Permissions;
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

namespace {

// The temporary file lies beside the target under a name no longer than a short part of the
// target's, so that a name near the file system's limit can still be saved.
QString TemporaryTemplate(const QString& Target)
{
    const QFileInfo Info(Target);
    return Info.absolutePath() + u'/' + Info.fileName().left(32) + u".XXXXXX"_s;
}

} // namespace

TProjectSaveFile::TProjectSaveFile(const QString& Target, int Generations)
    : QTemporaryFile(TemporaryTemplate(Target))
    , FTarget(QFileInfo(Target).absoluteFilePath())
    , FGenerations(Generations)
{
    if (QFileInfo::exists(FTarget))
        FHeld = ProjectFileLock::OpenForReplace(FTarget);
    if (!open())
        RaiseSaveError(Target, errorString());
    setPermissions(FHeld ? FHeld->permissions() : NewFilePermissions());
}

TProjectSaveFile::~TProjectSaveFile() = default;

void TProjectSaveFile::Commit()
{
    if (!flush())
        RaiseSaveError(FTarget, errorString());
    if (::fsync(handle()) != 0)
        RaiseSaveError(FTarget, SystemError(errno));
    const QString Kept = fileName() + u'~';
    // A backup opened and saved under its own name is not rotated into its own generations.
    const bool KeepsOld = FHeld && FGenerations > 0 && !IsOwnBackup();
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
        try {
            Rotate(Kept);
        } catch (...) {
            // The new file is in place; what the rotation could not move leaves no stray copy.
            QFile::remove(Kept);
            throw;
        }
    SyncFolder(FTarget);
    FHeld.reset();
}

QString TProjectSaveFile::Generation(int Number) const
{
    return ChangeFileExtension(FTarget, u".bk"_s + QString::number(Number));
}

bool TProjectSaveFile::IsOwnBackup() const
{
    for (int Number = 1; Number <= FGenerations; ++Number)
        if (Generation(Number) == FTarget)
            return true;
    return false;
}

// The old content stays reachable under a second name while the new file replaces it.
void TProjectSaveFile::KeepOldContent(const QString& Kept)
{
    Step(TProjectSaveStep::Link);
    if (::link(QFile::encodeName(FTarget).constData(), QFile::encodeName(Kept).constData()) == 0)
        return;
    if (!QFile::copy(FTarget, Kept))
        RaiseSaveError(FTarget, u"den hidtidige udgave kan ikke gemmes som sikkerhedskopi"_s);
}

// The backups up to the first missing generation move one on, the last generation giving way,
// and the kept old content becomes the first.
void TProjectSaveFile::Rotate(const QString& Kept)
{
    Step(TProjectSaveStep::Rotate);
    int Free = 1;
    while (Free < FGenerations && QFileInfo::exists(Generation(Free)))
        ++Free;
    for (int Number = Free - 1; Number >= 1; --Number)
        RenameFile(Generation(Number), Generation(Number + 1));
    RenameFile(Kept, Generation(1));
}
