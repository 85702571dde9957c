#include "platform/tapi/TapiState.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"

#include <atomic>

namespace platform::tapi {

TelephonyService& Network()
{
    return Device::Current().telephony();
}

std::optional<std::vector<LineDeviceInfo>> Devices()
{
    std::vector<LineDeviceInfo> devices;
    if (Network().Devices(devices) != ERROR_SUCCESS)
        return std::nullopt;
    return devices;
}

LONG FromNetwork(DWORD status)
{
    if (status == ERROR_SUCCESS || (status & 0x80000000u))
        return LONG(status);
    return LINEERR_OPERATIONFAILED;
}

bool IsApiVersion(DWORD version)
{
    return version >= TAPI_LOWEST_API_VERSION && version <= TAPI_CURRENT_VERSION;
}

LONG NextRequestId()
{
    static std::atomic<LONG> next = 0;
    LONG id = ++next;
    while (id <= 0) {
        next = 0;
        id = ++next;
    }
    return id;
}

} // namespace platform::tapi
