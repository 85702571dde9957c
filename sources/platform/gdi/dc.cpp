#include "platform/gdi/gdi.h"
#include "platform/windows/window.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceSettings.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

namespace {

// The platform's reference: 96 pixels per inch on a 240-pixel-wide screen.
constexpr int kBaseDpi = 96;
constexpr int kBaseShortSide = 240;

} // namespace

HDC GetDC(HWND window)
{
    if (window != 0 && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return platform::HandleTable::Instance().Add(std::make_shared<platform::DeviceContext>(window));
}

int ReleaseDC(HWND window, HDC dc)
{
    auto& table = platform::HandleTable::Instance();
    const auto context = table.Get<platform::DeviceContext>(dc);
    if (!context || context->kind() != platform::DeviceContext::Kind::Window || context->window() != window ||
        !table.Remove(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return 1;
}

HDC CreateCompatibleDC(HDC dc)
{
    auto& table = platform::HandleTable::Instance();
    if (dc != 0 && !table.Get<platform::DeviceContext>(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return table.Add(platform::DeviceContext::Memory());
}

BOOL DeleteDC(HDC dc)
{
    auto& table = platform::HandleTable::Instance();
    const auto context = table.Get<platform::DeviceContext>(dc);
    if (!context || context->kind() != platform::DeviceContext::Kind::Memory || !table.Remove(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!platform::HandleTable::Instance().Get<platform::DeviceContext>(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const platform::ScreenSize screen = platform::Device::Current().settings().screen();
    switch (index) {
    case HORZRES:
        return screen.width;
    case VERTRES:
        return screen.height;
    case BITSPIXEL:
        return 16;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kBaseDpi * std::min(screen.width, screen.height) / kBaseShortSide;
    default:
        return 0;
    }
}
