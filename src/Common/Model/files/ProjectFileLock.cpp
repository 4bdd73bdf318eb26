#include "Common/Model/files/ProjectFileLock.h"

#include "Common/Model/files/ProjectFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void RaiseOpenError(const QString& FileName, int Error)
{
    if (Error == EACCES || Error == EPERM || Error == EROFS)
        throw EAccessDenied();
    throw Exception(
        u"Filen \"%1\" kan ikke åbnes: %2"_s.arg(FileName, QString::fromLocal8Bit(std::strerror(Error))));
}

int OpenHandle(const QString& FileName, int Flags)
{
    int Handle;
    do
        Handle = ::open(QFile::encodeName(FileName).constData(), Flags | O_CLOEXEC);
    while (Handle < 0 && errno == EINTR);
    if (Handle < 0)
        RaiseOpenError(FileName, errno);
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
        RaiseOpenError(FileName, Error);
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
