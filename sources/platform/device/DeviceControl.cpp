#include "platform/device/DeviceControl.h"

#include "platform/device/Device.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

namespace platform::control {

HWND InjectStylus(StylusAction action, POINT screenPoint)
{
    Device& device = Device::Current();
    if (action != StylusAction::Move)
        device.keyboard().SetKey(VK_LBUTTON, action == StylusAction::Down);

    HWND target = GetCapture();
    if (!target)
        target = WindowFromPoint(screenPoint);
    POINT client = screenPoint;
    if (!target || !ScreenToClient(target, &client))
        return 0;

    UINT message = WM_MOUSEMOVE;
    if (action == StylusAction::Down)
        message = WM_LBUTTONDOWN;
    else if (action == StylusAction::Up)
        message = WM_LBUTTONUP;
    const WPARAM buttons = device.keyboard().IsDown(VK_LBUTTON) ? MK_LBUTTON : 0;
    const LPARAM position = MAKELPARAM(WORD(client.x), WORD(client.y));
    return PostMessageW(target, message, buttons, position) ? target : 0;
}

void InjectKey(BYTE virtualKey, KeyAction action)
{
    keybd_event(virtualKey, 0, action == KeyAction::Up ? KEYEVENTF_KEYUP : 0, 0);
}

size_t PushPowerTransition(DWORD stateFlags, std::u16string stateName)
{
    return Device::Current().power().BroadcastTransition(stateFlags, stateName);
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
    return Device::Current().keyboard().hardwareKeyboardEnabled();
}

} // namespace platform::control
