#include "Common/Model/files/ProjectSaveFile.h"

#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/files/ProjectFileLock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    return FileErrorText(Error);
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

QString TemporaryTemplate(const QString& Target)
{
    return QFileInfo(Target).absolutePath() + u'/' + TProjectSaveFile::TemporaryPrefix(Target) + u"XXXXXX"_s;
}

// The file a save of Target writes: a link's target, also one that does not exist yet.
QString ResolvedTarget(const QString& Target)
{
    const QFileInfo Info(Target);
    if (const QString Canonical = Info.canonicalFilePath(); !Canonical.isEmpty())
        return Canonical;
    if (Info.isSymLink())
        return QFileInfo(QDir(Info.absolutePath()), Info.symLinkTarget()).absoluteFilePath();
    return Info.absoluteFilePath();
}

bool SameContent(const QString& A, const QString& B)
{
    struct stat StatA
    {
    };
    struct stat StatB
    {
    };
    if (::stat(QFile::encodeName(A).constData(), &StatA) != 0 ||
        ::stat(QFile::encodeName(B).constData(), &StatB) != 0)
        return false;
    if (StatA.st_ino == StatB.st_ino && StatA.st_dev == StatB.st_dev)
        return true;
    if (StatA.st_size != StatB.st_size)
        return false;
    QFile FileA(A), FileB(B);
    return FileA.open(QIODevice::ReadOnly) && FileB.open(QIODevice::ReadOnly) &&
           FileA.readAll() == FileB.readAll();
}

} // namespace

// The temporary file lies beside the target under a name no longer than a short part of the
// target's, so that a name near the file system's limit can still be saved; a hash of the whole
// name tells the leftovers of targets that begin alike apart.
QString TProjectSaveFile::TemporaryPrefix(const QString& Target)
{
    const QString Name = QFileInfo(Target).fileName();
    const QByteArray Hash =
        QCryptographicHash::hash(Name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return Name.left(24) + u'-' + QString::fromLatin1(Hash) + u'.';
}

TProjectSaveFile::TProjectSaveFile(const QString& Target, int Generations)
    : FTarget(ResolvedTarget(Target))
    , FGenerations(Generations)
{
    setFileTemplate(TemporaryTemplate(FTarget));
    if (QFileInfo::exists(FTarget)) {
        try {
            FHeld = ProjectFileLock::OpenForReplace(FTarget);
        } catch (const ESharingViolation&) {
            throw Exception(u"Filen \"%1\" kan ikke gemmes: den er åben i et andet vindue eller en "
                            u"anden Quorva. Luk den dér, eller gem under et andet navn."_s.arg(FTarget));
        } catch (const EAccessDenied&) {
            throw Exception(u"Filen \"%1\" kan ikke gemmes: Adgang nægtet"_s.arg(FTarget));
        }
        RemoveLeftovers();
    }
    if (!open())
        RaiseSaveError(FTarget, errorString());
    setPermissions(FHeld ? FHeld->permissions() : NewFilePermissions());
}

TProjectSaveFile::~TProjectSaveFile() = default;

void TProjectSaveFile::Commit()
{
    errno = 0;
    if (!flush())
        RaiseSaveError(FTarget, errno ? SystemError(errno) : errorString());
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
        } catch (const Exception& Error) {
            // The new file is in place: the save stands, and the previous content stays under
            // the name it was kept as (the next save makes it the first backup).
            FHeld.reset();
            throw EBackupNotKept(
                u"Projektet er gemt i \"%1\", men den hidtidige udgave kunne ikke gemmes som "
                u"\"%2\": %3\rDen ligger som \"%4\"."_s.arg(FTarget, Generation(1), Error.Message(), Kept));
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

void TProjectSaveFile::RemoveLeftovers()
{
    const QFileInfo Info(FTarget);
    const QString Prefix = TemporaryPrefix(FTarget);
    const QRegularExpression Leftover(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(Prefix) + u"[A-Za-z0-9]{6}(~?)"_s));
    QFileInfoList Kept;
    QDir Folder = Info.absoluteDir();
    for (const QFileInfo& Candidate :
         Folder.entryInfoList({Prefix + u'*'}, QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed)) {
        const QRegularExpressionMatch Match = Leftover.match(Candidate.fileName());
        if (!Match.hasMatch())
            continue;
        if (Match.capturedLength(1) > 0 && FGenerations > 0 && !IsOwnBackup())
            Kept.append(Candidate);
        else
            QFile::remove(Candidate.absoluteFilePath());
    }
    // Oldest first: the newest kept content ends as the first backup.
    for (const QFileInfo& Candidate : Kept) {
        const QString Name = Candidate.absoluteFilePath();
        const QFileInfo First(Generation(1));
        if (SameContent(Name, FTarget) ||
            (First.exists() && Candidate.lastModified() <= First.lastModified()))
            QFile::remove(Name);
        else
            try {
                Rotate(Name);
            } catch (const Exception&) {
                // It stays for the next save; this one goes on.
            }
    }
}
