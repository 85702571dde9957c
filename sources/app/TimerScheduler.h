// Runs the platform's thread timers for timer clients and routes each tick to
// the client that owns the timer. The timers fire through the UI thread's
// message loop, and every call comes from that thread.
#pragma once

#include "platform/base/types.h"

class TimerClient;

class TimerScheduler {
public:
    TimerScheduler() = delete;

    static constexpr UINT kTickTimerId = 1000;
    static constexpr UINT kTickPeriod = 10;

    // Starts a repeating timer of kTickPeriod ms under kTickTimerId; false,
    // with nothing recorded, when the platform gives no timer.
    static bool StartTickTimer(TimerClient& client);
    // Kills the client's first timer with the logical id; a logical id it
    // does not run changes nothing.
    static void Kill(TimerClient& client, UINT logicalId);

private:
    static void OnPlatformTimer(HWND window, UINT message, UINT_PTR platformId, DWORD time);
};
