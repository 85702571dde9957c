#include "platform/kernel/LocalMemory.h"

#include <algorithm>

namespace platform {

LocalMemory::LocalMemory(size_t size, LocalFill fill)
    : bytes_(std::make_unique_for_overwrite<BYTE[]>(std::max<size_t>(size, 1))), size_(size)
{
    std::fill_n(bytes_.get(), size_, fill == LocalFill::Zero ? BYTE(0) : kFillPattern);
}

std::shared_ptr<LocalMemory> LocalMemory::Find(HLOCAL handle)
{
    return HandleTable::Instance().Get<LocalMemory>(handle);
}

bool LocalMemory::Free(HLOCAL handle)
{
    // Checked first so that no other kind of handle gets closed.
    return Find(handle) && HandleTable::Instance().Remove(handle);
}

} // namespace platform
