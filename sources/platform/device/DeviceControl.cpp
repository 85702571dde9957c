/*
 * Forwards simulated hardware and user actions to the services of the current device, and reads
 * back what they recorded. It keeps no state of its own: each call but the stylus mapping looks
 * the device up through Device::Current(), so it acts on whichever device is current at that
 * moment.
 */
#include "platform/device/DeviceControl.h"

#include "platform/device/Device.h"
#include "platform/device/InputService.h"
#include "platform/power/PowerManager.h"
#include "platform/windows/KeyboardState.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"

namespace platform::control {

UINT StylusMessage(StylusAction action)
{
    switch (action) {
    case StylusAction::Down:
        return WM_LBUTTONDOWN;
    case StylusAction::Up:
        return WM_LBUTTONUP;
    // Move leaves the switch for the return below it, which also gives every path a result: a
    // value outside the enumeration comes out as WM_MOUSEMOVE.
    case StylusAction::Move:
        break;
    }
    return WM_MOUSEMOVE;
}

HWND InjectStylus(StylusAction action, POINT screenPoint)
{
    return Device::Current().input().Stylus(action, screenPoint);
}

void InjectKey(BYTE virtualKey, KeyAction action)
{
    Device::Current().input().HardwareKey(virtualKey, action);
}

size_t PushPowerTransition(DWORD stateFlags, std::u16string stateName)
{
    return Device::Current().power().BroadcastTransition(stateFlags, stateName);
}

bool DevicePowerOn()
{
    return Device::Current().input().PowerOn();
}

void PressPowerKey()
{
    Device::Current().input().PressPowerKey();
}

DWORD FullScreenFlags(HWND window)
{
    // Flags and button state come from two separate lookups, so a change between the two calls can
    // show in one and not the other.
    return Device::Current().input().FullScreen(window).flags;
}

bool InputPanelButtonHidden(HWND window)
{
    return Device::Current().input().FullScreen(window).buttonHidden;
}

std::vector<MessageBoxRecord> ShownMessageBoxes()
{
    return Device::Current().messageBoxes().shown();
}

bool QueueMessageBoxAnswer(int answer)
{
    return Device::Current().messageBoxes().QueueAnswer(answer);
}

bool HardwareKeyboardEnabled()
{
    return Device::Current().input().HardwareKeyboardEnabled();
}

} // namespace platform::control
