// The notification LED driver. The device has two: LED 0, the notification
// light, and LED 1, the vibrator, which the driver marks with a cycle
// adjustment of -1. Switching the vibrator on or off is recorded in the
// device's vibrator timeline (VibratorTimeline); the light's settings are
// taken and forgotten. Blinking and meta cycles are not simulated: a blink
// setting counts as on.
#pragma once

#include "platform/base/types.h"

inline constexpr UINT NLED_COUNT_INFO_ID = 0;
inline constexpr UINT NLED_SUPPORTS_INFO_ID = 1;
inline constexpr UINT NLED_SETTINGS_INFO_ID = 2;

inline constexpr INT NLED_OFF = 0;
inline constexpr INT NLED_ON = 1;
inline constexpr INT NLED_BLINK = 2;

struct NLED_COUNT_INFO {
    UINT cLeds;
};

// LedNum is the input; the rest is the LED's.
struct NLED_SUPPORTS_INFO {
    UINT LedNum;
    LONG lCycleAdjust;
    BOOL fAdjustTotalCycleTime;
    BOOL fAdjustOnTime;
    BOOL fAdjustOffTime;
    BOOL fMetaCycleOn;
    BOOL fMetaCycleOff;
};

struct NLED_SETTINGS_INFO {
    UINT LedNum;
    INT OffOnBlink;
    LONG TotalCycleTime;
    LONG OnTime;
    LONG OffTime;
    INT MetaCycleOn;
    INT MetaCycleOff;
};

// FALSE with ERROR_INVALID_PARAMETER for an unknown id or LED, or no buffer.
BOOL NLedGetDeviceInfo(UINT infoId, void* output);
// Takes NLED_SETTINGS_INFO_ID only.
BOOL NLedSetDevice(UINT infoId, void* input);
