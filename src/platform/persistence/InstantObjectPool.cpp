/*
 * Hands out small blocks by size class and keeps freed ones for later requests of the same class.
 * A request takes the block freed last in its class, else cuts one from the current chunk, and
 * asks the heap for a new chunk when the rest is too short. One mutex guards the lists, the chunk
 * position and the idle count. Larger requests, and every request in a plain-heap build, go to
 * operator new.
 */
#include "platform/persistence/InstantObjectPool.h"

#include <QMutex>

#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVA_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVA_PLAIN_HEAP 1
#endif
#endif

namespace {
#ifdef QUORVA_PLAIN_HEAP
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
constexpr std::size_t Granule = 16;
constexpr std::size_t LargestPooled = 2048;
constexpr std::size_t ChunkSize = 256 * 1024;

struct TFreeBlock
{
    TFreeBlock* Next;
};

// Free lists per size class, filled from chunks that live as long as the program.
class TObjectPool
{
public:
    void* Allocate(std::size_t Size)
    {
        // Rounds up to whole granules: 40 bytes give (40 + 15) / 16 = 3, a block of 48.
        const std::size_t Class = (Size + Granule - 1) / Granule;
        QMutexLocker Lock(&FMutex);
        if (TFreeBlock* Block = FFree[Class]) {
            FFree[Class] = Block->Next;
            FFreeBytes -= Class * Granule;
            return Block;
        }
        const std::size_t Bytes = Class * Granule;
        if (FChunkLeft < Bytes) {
            // The chunk is stored before the position moves, so a failed allocation leaves the
            // pool as it was.
            FChunks.push_back(std::unique_ptr<std::byte[]>(new std::byte[ChunkSize]));
            FChunkNext = FChunks.back().get();
            FChunkLeft = ChunkSize;
        }
        void* Block = FChunkNext;
        FChunkNext += Bytes;
        FChunkLeft -= Bytes;
        return Block;
    }
    void Free(void* Memory, std::size_t Size) noexcept
    {
        const std::size_t Class = (Size + Granule - 1) / Granule;
        QMutexLocker Lock(&FMutex);
        auto* Block = static_cast<TFreeBlock*>(Memory);
        // The link overwrites the first bytes of the freed object.
        Block->Next = FFree[Class];
        FFree[Class] = Block;
        FFreeBytes += Class * Granule;
    }
    std::size_t IdleBytes()
    {
        QMutexLocker Lock(&FMutex);
        return FFreeBytes + FChunkLeft;
    }

private:
    QMutex FMutex;
    // Indexed by granule count, 0 to 128.
    TFreeBlock* FFree[LargestPooled / Granule + 1] = {};
    std::vector<std::unique_ptr<std::byte[]>> FChunks;
    std::byte* FChunkNext = nullptr;
    std::size_t FChunkLeft = 0;
    std::size_t FFreeBytes = 0;
};

TObjectPool& Pool()
{
    // Never destroyed: objects may still be freed while static destructors run.
    static TObjectPool* Instance = new TObjectPool;
    return *Instance;
}
} // namespace

void* InstantAllocateObject(std::size_t Size)
{
    if (Pooled && Size <= LargestPooled)
        return Pool().Allocate(Size);
    return ::operator new(Size);
}

void InstantFreeObject(void* Block, std::size_t Size) noexcept
{
    // Size must be the one given at allocation: it decides between pool and heap and picks the
    // free list.
    if (Pooled && Size <= LargestPooled)
        Pool().Free(Block, Size);
    else
        ::operator delete(Block);
}

std::size_t InstantObjectPoolIdleBytes()
{
    return Pooled ? Pool().IdleBytes() : 0;
}
