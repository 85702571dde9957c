#include "platform/windows/DeviceClipboard.h"

#include "platform/base/errors.h"
#include "platform/kernel/LocalMemory.h"

namespace platform {

namespace {

void FreeAll(const std::map<UINT, HLOCAL>& data)
{
    for (const auto& [format, block] : data)
        LocalMemory::Free(block);
}

} // namespace

DeviceClipboard::~DeviceClipboard()
{
    FreeAll(data_);
}

DWORD DeviceClipboard::Open(DWORD thread)
{
    std::lock_guard guard(mutex_);
    if (owner_ != 0 && owner_ != thread)
        return ERROR_ACCESS_DENIED;
    owner_ = thread;
    return NO_ERROR;
}

DWORD DeviceClipboard::Close(DWORD thread)
{
    std::lock_guard guard(mutex_);
    if (const DWORD error = CheckOwner(thread))
        return error;
    owner_ = 0;
    return NO_ERROR;
}

DWORD DeviceClipboard::Empty(DWORD thread)
{
    std::map<UINT, HLOCAL> old;
    {
        std::lock_guard guard(mutex_);
        if (const DWORD error = CheckOwner(thread))
            return error;
        old.swap(data_);
    }
    FreeAll(old);
    return NO_ERROR;
}

DWORD DeviceClipboard::Set(DWORD thread, UINT format, HLOCAL data)
{
    HLOCAL old = 0;
    {
        std::lock_guard guard(mutex_);
        if (const DWORD error = CheckOwner(thread))
            return error;
        HLOCAL& slot = data_[format];
        old = slot == data ? 0 : slot;
        slot = data;
    }
    if (old)
        LocalMemory::Free(old);
    return NO_ERROR;
}

DWORD DeviceClipboard::Get(DWORD thread, UINT format, HLOCAL& data) const
{
    std::lock_guard guard(mutex_);
    if (const DWORD error = CheckOwner(thread))
        return error;
    const auto it = data_.find(format);
    data = it == data_.end() ? 0 : it->second;
    return NO_ERROR;
}

bool DeviceClipboard::Has(UINT format) const
{
    std::lock_guard guard(mutex_);
    return data_.contains(format);
}

DWORD DeviceClipboard::CheckOwner(DWORD thread) const
{
    return owner_ != 0 && owner_ == thread ? NO_ERROR : ERROR_CLIPBOARD_NOT_OPEN;
}

} // namespace platform
