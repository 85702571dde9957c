#include "platform/windows/ScreenTurn.h"

#include "platform/device/Device.h"
#include "platform/device/DeviceScreen.h"
#include "platform/device/DeviceSettings.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

namespace platform::windowing {

void FollowScreenTurn(HWND window)
{
    Device& device = Device::Current();
    const auto facts = Table().Facts(window);
    if (!facts || facts->parent != Table().root())
        return;
    const auto now = device.screen().Size();
    if (!now)
        return;
    device.settings().SetScreen(*now);
    // A turn swaps the sides; each of the process's windows is measured
    // against the screen as it stood, whichever of them hears it first.
    const ScreenSize before{now->height, now->width};
    const RECT& rect = facts->rect;
    if (rect.left != 0 || rect.right != before.width || before.width == now->width)
        return;
    const int height = rect.bottom == before.height ? now->height - rect.top : rect.bottom - rect.top;
    SetWindowPos(window, 0, 0, rect.top, now->width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace platform::windowing
