// A program of a test's device that draws on the screen and reports its
// input. It makes a shown top-level window at (40, 60), 200 x 100, class
// "ScreenProbe", registers the talk key as its hot key (id 1, press and
// release), and fills the primary surface: blue, the window's rectangle red
// and the 10 x 10 square at the top left green. Then it prints "ready HANDLE"
// (hex) and runs its message loop (with TranslateMessage), printing:
//   WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP  "stylus MESSAGE WPARAM X Y"
//   WM_KEYDOWN, WM_KEYUP                        "keydown KEY", "keyup KEY"
//   WM_CHAR                                     "char CODE"
//   WM_HOTKEY                                   "hotkey ID MODIFIERS KEY"
//   WM_SETTINGCHANGE                            "settingchange WPARAM"
//   kWait (posted)     sets the wait cursor: "wait PREVIOUS" (hex)
// Numbers are decimal unless said otherwise.
#include "platform/ddraw/ddraw.h"
#include "platform/windows/cursor.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

constexpr UINT kWait = WM_USER + 1;

void Print(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Number(uint64_t value)
{
    return std::to_string(value);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        Print("stylus " + Number(message) + " " + Number(wParam) + " " +
              std::to_string(short(LOWORD(lParam))) + " " + std::to_string(short(HIWORD(lParam))));
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        Print((message == WM_KEYDOWN ? "keydown " : "keyup ") + Number(wParam));
        return 0;
    case WM_CHAR:
        Print("char " + Number(wParam));
        return 0;
    case WM_HOTKEY:
        Print("hotkey " + Number(wParam) + " " + Number(LOWORD(lParam)) + " " + Number(HIWORD(lParam)));
        return 0;
    case WM_SETTINGCHANGE:
        Print("settingchange " + Number(wParam));
        return 0;
    case kWait: {
        char line[32];
        std::snprintf(line, sizeof line, "wait %" PRIx32, SetCursor(LoadCursorW(0, IDC_WAIT)));
        Print(line);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool Fill(IDirectDrawSurface* screen, RECT* rect, DWORD pixel)
{
    DDBLTFX fill{};
    fill.dwSize = kDdBltFxSize;
    fill.dwFillColor = pixel;
    return screen->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL, &fill) == DD_OK;
}

bool Draw(RECT windowRect)
{
    IDirectDraw* directDraw = nullptr;
    if (DirectDrawCreate(nullptr, &directDraw, nullptr) != DD_OK)
        return false;
    directDraw->SetCooperativeLevel(0, DDSCL_NORMAL);
    DDSURFACEDESC description{};
    description.dwSize = kDdSurfaceDescSize;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* screen = nullptr;
    const bool made = directDraw->CreateSurface(&description, &screen, nullptr) == DD_OK;
    directDraw->Release();
    if (!made)
        return false;
    RECT corner{0, 0, 10, 10};
    const bool drawn =
        Fill(screen, nullptr, 0x001F) && Fill(screen, &windowRect, 0xF800) && Fill(screen, &corner, 0x07E0);
    screen->Release();
    return drawn;
}

} // namespace

int main()
{
    const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = u"ScreenProbe"};
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window =
        CreateWindowExW(0, u"ScreenProbe", u"Screen", WS_VISIBLE, 40, 60, 200, 100, 0, 0, 0, nullptr);
    if (!window || !RegisterHotKey(window, 1, MOD_KEYUP, VK_TTALK) || !Draw(RECT{40, 60, 240, 160}))
        return 1;
    SetForegroundWindow(window);
    SetFocus(window);
    char ready[32];
    std::snprintf(ready, sizeof ready, "ready %" PRIx32, window);
    Print(ready);
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
