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

int Fail(DWORD error)
{
    SetLastError(error);
    return -1;
}

int QuerySupport(int inputSize, LPCSTR input)
{
    DWORD escape = 0;
    if (!input || inputSize < int(sizeof escape))
        return Fail(ERROR_INVALID_PARAMETER);
    std::memcpy(&escape, input, sizeof escape);
    return IsSupported(escape) ? 1 : 0;
}

int SetPowerManagement(int inputSize, LPCSTR input)
{
    VIDEO_POWER_MANAGEMENT record;
    if (!input || inputSize < int(sizeof record))
        return Fail(ERROR_INVALID_PARAMETER);
    std::memcpy(&record, input, sizeof record);
    if (record.Length != sizeof record || record.DPMSVersion != 1 || record.PowerState > VideoPowerOff)
        return Fail(ERROR_INVALID_PARAMETER);
    platform::Device::Current().settings().SetDisplayPowerState(record.PowerState);
    return 1;
}

} // namespace

int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int, LPSTR)
{
    if (!platform::HandleTable::Instance().Get<platform::DeviceContext>(dc))
        return Fail(ERROR_INVALID_HANDLE);
    switch (escape) {
    case QUERYESCSUPPORT:
        return QuerySupport(inputSize, input);
    case SETPOWERMANAGEMENT:
        return SetPowerManagement(inputSize, input);
    default:
        return 0;
    }
}
