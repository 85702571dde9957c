/*
 * Holds the power switch, the input panel's switch and a full-screen record per window, each read
 * and written under one mutex. The two switch setters report whether they changed anything, which
 * lets LocalInput announce real changes only. Each call locks for itself, so a read followed by a
 * write is not one step unless the caller holds a lock of its own.
 */
#include "platform/device/local/DisplayState.h"

#include "platform/shell/shell.h"

namespace platform {

bool DisplayState::powerOn() const
{
    std::lock_guard held(mutex_);
    return on_;
}

bool DisplayState::SetPower(bool on)
{
    std::lock_guard held(mutex_);
    if (on_ == on)
        return false;
    on_ = on;
    return true;
}

bool DisplayState::inputPanelUp() const
{
    std::lock_guard held(mutex_);
    return inputPanelUp_;
}

bool DisplayState::SetInputPanel(bool up)
{
    std::lock_guard held(mutex_);
    if (inputPanelUp_ == up)
        return false;
    inputPanelUp_ = up;
    return true;
}

void DisplayState::RecordFullScreen(HWND window, DWORD flags)
{
    std::lock_guard held(mutex_);
    FullScreen& state = windows_[window];
    // The flags replace the last ones, but the button's state carries over when neither button
    // flag is given.
    state.flags = flags;
    // Hiding wins when a caller asks for both.
    if (flags & SHFS_HIDESIPBUTTON)
        state.buttonHidden = true;
    else if (flags & SHFS_SHOWSIPBUTTON)
        state.buttonHidden = false;
}

DWORD DisplayState::FullScreenFlags(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second.flags;
}

bool DisplayState::InputPanelButtonHidden(HWND window) const
{
    std::lock_guard held(mutex_);
    const auto it = windows_.find(window);
    return it != windows_.end() && it->second.buttonHidden;
}

} // namespace platform
