#include "platform/device/DeviceControl.h"

#include "platform/device/Device.h"
#include "platform/device/wire/InputWire.h"
#include "platform/windows/InputRouting.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

namespace platform::control {

namespace {

void SwitchLocalPower(Device& device, bool on)
{
    if (device.display().SetPower(on))
        device.power().BroadcastDevicePower(on);
}

} // namespace

UINT StylusMessage(StylusAction action)
{
    switch (action) {
    case StylusAction::Down:
        return WM_LBUTTONDOWN;
    case StylusAction::Up:
        return WM_LBUTTONUP;
    case StylusAction::Move:
        break;
    }
    return WM_MOUSEMOVE;
}

HWND InjectStylus(StylusAction action, POINT screenPoint)
{
    Device& device = Device::Current();
    if (device.link()) {
        HWND target = 0;
        wire::RequestStylus(*device.link(), action, screenPoint, target);
        return target;
    }
    if (action != StylusAction::Move)
        device.keyboard().SetKey(VK_LBUTTON, action == StylusAction::Down);
    const auto message = RouteStylus(device.windows(), StylusMessage(action),
                                     device.keyboard().IsDown(VK_LBUTTON), screenPoint);
    if (!message || !PostMessageW(message->hwnd, message->message, message->wParam, message->lParam))
        return 0;
    return message->hwnd;
}

void InjectKey(BYTE virtualKey, KeyAction action)
{
    keybd_event(virtualKey, 0, action == KeyAction::Up ? KEYEVENTF_KEYUP : 0, 0);
}

size_t PushPowerTransition(DWORD stateFlags, std::u16string stateName)
{
    return Device::Current().power().BroadcastTransition(stateFlags, stateName);
}

bool DevicePowerOn()
{
    Device& device = Device::Current();
    if (!device.link())
        return device.display().powerOn();
    bool on = true;
    wire::RequestPower(*device.link(), on);
    return on;
}

void PressPowerKey()
{
    Device& device = Device::Current();
    if (device.link()) {
        bool on = false;
        wire::RequestPowerKey(*device.link(), on);
        return;
    }
    SwitchLocalPower(device, !device.display().powerOn());
}

DWORD FullScreenFlags(HWND window)
{
    Device& device = Device::Current();
    if (!device.link())
        return device.display().FullScreenFlags(window);
    wire::FullScreenState state;
    wire::RequestFullScreen(*device.link(), window, state);
    return state.flags;
}

bool InputPanelButtonHidden(HWND window)
{
    Device& device = Device::Current();
    if (!device.link())
        return device.display().InputPanelButtonHidden(window);
    wire::FullScreenState state;
    wire::RequestFullScreen(*device.link(), window, state);
    return state.buttonHidden;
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
