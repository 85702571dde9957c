// The blocks the platform hands a program by address on the process heap.
// They belong to the process: a device started on purpose drops them all.
#pragma once

#include "platform/base/types.h"

#include <cstddef>

namespace platform {

class ProcessHeap {
public:
    // The handle GetProcessHeap gives.
    static constexpr HANDLE kHandle = 0x7FFF0000;

    // Null when the host has no memory for it. New bytes are zero.
    static void* Allocate(size_t size);
    // A block of the new size holding the old one's bytes, in place of it;
    // null, leaving the old block, when it is none of the heap's or there is
    // no memory.
    static void* Reallocate(void* block, size_t size);
    // False when it is none of the heap's.
    static bool Free(void* block);
    // 0 when it is none of the heap's.
    static size_t Size(const void* block);
};

} // namespace platform
