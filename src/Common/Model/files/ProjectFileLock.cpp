#include "Common/Model/files/ProjectFileLock.h"

#include "Common/Model/files/ProjectFile.h"
#include "platform/rtl/FileErrors.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Far beyond any project a user prices: a larger file is a mistake (or a device), and would be
// read into memory whole.
constexpr qint64 MaxProjectSize = qint64(1) << 30;

[[noreturn]] void RaiseOpenError(const QString& FileName, int Error, bool ForWriting)
{
    if (Error == EACCES || Error == EPERM || Error == EROFS) {
        if (ForWriting)
            throw EAccessDenied();
        throw EOpenError(u"Filen \"%1\" kan ikke læses: %2"_s.arg(FileName, FileErrorText(Error)));
    }
    throw Exception(u"Filen \"%1\" kan ikke åbnes: %2"_s.arg(FileName, FileErrorText(Error)));
}

// Only a regular file is a project: a FIFO would hold the open (it is opened without waiting
// for a writer), a device or a folder would be read without end or not at all.
void RequireProjectFile(const QString& FileName, int Handle)
{
    struct stat Info
    {
    };
    if (::fstat(Handle, &Info) != 0)
        return;
    QString Fault;
    if (S_ISDIR(Info.st_mode))
        Fault = u"\"%1\" er en mappe, ikke et projekt"_s.arg(FileName);
    else if (!S_ISREG(Info.st_mode))
        Fault = u"\"%1\" er ikke en almindelig fil og kan ikke være et projekt"_s.arg(FileName);
    else if (Info.st_size > MaxProjectSize)
        Fault = u"Filen \"%1\" er for stor til at være et projekt (%2 MB)"_s.arg(FileName).arg(
            Info.st_size >> 20);
    if (Fault.isEmpty()) {
        ::fcntl(Handle, F_SETFL, ::fcntl(Handle, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    ::close(Handle);
    throw EOpenError(Fault);
}

int OpenHandle(const QString& FileName, int Flags)
{
    int Handle;
    do
        Handle = ::open(QFile::encodeName(FileName).constData(), Flags | O_CLOEXEC | O_NONBLOCK);
    while (Handle < 0 && errno == EINTR);
    if (Handle < 0) {
        const int Error = errno;
        if (Error == EISDIR)
            throw EOpenError(u"\"%1\" er en mappe, ikke et projekt"_s.arg(FileName));
        RaiseOpenError(FileName, Error, (Flags & O_ACCMODE) != O_RDONLY);
    }
    RequireProjectFile(FileName, Handle);
    return Handle;
}

// Locks the whole file; false when another open file holds a conflicting lock.
bool TryLock(int Handle, short Type)
{
    struct flock Lock
    {
    };
    Lock.l_type = Type;
    Lock.l_whence = SEEK_SET;
    return ::fcntl(Handle, F_OFD_SETLK, &Lock) == 0;
}

std::unique_ptr<QFile> Opened(const QString& FileName, int Handle, QIODevice::OpenMode Mode)
{
    auto File = std::make_unique<QFile>(FileName);
    if (!File->open(Handle, Mode, QFileDevice::AutoCloseHandle)) {
        ::close(Handle);
        throw Exception(u"Filen \"%1\" kan ikke åbnes: %2"_s.arg(FileName, File->errorString()));
    }
    return File;
}

std::unique_ptr<QFile> Locked(const QString& FileName, int Flags, short Probe, short Hold,
                              QIODevice::OpenMode Mode)
{
    const int Handle = OpenHandle(FileName, Flags);
    if (!TryLock(Handle, Probe) || (Hold != Probe && !TryLock(Handle, Hold))) {
        const int Error = errno;
        ::close(Handle);
        if (Error == EAGAIN || Error == EACCES)
            throw ESharingViolation();
        RaiseOpenError(FileName, Error, true);
    }
    return Opened(FileName, Handle, Mode);
}

} // namespace

namespace ProjectFileLock {

std::unique_ptr<QFile> OpenShared(const QString& FileName)
{
    return Locked(FileName, O_RDONLY, F_RDLCK, F_RDLCK, QIODevice::ReadOnly);
}

std::unique_ptr<QFile> OpenForLoad(const QString& FileName)
{
    return Locked(FileName, O_RDWR, F_WRLCK, F_RDLCK, QIODevice::ReadOnly);
}

std::unique_ptr<QFile> OpenUnlocked(const QString& FileName)
{
    return Opened(FileName, OpenHandle(FileName, O_RDONLY), QIODevice::ReadOnly);
}

std::unique_ptr<QFile> OpenForReplace(const QString& FileName)
{
    return Locked(FileName, O_WRONLY, F_WRLCK, F_WRLCK, QIODevice::WriteOnly);
}

} // namespace ProjectFileLock
