/*
 * Reads the current device's screen settings anew on each call, so a size the caller keeps can go
 * stale.
 */
#include "platform/windows/metrics.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"

int GetSystemMetrics(int index)
{
    const platform::ScreenSize screen = platform::Device::Current().settings().screen();
    switch (index) {
    case SM_CXSCREEN:
        return screen.width;
    case SM_CYSCREEN:
        return screen.height;
    default:
        return 0;
    }
}
