// Local memory blocks. LMEM_FIXED and LMEM_ZEROINIT are simulated; moveable
// and discardable blocks are not (ERROR_INVALID_PARAMETER). On the device a
// fixed HLOCAL is the block's address itself; here handles are 32-bit values
// from the handle table, never reused, so callers reach the memory through
// LocalLock and must not cast the handle to a pointer. A block allocated
// without LMEM_ZEROINIT starts filled with 0xCD, so code that relies on memory
// it did not ask to be zeroed shows up in tests. The pointer LocalLock gives
// stays valid until LocalFree. LocalUnlock returns FALSE with NO_ERROR for a
// block, as a fixed block never stays locked. LocalFree(NULL) does nothing
// and returns NULL.
#pragma once

#include "platform/base/types.h"

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

HLOCAL LocalAlloc(UINT flags, size_t bytes);
// NULL on success; the handle, with ERROR_INVALID_HANDLE, when it is no block.
HLOCAL LocalFree(HLOCAL memory);
// 0 with ERROR_INVALID_HANDLE when the handle is no block.
size_t LocalSize(HLOCAL memory);
LPVOID LocalLock(HLOCAL memory);
BOOL LocalUnlock(HLOCAL memory);

// The process heap: blocks the platform allocates for a program by address
// (an object-store read's buffer, a change report), which LocalFree of the
// address frees.
HANDLE GetProcessHeap();

namespace platform {
// Null when the block was freed; the block, with ERROR_INVALID_HANDLE, when
// it is none of the process heap's.
void* FreeHeapBlock(void* block);
} // namespace platform

// A template, so that LocalFree(0) stays the handle's form.
template <typename T> T* LocalFree(T* block)
{
    return static_cast<T*>(platform::FreeHeapBlock(const_cast<void*>(static_cast<const void*>(block))));
}
