#pragma once

#include "platform/persistence/InstantObjectPool.h"

#include <cstddef>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

// Memory as the process really holds it. The heap count takes the allocator's bytes in use,
// including blocks it serves from mmap (the object pool's chunks are such blocks), and leaves
// out what the pool holds unused. The resident set is the operating system's own figure.
namespace BenchMemory {

inline std::size_t HeapBytes()
{
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd - InstantObjectPoolIdleBytes();
}

inline std::size_t ResidentBytes()
{
    long Pages = 0, Resident = 0;
    if (std::FILE* File = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(File, "%ld %ld", &Pages, &Resident) != 2)
            Resident = 0;
        std::fclose(File);
    }
    return std::size_t(Resident) * std::size_t(sysconf(_SC_PAGESIZE));
}

// The growth of both figures over a scope, read by Stop.
class TGrowth
{
public:
    TGrowth()
        : FHeap(HeapBytes())
        , FResident(ResidentBytes())
    {
    }
    double Heap() const { return double(HeapBytes()) - double(FHeap); }
    double Resident() const { return double(ResidentBytes()) - double(FResident); }

private:
    std::size_t FHeap;
    std::size_t FResident;
};

} // namespace BenchMemory
