#include "platform/kernel/memory.h"

#include "platform/base/errors.h"
#include "platform/kernel/LocalMemory.h"

#include <new>

namespace {

using platform::LocalMemory;

// No block in the device's 32-bit address space can be larger.
constexpr size_t kLargestBlock = 0x7FFFFFFF;

std::shared_ptr<LocalMemory> LookupBlock(HLOCAL memory)
{
    auto block = LocalMemory::Find(memory);
    if (!block)
        SetLastError(ERROR_INVALID_HANDLE);
    return block;
}

} // namespace

HLOCAL LocalAlloc(UINT flags, size_t bytes)
{
    if (flags & ~LMEM_ZEROINIT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (bytes > kLargestBlock) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const auto fill = flags & LMEM_ZEROINIT ? platform::LocalFill::Zero : platform::LocalFill::Pattern;
    try {
        return platform::HandleTable::Instance().Add(std::make_shared<LocalMemory>(bytes, fill));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

HLOCAL LocalFree(HLOCAL memory)
{
    if (memory == 0 || LocalMemory::Free(memory))
        return 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return memory;
}

size_t LocalSize(HLOCAL memory)
{
    const auto block = LookupBlock(memory);
    return block ? block->size() : 0;
}

LPVOID LocalLock(HLOCAL memory)
{
    const auto block = LookupBlock(memory);
    return block ? block->data() : nullptr;
}

BOOL LocalUnlock(HLOCAL memory)
{
    if (LookupBlock(memory))
        SetLastError(NO_ERROR);
    return FALSE;
}
