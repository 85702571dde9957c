// What the registry's functions share: the registry of the device the process
// runs on, and the names they are given, which may be null.
#pragma once

#include "platform/device/Device.h"

#include <string_view>

namespace platform::registry_access {

inline RegistryService& Registry()
{
    return Device::Current().registry();
}

inline std::u16string_view Text(LPCWSTR text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace platform::registry_access
