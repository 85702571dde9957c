#include "WindowClasses.h"

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/windows/message.h"

#include <array>

namespace {

// Top-level windows on a light page, their children a shade darker, so that
// buttons stand out on their dialog.
constexpr COLORREF kPageColour = RGB(236, 240, 244);
constexpr COLORREF kChildColour = RGB(200, 210, 222);
constexpr COLORREF kTextColour = RGB(20, 30, 60);
constexpr int kNameSize = 256;

void PaintPlainly(HWND window)
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window, &client);
    const bool child = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0;
    const HBRUSH background = CreateSolidBrush(child ? kChildColour : kPageColour);
    FillRect(dc, &client, background);
    DeleteObject(background);

    std::array<WCHAR, kNameSize> name{};
    int length = GetWindowTextW(window, name.data(), kNameSize);
    // An empty field stays empty; a page without a title still says which
    // window it is.
    if (length <= 0 && !child)
        length = GetClassNameW(window, name.data(), kNameSize);
    if (length > 0) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kTextColour);
        DrawTextW(dc, name.data(), length, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(window, &paint);
}

} // namespace

bool RegisterWindowClass(const char16_t* name, WNDPROC procedure)
{
    const WNDCLASSW windowClass{.lpfnWndProc = procedure, .lpszClassName = name};
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LRESULT PlainWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintPlainly(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
