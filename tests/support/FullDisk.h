#pragma once

#include <csignal>

#include <sys/resource.h>

// For its lifetime, every file this process writes takes at most Bytes: a write beyond fails
// as on a full disk, with EFBIG ("Filen er for stor") where a full disk gives ENOSPC. Unlike a
// read-only folder it holds for root too, and unlike a small file system it needs no mount.
class TFullDisk
{
public:
    explicit TFullDisk(rlim_t Bytes)
        : FSignal(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit Small = FSaved;
        Small.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &Small);
    }
    ~TFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSignal);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

private:
    void (*FSignal)(int);
    rlimit FSaved{};
};
