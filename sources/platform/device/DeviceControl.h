// The control interface that drives the device from outside the program:
// tests use it, and so will the devicectl tool. It stands for the device's
// hardware and its user: the stylus and the keys, the power manager's
// transitions, and the user who answers message boxes. The windows on the
// device and the messages they got are read through the window manager's own
// interface, not from here.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/MessageBoxLog.h"

#include <string>
#include <vector>

namespace platform::control {

enum class StylusAction : uint8_t { Down, Move, Up };

// WM_LBUTTONDOWN, WM_MOUSEMOVE or WM_LBUTTONUP.
UINT StylusMessage(StylusAction action);

// Posts the stylus as the left mouse button: WM_LBUTTONDOWN (wParam
// MK_LBUTTON), WM_MOUSEMOVE (MK_LBUTTON while down) or WM_LBUTTONUP, to the
// capture window if there is one, else to the window under the point, with
// lParam the point in that window's client coordinates. VK_LBUTTON's key
// state follows the stylus. Gives the window posted to; 0 when there was
// none. A process linked to the device service injects through the service,
// whose window table and key states are the device's.
HWND InjectStylus(StylusAction action, POINT screenPoint);

enum class KeyAction : uint8_t { Down, Up };

// A key of the device pressed or released, as its keyboard reports it: while
// the hardware keyboard is disabled it reaches no program.
void InjectKey(BYTE virtualKey, KeyAction action);

// The power manager's transition to a new system power state (POWER_STATE_*
// flags and the state's name), into every queue that asked for transitions.
// Gives how many queues took it.
size_t PushPowerTransition(DWORD stateFlags, std::u16string stateName);

// Whether the device is switched on: its display shows and its power state
// is on. keybd_event with VK_OFF switches it off; the power key switches it
// on again (and off while it is on). Each change reaches every power
// notification queue of the device's processes as a transition: to "on"
// (POWER_STATE_ON), or to "suspend" (POWER_STATE_SUSPEND).
bool DevicePowerOn();
// The device's power key pressed and released.
void PressPowerKey();

// The flags SHFullScreen last recorded for a window; 0 for none.
DWORD FullScreenFlags(HWND window);
// Whether the window's full-screen state hides the input-panel button.
bool InputPanelButtonHidden(HWND window);

// Every message box shown since the device started, oldest first.
std::vector<MessageBoxRecord> ShownMessageBoxes();
// The answer for the next message box that has no answer queued before it;
// false for a value that is no button's answer (IDOK to IDNO).
bool QueueMessageBoxAnswer(int answer);

// The last state EnableHardwareKeyboard set on the device; true until it is
// called.
bool HardwareKeyboardEnabled();

} // namespace platform::control
