#include "platform/registry/SetRegistryValues.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/registry/KeyHandles.h"

namespace platform {

namespace {

LONG ChangeAll(HKEY key, const std::vector<NamedRegistryValue>& values,
               const std::vector<std::u16string>& deletedNames)
{
    try {
        const auto opened = KeyHandles::Instance().Find(key);
        if (!opened)
            return ERROR_INVALID_HANDLE;
        if (values.empty() && deletedNames.empty())
            return ERROR_SUCCESS;
        if (deletedNames.empty())
            return Device::Current().registry().SetValues(*opened, values);
        return Device::Current().registry().ChangeValues(*opened, values, deletedNames);
    } catch (...) {
        // Copying the key's path is all that can throw here.
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

} // namespace

LONG SetRegistryValues(HKEY key, const std::vector<NamedRegistryValue>& values)
{
    return ChangeRegistryValues(key, values, {});
}

LONG ChangeRegistryValues(HKEY key, const std::vector<NamedRegistryValue>& values,
                          const std::vector<std::u16string>& deletedNames)
{
    const LONG status = ChangeAll(key, values, deletedNames);
    if (status != ERROR_SUCCESS)
        SetLastError(DWORD(status));
    return status;
}

} // namespace platform
