#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/DeviceContext.h"

#include <cstring>

namespace {

bool IsSupported(DWORD escape)
{
    return escape == QUERYESCSUPPORT || escape == SETPOWERMANAGEMENT;
}

int QuerySupport(int inputSize, LPCSTR input)
{
    DWORD escape = 0;
    if (!input || inputSize < int(sizeof escape))
        return FailWith(ERROR_INVALID_PARAMETER, -1);
    std::memcpy(&escape, input, sizeof escape);
    return IsSupported(escape) ? 1 : 0;
}

int SetPowerManagement(int inputSize, LPCSTR input)
{
    VIDEO_POWER_MANAGEMENT record;
    if (!input || inputSize < int(sizeof record))
        return FailWith(ERROR_INVALID_PARAMETER, -1);
    std::memcpy(&record, input, sizeof record);
    if (record.Length != sizeof record || record.DPMSVersion != 1 || record.PowerState > VideoPowerOff)
        return FailWith(ERROR_INVALID_PARAMETER, -1);
    platform::Device::Current().settings().SetDisplayPowerState(record.PowerState);
    return 1;
}

} // namespace

int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int, LPSTR)
{
    if (!platform::HandleTable::Instance().Get<platform::DeviceContext>(dc))
        return FailWith(ERROR_INVALID_HANDLE, -1);
    switch (escape) {
    case QUERYESCSUPPORT:
        return QuerySupport(inputSize, input);
    case SETPOWERMANAGEMENT:
        return SetPowerManagement(inputSize, input);
    default:
        return 0;
    }
}
