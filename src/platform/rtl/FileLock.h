#pragma once

#include <QString>

// An exclusive lock between processes (and between threads that each hold their own lock
// object) on a lock file beside the file it guards. The lock file exists only while someone
// holds or awaits the lock; a process that dies releases its lock.
class TFileLock
{
public:
    explicit TFileLock(QString LockFileName);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Blocks until the lock is taken or TimeoutMs have passed. False with Error set when
    // another holder kept it all that time or the lock file cannot be opened.
    bool Lock(int TimeoutMs, QString& Error);
    void Unlock();
    bool IsLocked() const { return FHandle >= 0; }

private:
    QString FFileName;
    int FHandle = -1;
};
