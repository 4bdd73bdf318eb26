#include "platform/rtl/FileLock.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One blocking flock, awaited with a time-out. flock cannot time out by itself, so it waits
// on a thread of its own; when the waiter gives up first, that thread closes the handle as
// soon as it has the lock, which releases it again.
class TLockWait
{
public:
    // 0 when Handle is locked, else the errno of the failure (ETIMEDOUT: not in time).
    static int Run(int Handle, int TimeoutMs)
    {
        auto Wait = std::make_shared<TLockWait>();
        std::thread([Wait, Handle] {
            int Result;
            do
                Result = ::flock(Handle, LOCK_EX);
            while (Result != 0 && errno == EINTR);
            const int Error = Result == 0 ? 0 : errno;
            std::lock_guard Guard(Wait->FMutex);
            Wait->FDone = true;
            Wait->FError = Error;
            if (Wait->FAbandoned)
                ::close(Handle);
            Wait->FChanged.notify_all();
        }).detach();
        std::unique_lock Guard(Wait->FMutex);
        if (!Wait->FChanged.wait_for(Guard, std::chrono::milliseconds(TimeoutMs),
                                     [&] { return Wait->FDone; })) {
            Wait->FAbandoned = true;
            return ETIMEDOUT;
        }
        return Wait->FError;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FDone = false;
    bool FAbandoned = false;
    int FError = 0;
};

// The lock is held on the file the name stands for now: a holder that unlinked it before
// this process locked the old file leaves it locking nothing.
bool StillNamed(int Handle, const QByteArray& Path)
{
    struct stat Held
    {
    }, Named{};
    return ::fstat(Handle, &Held) == 0 && ::stat(Path.constData(), &Named) == 0 &&
           Held.st_dev == Named.st_dev && Held.st_ino == Named.st_ino;
}

} // namespace

TFileLock::TFileLock(QString LockFileName)
    : FFileName(std::move(LockFileName))
{
}

TFileLock::~TFileLock()
{
    Unlock();
}

bool TFileLock::Lock(int TimeoutMs, QString& Error)
{
    if (IsLocked())
        return true;
    const QByteArray Path = QFile::encodeName(FFileName);
    const QDeadlineTimer Deadline(TimeoutMs);
    for (;;) {
        const int Handle = ::open(Path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (Handle < 0) {
            Error = u"The lock file %1 cannot be opened: %2"_s.arg(
                FFileName, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        int Result = ::flock(Handle, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (Result == EWOULDBLOCK)
            Result = TLockWait::Run(Handle, int(Deadline.remainingTime()));
        if (Result == ETIMEDOUT) { // the waiting thread owns the handle now
            Error = u"The file %1 is locked by another program"_s.arg(FFileName);
            return false;
        }
        if (Result != 0) {
            ::close(Handle);
            Error = u"The lock file %1 cannot be locked: %2"_s.arg(
                FFileName, QString::fromLocal8Bit(std::strerror(Result)));
            return false;
        }
        if (StillNamed(Handle, Path)) {
            FHandle = Handle;
            return true;
        }
        ::close(Handle);
    }
}

void TFileLock::Unlock()
{
    if (!IsLocked())
        return;
    // Unlinked while still held, so that whoever waits on this file retries on a new one.
    ::unlink(QFile::encodeName(FFileName).constData());
    ::close(std::exchange(FHandle, -1));
}
