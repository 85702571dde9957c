#include "platform/registry/SetRegistryValues.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/registry/KeyHandles.h"

namespace platform {

namespace {

LONG SetAll(HKEY key, const std::vector<NamedRegistryValue>& values)
{
    try {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        return values.empty() ? ERROR_SUCCESS : Device::Current().registry().SetValues(*opened, values);
    } catch (...) {
        // Copying the key's path is all that can throw here.
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

} // namespace

LONG SetRegistryValues(HKEY key, const std::vector<NamedRegistryValue>& values)
{
    const LONG status = SetAll(key, values);
    if (status != ERROR_SUCCESS)
        SetLastError(DWORD(status));
    return status;
}

} // namespace platform
