/*
 * Reports and switches the input panel and remembers the last edit rectangle. The panel's state
 * belongs to the device's input service, which SHSipInfo asks and SHSipPreference changes; the
 * rectangle is kept here, written by SHSetEditRect and read by LastShellEditRect under one mutex.
 */
#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/InputService.h"
#include "platform/device/ScreenOverlays.h"
#include "platform/kernel/ProcessState.h"
#include "platform/shell/ShellEditRect.h"
#include "platform/shell/shell.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

#include <mutex>

namespace {

std::mutex g_editRectMutex;
// Empty until SHSetEditRect is called, and again once the reset below has run.
std::optional<RECT> g_editRect;
platform::ProcessState::Holder g_editRectReset([] { g_editRect.reset(); });

} // namespace

namespace platform {

std::optional<RECT> LastShellEditRect()
{
    std::lock_guard held(g_editRectMutex);
    return g_editRect;
}

} // namespace platform

BOOL SHSipInfo(UINT action, UINT, LPVOID data, UINT)
{
    if (action != SPI_GETSIPINFO) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    auto* info = static_cast<SIPINFO*>(data);
    if (!info || info->cbSize != kSipInfoSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool up = platform::Device::Current().input().InputPanelUp();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const RECT panel = platform::InputPanelRect(width, GetSystemMetrics(SM_CYSCREEN));
    info->fdwFlags = SIPF_DOCKED | (up ? SIPF_ON : 0);
    info->rcSipRect = panel;
    // With the sizes given in shell.h, a 240 by 320 screen has the panel from 214 to 294, so the
    // visible part ends at 214 while it is up and at 294 while it is down.
    info->rcVisibleDesktop = {0, 0, width, up ? panel.top : panel.bottom};
    info->dwImDataSize = 0;
    info->pvImData = nullptr;
    return TRUE;
}

BOOL SHSipPreference(HWND window, SIPSTATE state)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // SIP_FORCEDOWN is refused too, not taken as SIP_DOWN.
    if (state != SIP_UP && state != SIP_DOWN) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const DWORD status = platform::Device::Current().input().SetInputPanel(state == SIP_UP);
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}

BOOL SHSetEditRect(int right, int bottom, int left, int top)
{
    std::lock_guard held(g_editRectMutex);
    // The call gives right and bottom first, RECT takes left and top first.
    g_editRect = RECT{left, top, right, bottom};
    return TRUE;
}
