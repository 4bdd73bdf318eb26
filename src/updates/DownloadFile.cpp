/*
 * Writes a download into a newly created file through Qt's device interface, up to a given number
 * of bytes. Create comes first, then the writes, then Finish, which also reports a write that
 * failed earlier. The object owns the descriptor, which Finish closes, or else the destructor.
 */
#include "updates/DownloadFile.h"

#include "platform/rtl/FileErrors.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

bool WriteAll(int File, const char* Data, qint64 Size, int& Error)
{
    while (Size > 0) {
        const ssize_t Written = ::write(File, Data, size_t(Size));
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            Error = Written < 0 ? errno : ENOSPC;
            return false;
        }
        Data += Written;
        Size -= Written;
    }
    return true;
}

TDownloadFile::TDownloadFile(QString FileName, qint64 Limit, QString LimitReason)
    : FFileName(std::move(FileName))
    , FLimit(Limit)
    , FLimitReason(std::move(LimitReason))
{
}

TDownloadFile::~TDownloadFile()
{
    if (FFile >= 0)
        ::close(FFile);
}

bool TDownloadFile::Create()
{
    // O_EXCL makes this fail when the name is taken, even by a link.
    FFile = ::open(QFile::encodeName(FFileName).constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FFile < 0) {
        setErrorString(FileErrorText(errno));
        return false;
    }
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool TDownloadFile::Finish()
{
    close();
    // Cleared before closing, so that the destructor cannot close the descriptor again.
    const int File = std::exchange(FFile, -1);
    if (File >= 0 && ::close(File) != 0) {
        setErrorString(FileErrorText(errno));
        return false;
    }
    return FWriteFailure.isEmpty();
}

qint64 TDownloadFile::readData(char*, qint64)
{
    return -1;
}

qint64 TDownloadFile::writeData(const char* Data, qint64 Size)
{
    // Subtracting avoids an overflowing sum. With a limit of 100 and 90 written, 10 bytes pass and
    // 11 are refused whole.
    if (Size > FLimit - FWritten) {
        FWriteFailure = FLimitReason;
        setErrorString(FWriteFailure);
        return -1;
    }
    int Error = 0;
    if (!WriteAll(FFile, Data, Size, Error)) {
        FWriteFailure = FileErrorText(Error);
        setErrorString(FWriteFailure);
        return -1;
    }
    FWritten += Size;
    return Size;
}
