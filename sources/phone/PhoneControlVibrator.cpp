/*
 * Drives the vibrator as an LED device of the notification LED interface. Both thread procedures
 * hand their on times to Pulse, which raises the thread's priority, finds the device and switches
 * it with sleeps in between, so the calling thread is blocked for the whole pattern.
 */
#include "phone/PhoneControl.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/kernel/thread.h"
#include "platform/nled/nled.h"

#include <initializer_list>

namespace {

constexpr LONG kVibratorCycleAdjust = -1;
constexpr int kNoVibrator = -1;

// The LED device that is the vibrator; kNoVibrator when none is.
int FindVibrator()
{
    NLED_COUNT_INFO count{};
    // A failed query counts as no LEDs, and the loop below does not run.
    if (!NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &count))
        count.cLeds = 0;
    // Goes from the highest number down, so with 3 LEDs it tries 2, 1, 0 and the highest match
    // wins.
    for (int led = int(count.cLeds) - 1; led >= 0; --led) {
        NLED_SUPPORTS_INFO supports{.LedNum = UINT(led)};
        if (NLedGetDeviceInfo(NLED_SUPPORTS_INFO_ID, &supports) &&
            supports.lCycleAdjust == kVibratorCycleAdjust)
            return led;
    }
    return kNoVibrator;
}

void Switch(int vibrator, bool on)
{
    // Without a vibrator the pulses still take their time but switch nothing.
    if (vibrator == kNoVibrator)
        return;
    NLED_SETTINGS_INFO settings{.LedNum = UINT(vibrator), .OffOnBlink = on ? NLED_ON : NLED_OFF};
    NLedSetDevice(NLED_SETTINGS_INFO_ID, &settings);
}

// Runs the pulses (on times, with the pauses between them) at a raised
// priority, from and back to off.
void Pulse(std::initializer_list<DWORD> onTimes, DWORD pauseMs)
{
    const HANDLE thread = GetCurrentThread();
    int priority = GetThreadPriority(thread);
    if (priority == THREAD_PRIORITY_ERROR_RETURN) {
        WriteLogWarning(u"GetThreadPriority failed: 0x%x", GetLastError());
        priority = THREAD_PRIORITY_NORMAL;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
    const int vibrator = FindVibrator();
    Switch(vibrator, false);
    bool first = true;
    for (const DWORD onMs : onTimes) {
        // Pauses fall between pulses only: two pulses take 35 + 240 + 35 = 310 ms.
        if (!first)
            Sleep(pauseMs);
        first = false;
        Switch(vibrator, true);
        Sleep(onMs);
        Switch(vibrator, false);
    }
    SetThreadPriority(thread, priority);
}

} // namespace

namespace PhoneControl {

DWORD VibrateOnceProc(LPVOID)
{
    try {
        Pulse({kVibrateOnceMs}, 0);
    } catch (const platform::ThreadTerminated&) {
        // Passed on so that the catch-all below does not swallow the thread's termination.
        throw;
    } catch (...) {
        WriteLogWarning(u"PC: VO");
    }
    return 0;
}

DWORD VibrateTwiceProc(LPVOID)
{
    try {
        Pulse({kVibrateTwiceMs, kVibrateTwiceMs}, kVibratePauseMs);
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarning(u"PC: VT");
    }
    return 0;
}

} // namespace PhoneControl
