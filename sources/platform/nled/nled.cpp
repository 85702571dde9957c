#include "platform/nled/nled.h"

#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/Device.h"
#include "platform/nled/VibratorTimeline.h"

namespace {

constexpr UINT kLedCount = 2;
constexpr UINT kVibrator = 1;
constexpr LONG kLightCycleAdjust = 1000;
constexpr LONG kVibratorCycleAdjust = -1;

BOOL Fail()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

} // namespace

BOOL NLedGetDeviceInfo(UINT infoId, void* output)
{
    if (!output)
        return Fail();
    if (infoId == NLED_COUNT_INFO_ID) {
        static_cast<NLED_COUNT_INFO*>(output)->cLeds = kLedCount;
        return TRUE;
    }
    if (infoId != NLED_SUPPORTS_INFO_ID)
        return Fail();
    auto* supports = static_cast<NLED_SUPPORTS_INFO*>(output);
    if (supports->LedNum >= kLedCount)
        return Fail();
    const bool vibrator = supports->LedNum == kVibrator;
    *supports = {.LedNum = supports->LedNum,
                 .lCycleAdjust = vibrator ? kVibratorCycleAdjust : kLightCycleAdjust,
                 .fAdjustTotalCycleTime = vibrator ? FALSE : TRUE,
                 .fAdjustOnTime = vibrator ? FALSE : TRUE,
                 .fAdjustOffTime = vibrator ? FALSE : TRUE};
    return TRUE;
}

BOOL NLedSetDevice(UINT infoId, void* input)
{
    if (infoId != NLED_SETTINGS_INFO_ID || !input)
        return Fail();
    const auto* settings = static_cast<const NLED_SETTINGS_INFO*>(input);
    if (settings->LedNum >= kLedCount || settings->OffOnBlink < NLED_OFF || settings->OffOnBlink > NLED_BLINK)
        return Fail();
    if (settings->LedNum != kVibrator)
        return TRUE;
    platform::Device& device = platform::Device::Current();
    if (!platform::RecordVibratorStep(
            device.stateFolder(), {.ms = device.clock().Ticks(), .on = settings->OffOnBlink != NLED_OFF})) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    return TRUE;
}
