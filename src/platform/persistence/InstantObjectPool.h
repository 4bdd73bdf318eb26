#pragma once

#include <cstddef>

// Memory for persistent objects. Trees of a hundred thousand nodes are made and freed whole;
// reusing the blocks of freed objects keeps the allocator from handing the pages back to the
// system and faulting them in again at the next load. Builds with AddressSanitizer use the
// plain heap, so that use after free stays visible.
void* InstantAllocateObject(std::size_t Size);
void InstantFreeObject(void* Block, std::size_t Size) noexcept;
// Bytes the pool has taken from the heap but holds unused (free blocks and the rest of the
// current chunk), so that a memory count of the heap can leave them out.
std::size_t InstantObjectPoolIdleBytes();
