/*
 * Turns stylus, key and typing input into window messages and keeps the display's states. Input
 * first updates the key states, then is routed over the window table to one window, and goes out
 * through Post, which stamps the time. Changes that concern all windows go through Broadcast.
 * Power changes are made by SwitchHeld under switching_, while turning the screen has its own
 * lock.
 */
#include "platform/device/local/LocalInput.h"

#include "platform/base/errors.h"
#include "platform/windows/InputRouting.h"
#include "platform/windows/keyboard.h"

namespace platform {

LocalInput::LocalInput(const WindowTable& windows, HotKeyService& hotKeys, std::shared_ptr<Clock> clock,
                       DeviceScreen& screen, PostFunction post, PowerFunction powerChanged)
    : windows_(windows), hotKeys_(hotKeys), clock_(std::move(clock)), screen_(screen), post_(std::move(post)),
      powerChanged_(std::move(powerChanged))
{
}

HWND LocalInput::Stylus(control::StylusAction action, POINT screenPoint)
{
    // A move leaves the button as it was. The button is set before routing, so RouteStylus sees
    // the state after this action.
    if (action != control::StylusAction::Move)
        keys_.SetKey(VK_LBUTTON, action == control::StylusAction::Down);
    const auto message =
        RouteStylus(windows_, control::StylusMessage(action), keys_.IsDown(VK_LBUTTON), screenPoint);
    // Returns 0 both when no window is found and when the window did not take the message.
    return message && Post(*message) ? message->hwnd : 0;
}

DWORD LocalInput::Key(BYTE virtualKey, control::KeyAction action, BYTE scanCode)
{
    // The off key is not routed to windows or recorded as a key state: pressing it switches the
    // device off, and its release does nothing.
    if (virtualKey == VK_OFF) {
        if (action == control::KeyAction::Down) {
            std::lock_guard held(switching_);
            SwitchHeld(false);
        }
        return ERROR_SUCCESS;
    }
    if (const auto message =
            RouteKey(keys_, hotKeys_, windows_, virtualKey, scanCode, action == control::KeyAction::Up))
        Post(*message);
    return ERROR_SUCCESS;
}

DWORD LocalInput::HardwareKey(BYTE virtualKey, control::KeyAction action)
{
    // With the keyboard disabled, the release of a key that is still down passes; otherwise a key
    // held while the keyboard was disabled would stay down.
    if (!keys_.hardwareKeyboardEnabled() && !(action == control::KeyAction::Up && keys_.IsDown(virtualKey)))
        return ERROR_SUCCESS;
    return Key(virtualKey, action, 0);
}

DWORD LocalInput::SetHardwareKeyboard(bool enabled)
{
    keys_.SetHardwareKeyboardEnabled(enabled);
    return ERROR_SUCCESS;
}

bool LocalInput::HardwareKeyboardEnabled() const
{
    return keys_.hardwareKeyboardEnabled();
}

bool LocalInput::IsKeyDown(BYTE virtualKey) const
{
    return keys_.IsDown(virtualKey);
}

DWORD LocalInput::SetCursor(CursorShape shape, CursorShape& previous)
{
    previous = cursor_.Set(shape);
    return ERROR_SUCCESS;
}

CursorShape LocalInput::Cursor() const
{
    return cursor_.shape();
}

DWORD LocalInput::Rotate(ScreenSize& turned)
{
    std::lock_guard turning(rotating_);
    const ScreenSize before = screen_.Size().value_or(ScreenSize{});
    // Width and height change places: 240 by 320 becomes 320 by 240.
    const ScreenSize after{before.height, before.width};
    const ScreenPixels pixels = screen_.Pixels(after);
    // The screen may give no pixels or another size; then nothing is presented or announced, and
    // turned stays untouched.
    if (!pixels.bits || pixels.width != after.width || pixels.height != after.height)
        return ERROR_NOT_ENOUGH_MEMORY;
    screen_.Present();
    Broadcast(WM_SETTINGCHANGE, SETTINGCHANGE_RESET);
    turned = after;
    return ERROR_SUCCESS;
}

bool LocalInput::PressPowerKey()
{
    // Reading the power and switching it are one step, so that two presses
    // at once switch twice.
    std::lock_guard held(switching_);
    const bool on = !display_.powerOn();
    SwitchHeld(on);
    return on;
}

bool LocalInput::PowerOn() const
{
    return display_.powerOn();
}

DWORD LocalInput::SetFullScreen(HWND window, DWORD flags)
{
    // Checked first, so that no record is made for a window that does not exist.
    if (!windows_.Exists(window))
        return ERROR_INVALID_WINDOW_HANDLE;
    display_.RecordFullScreen(window, flags);
    return ERROR_SUCCESS;
}

FullScreenState LocalInput::FullScreen(HWND window) const
{
    return {.flags = display_.FullScreenFlags(window),
            .buttonHidden = display_.InputPanelButtonHidden(window)};
}

ScreenOverlays LocalInput::Overlays() const
{
    // Without an active window the input panel's button is not shown. Each state is read under its
    // own lock, so the result is not one snapshot.
    const HWND foreground = windows_.active();
    return {.powerOn = display_.powerOn(),
            .inputPanelButton = foreground != 0 && !display_.InputPanelButtonHidden(foreground),
            .inputPanel = display_.inputPanelUp()};
}

DWORD LocalInput::SetInputPanel(bool up)
{
    // Setting the panel to the state it already has sends no message.
    if (display_.SetInputPanel(up))
        Broadcast(WM_SETTINGCHANGE, SPI_SETSIPINFO);
    return ERROR_SUCCESS;
}

bool LocalInput::InputPanelUp() const
{
    return display_.inputPanelUp();
}

HWND LocalInput::Type(WCHAR character)
{
    // The character goes to the focus window, or to the active one when nothing has the focus.
    HWND target = windows_.focus();
    if (!target)
        target = windows_.active();
    if (!target)
        return 0;
    // A repeat count of one, as a single key stroke gives.
    return Post(
               MSG{.hwnd = target, .message = WM_CHAR, .wParam = character, .lParam = 1, .time = 0, .pt = {}})
               ? target
               : 0;
}

bool LocalInput::Post(MSG message)
{
    // Callers leave the time 0, as it is set here from the device's clock.
    message.time = DWORD(clock_->Ticks());
    return post_(message);
}

void LocalInput::Broadcast(UINT message, WPARAM wParam)
{
    // A window that does not take the message does not keep it from the others.
    for (const HWND window : windows_.Children(windows_.root()))
        Post(MSG{.hwnd = window, .message = message, .wParam = wParam, .lParam = 0, .time = 0, .pt = {}});
}

void LocalInput::SwitchHeld(bool on)
{
    // The callback runs with switching_ held, so calling PressPowerKey from it would deadlock;
    // PowerOn is possible, as the display's own lock is free again.
    if (display_.SetPower(on) && powerChanged_)
        powerChanged_(on);
}

} // namespace platform
