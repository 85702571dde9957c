#include "DesktopWindow.h"

#include "PhoneAppLink.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/kernel/time.h"
#include "platform/locale/locale.h"
#include "platform/windows/ShellDesktop.h"
#include "platform/windows/message.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

#include <array>
#include <string>

namespace {

constexpr char16_t kClassName[] = u"ShellDesktop";
constexpr COLORREF kBackground = RGB(24, 64, 112);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr UINT_PTR kClockTimer = 1;
// Often enough that the minute shown is never more than a few seconds late.
constexpr UINT kClockPeriod = 5000;
constexpr int kTextSize = 128;
constexpr int kLineHeight = 40;

std::u16string Formatted(bool date, const SYSTEMTIME& now)
{
    std::array<WCHAR, kTextSize> text{};
    const int length =
        date ? GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, text.data(), kTextSize)
             : GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, text.data(), kTextSize);
    // The count includes the terminating null.
    return length > 1 ? std::u16string(text.data(), size_t(length - 1)) : std::u16string();
}

} // namespace

bool DesktopWindow::Create()
{
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = kClassName};
    if (!RegisterClassW(&windowClass))
        return false;
    window_ = CreateWindowExW(0, kClassName, u"Desktop", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, 0, nullptr);
    if (!window_ || !platform::SetShellDesktopWindow(window_))
        return false;
    SetTimer(window_, kClockTimer, kClockPeriod, nullptr);
    return true;
}

LRESULT DesktopWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_TIMER:
        if (wParam == kClockTimer && IsUncovered(window))
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_ACTIVATE:
        // Coming to the front after the windows above went away: what they
        // drew is still on the screen.
        if (LOWORD(wParam) != WA_INACTIVE)
            InvalidateRect(window, nullptr, FALSE);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
        ForwardKeyToPhoneApp(message, wParam, lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void DesktopWindow::Paint(HWND window)
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window, &client);
    const HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(dc, &client, background);
    DeleteObject(background);

    SYSTEMTIME now{};
    GetLocalTime(&now);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTextColour);
    const int middle = (client.top + client.bottom) / 2;
    RECT timeLine{client.left, middle - kLineHeight, client.right, middle};
    RECT dateLine{client.left, middle, client.right, middle + kLineHeight};
    const std::u16string time = Formatted(false, now);
    const std::u16string date = Formatted(true, now);
    DrawTextW(dc, time.c_str(), int(time.size()), &timeLine, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawTextW(dc, date.c_str(), int(date.size()), &dateLine, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
}

bool DesktopWindow::IsUncovered(HWND window)
{
    DWORD shell = 0;
    GetWindowThreadProcessId(window, &shell);
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(above, &owner);
        if (owner != shell && IsWindowVisible(above))
            return false;
    }
    return true;
}
