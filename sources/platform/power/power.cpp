#include "platform/power/power.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/kernel/MsgQueueObject.h"
#include "platform/power/PowerManager.h"

HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags)
{
    const auto end = platform::HandleTable::Instance().Get<platform::MsgQueueObject>(queue);
    if (!end || flags == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::Device::Current().power().Register(end->sharedQueue(), flags);
}

DWORD StopPowerNotifications(HANDLE notifications)
{
    return platform::Device::Current().power().Unregister(notifications) ? ERROR_SUCCESS
                                                                         : ERROR_INVALID_HANDLE;
}
