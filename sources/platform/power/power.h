// Power manager notifications into message queues. RequestPowerNotifications
// takes a handle to either end of a queue (on the device one passes its
// reading end) and attaches a writing end of the power manager's own, which
// StopPowerNotifications closes again. The device's power transitions come
// from the device control (PushPowerTransition in device/DeviceControl.h) and
// reach the queues that asked for PBT_TRANSITION as a POWER_BROADCAST record
// of 12 bytes plus the state's name with its terminator. A record is written
// without waiting: a queue that is full, or whose messages are smaller than
// the record, misses it. Resume, status and battery notifications are not
// simulated: nothing sends them.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD PBT_TRANSITION = 0x00000001;
inline constexpr DWORD PBT_RESUME = 0x00000002;
inline constexpr DWORD PBT_POWERSTATUSCHANGE = 0x00000004;
inline constexpr DWORD PBT_POWERINFOCHANGE = 0x00000100;
inline constexpr DWORD POWER_NOTIFY_ALL = 0xFFFFFFFFu;

inline constexpr DWORD POWER_STATE_ON = 0x00010000;
inline constexpr DWORD POWER_STATE_OFF = 0x00020000;
inline constexpr DWORD POWER_STATE_CRITICAL = 0x00040000;
inline constexpr DWORD POWER_STATE_BOOT = 0x00080000;
inline constexpr DWORD POWER_STATE_IDLE = 0x00100000;
inline constexpr DWORD POWER_STATE_SUSPEND = 0x00200000;
inline constexpr DWORD POWER_STATE_RESET = 0x00800000;

// Message, Flags, Length (bytes of the name that follows), then the name of
// the new system power state.
struct POWER_BROADCAST {
    DWORD Message;
    DWORD Flags;
    DWORD Length;
    WCHAR SystemPowerState[1];
};

// NULL with ERROR_INVALID_PARAMETER when queue is no message queue or flags
// is 0.
HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags);
// ERROR_SUCCESS, or ERROR_INVALID_HANDLE for a handle it did not give.
DWORD StopPowerNotifications(HANDLE notifications);
