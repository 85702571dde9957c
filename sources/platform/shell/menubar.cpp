/*
 * Makes an empty menu bar along the bottom of the screen and finds it again. SHCreateMenuBar
 * checks the request, makes sure the window class exists and creates a popup owned by the given
 * window, which MenuBarProcedure paints. No list of bars is kept: SHFindMenuBar goes through the
 * windows its argument owns and recognises a bar by its class name.
 */
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/ScreenOverlays.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"
#include "platform/windows/windowing.h"

#include <array>

namespace {

constexpr WCHAR kMenuBarClass[] = u"menu_worker";
constexpr DWORD kSimulatedFlags = SHCMBF_EMPTYBAR | SHCMBF_HIDDEN | SHCMBF_HIDESIPBUTTON | SHCMBF_COLORBK;
constexpr int kEdgeHeight = 1;

void FillWith(HDC dc, const RECT& area, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

void PaintBar(HWND window)
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window, &client);
    // The edge takes the top row and the face starts one row below it, so neither paints over the
    // other.
    FillWith(dc, RECT{client.left, client.top, client.right, client.top + kEdgeHeight}, kMenuBarEdge);
    FillWith(dc, RECT{client.left, client.top + kEdgeHeight, client.right, client.bottom}, kMenuBarFace);
    EndPaint(window, &paint);
}

LRESULT MenuBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintBar(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Classes belong to the process, so each process that makes a bar registers
// the class once; a class the process registered itself under that name is
// used as it is.
bool EnsureClass()
{
    // Once the class exists, registering it fails with ERROR_CLASS_ALREADY_EXISTS. Putting the
    // caller's last error back hides that expected failure, while another failure leaves its own
    // error set.
    const DWORD lastError = GetLastError();
    const WNDCLASSW windowClass{.lpfnWndProc = MenuBarProcedure, .lpszClassName = kMenuBarClass};
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    SetLastError(lastError);
    return true;
}

bool IsMenuBarClass(HWND window)
{
    // The size counts the terminator, 12 for menu_worker, and the extra unit makes room for a
    // twelfth character. A longer name such as menu_worker2 then still differs, where a buffer of
    // 12 would cut it down to a match.
    std::array<WCHAR, std::size(kMenuBarClass) + 1> name{};
    return GetClassNameW(window, name.data(), int(name.size())) > 0 &&
           platform::EqualsNoCase(std::u16string_view(name.data()), kMenuBarClass);
}

} // namespace

BOOL SHCreateMenuBar(PSHMENUBARINFO info)
{
    if (!info || info->cbSize != kShellMenuBarInfoSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(info->dwFlags & SHCMBF_EMPTYBAR) || (info->dwFlags & ~kSimulatedFlags)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!EnsureClass())
        return FALSE;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    // Multiplying first keeps the fraction: at 26 for every 240, a width of 320 gives 34, where
    // dividing first would give 26.
    const int height = platform::kMenuBarHeightPer240 * width / 240;
    const HWND bar = CreateWindowExW(WS_EX_NOACTIVATE, kMenuBarClass, u"", WS_POPUP, 0,
                                     GetSystemMetrics(SM_CYSCREEN) - height, width, height, info->hwndParent,
                                     0, info->hInstRes, nullptr);
    if (!bar)
        return FALSE;
    // The bar is created without WS_VISIBLE, so a hidden one needs no more than to skip this step.
    if (!(info->dwFlags & SHCMBF_HIDDEN))
        ShowWindow(bar, SW_SHOWNA);
    info->hwndMB = bar;
    return TRUE;
}

HWND SHFindMenuBar(HWND window)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The windows it owns come in one answer, where walking every top-level
    // window would ask for each one's owner.
    for (const HWND owned : platform::windowing::Table().Owned(window)) {
        if (IsMenuBarClass(owned))
            return owned;
    }
    return 0;
}
