// topmostwindow: a stand-in for a window of another program that stays over
// everything, as the platform's notification bubbles do. Installed as
// \Windows\topmost.exe; it shows a top-most window across the top of the
// screen with an empty menu bar, takes the foreground and runs until the
// window is closed (devicectl topmost hide).
#include "TopMostWindowClass.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/process.h"
#include "platform/shell/shell.h"
#include "platform/windows.h"

namespace {

LRESULT NoteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        const HBRUSH brush = CreateSolidBrush(RGB(0xF6, 0xB9, 0x3B));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawTextW(dc, u"Notification", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    const WNDCLASSW windowClass{.lpfnWndProc = NoteProc, .lpszClassName = kTopMostWindowClass};
    if (RegisterClassW(&windowClass) == 0)
        return 1;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN) / 4;
    const HWND window = CreateWindowExW(WS_EX_TOPMOST, kTopMostWindowClass, u"Notification",
                                        WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, nullptr);
    if (window == 0)
        return 1;
    SHMENUBARINFO bar{.cbSize = kShellMenuBarInfoSize, .hwndParent = window, .dwFlags = SHCMBF_EMPTYBAR};
    SHCreateMenuBar(&bar);
    SetForegroundWindow(window);
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
