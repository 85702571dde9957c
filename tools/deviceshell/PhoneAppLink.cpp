/*
 * Relays keys to the phone application by posting messages to its main window, so the shell does
 * not wait for them to be handled.
 */
#include "PhoneAppLink.h"

#include "phoneapp/PhoneAppMessages.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/window.h"

namespace {

bool PostToPhoneApp(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Looked up for each message, so no handle goes stale when the application restarts.
    const HWND phoneApp = FindWindowW(kPhoneMainClass, nullptr);
    // True means queued, not yet handled.
    return phoneApp && PostMessageW(phoneApp, message, wParam, lParam);
}

} // namespace

bool ForwardKeyToPhoneApp(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        return PostToPhoneApp(kPhoneKeyDown, wParam, lParam);
    case WM_CHAR:
        return PostToPhoneApp(kPhoneKeyChar, wParam, lParam);
    case WM_KEYUP:
        return PostToPhoneApp(kPhoneKeyUp, wParam, lParam);
    default:
        return false;
    }
}

bool GiveTalkKeyToPhoneApp()
{
    return PostToPhoneApp(kPhoneComeForward, VK_TTALK, 0);
}

bool GiveVolumeDownKeyToPhoneApp()
{
    return PostToPhoneApp(kPhoneVolumeDown, 0, 0);
}
