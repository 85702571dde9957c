#include "platform/windows/DeviceClipboard.h"

#include "platform/base/errors.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/LocalMemory.h"

#include <algorithm>

namespace platform {

DeviceClipboard::~DeviceClipboard()
{
    for (const auto& [format, block] : blocks_)
        LocalMemory::Free(block.handle);
}

DWORD DeviceClipboard::Open(DWORD thread)
{
    return service_->Open(Thread(thread));
}

DWORD DeviceClipboard::Close(DWORD thread)
{
    return service_->Close(Thread(thread));
}

DWORD DeviceClipboard::Empty(DWORD thread)
{
    if (const DWORD error = service_->Empty(Thread(thread)))
        return error;
    std::lock_guard guard(mutex_);
    for (const auto& [format, block] : blocks_)
        LocalMemory::Free(block.handle);
    blocks_.clear();
    return NO_ERROR;
}

DWORD DeviceClipboard::Set(DWORD thread, UINT format, HLOCAL data)
{
    const std::shared_ptr<LocalMemory> memory = LocalMemory::Find(data);
    if (!memory)
        return ERROR_INVALID_HANDLE;
    const std::vector<uint8_t> bytes(memory->data(), memory->data() + memory->size());
    uint64_t stamp = 0;
    if (const DWORD error = service_->Set(Thread(thread), format, bytes, stamp))
        return error;
    std::lock_guard guard(mutex_);
    Keep(format, {stamp, data});
    return NO_ERROR;
}

DWORD DeviceClipboard::Get(DWORD thread, UINT format, HLOCAL& data)
{
    data = 0;
    ClipboardData held;
    if (const DWORD error = service_->Get(Thread(thread), format, held))
        return error;
    std::lock_guard guard(mutex_);
    if (!held.present) {
        Keep(format, {});
        return NO_ERROR;
    }
    const auto kept = blocks_.find(format);
    if (kept != blocks_.end() && kept->second.stamp == held.stamp) {
        data = kept->second.handle;
        return NO_ERROR;
    }
    auto memory = std::make_shared<LocalMemory>(held.bytes.size(), LocalFill::Zero);
    std::ranges::copy(held.bytes, memory->data());
    data = HandleTable::Instance().Add(std::move(memory));
    Keep(format, {held.stamp, data});
    return NO_ERROR;
}

bool DeviceClipboard::Has(UINT format)
{
    return service_->Has(format);
}

void DeviceClipboard::Keep(UINT format, Block block)
{
    Block& slot = blocks_[format];
    if (slot.handle && slot.handle != block.handle)
        LocalMemory::Free(slot.handle);
    if (block.handle)
        slot = block;
    else
        blocks_.erase(format);
}
} // namespace platform
