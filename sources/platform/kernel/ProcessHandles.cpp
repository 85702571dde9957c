#include "platform/kernel/ProcessHandles.h"

#include "platform/device/Device.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProcessHandle.h"

namespace platform {

std::optional<DWORD> ProcessIdOfHandle(HANDLE process)
{
    if (process == kCurrentProcessHandle)
        return Device::Current().processId();
    if (const auto object = HandleTable::Instance().Get<ProcessHandle>(process))
        return object->processId();
    return std::nullopt;
}

} // namespace platform
