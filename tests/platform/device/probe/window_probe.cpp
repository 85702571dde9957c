// A second process with a window on a test's device. It makes one hidden
// top-level window of class "ProbeWindow" titled "Probe" (with a child of
// class "ProbeChild"), prints "ready HANDLE" (hex) and then, as "serve",
// runs its message loop, or, as "hang", never looks at its queue again. What
// reaches its procedure is printed one line each:
//   kDouble           answers wParam * 2
//   kPosted (posted)  "posted WPARAM LPARAM"
//   kExit             ends the process without answering
//   kCallBack         sends kCalledBack(lParam) to the window in wParam and
//                     answers that answer + 1
//   kSendTo (posted)  sends kCalledBack(lParam) to the window in wParam and
//                     posts kDone(answer) back to it
//   kCalledBack       answers wParam + 100
//   kRestyle          sets the style of the window in wParam to lParam, moves
//                     it to (7, 9) at 30 x 40, posts kDone to it and answers 0
//   kDestroy (posted) destroys its window and posts kDone to the window in
//                     wParam
//   WM_COPYDATA       "copydata TAG TEXT", overwrites its copy with '#' and
//                     answers the byte count
//   WM_ACTIVATE       "activate STATE"
//   WM_SETFOCUS       "setfocus"
//   WM_WINDOWPOSCHANGED "windowpos X Y CX CY"
//   WM_PAINT          "paint", once it has painted
// The device is the one TOLVAR_DEVICE_ROOT names, reached through its device
// service.
#include "ProbeMessages.h"
#include "platform/kernel/process.h"
#include "platform/kernel/thread.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Print(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kDouble:
        return LRESULT(wParam * 2);
    case kPosted:
        Print("posted " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 0;
    case kExit:
        ExitProcess(0);
        return 0;
    case kCallBack:
        return SendMessageW(HWND(wParam), kCalledBack, WPARAM(lParam), 0) + 1;
    case kSendTo:
        PostMessageW(HWND(wParam), kDone, WPARAM(SendMessageW(HWND(wParam), kCalledBack, WPARAM(lParam), 0)),
                     0);
        return 0;
    case kCalledBack:
        return LRESULT(wParam + 100);
    case kRestyle:
        SetWindowLongW(HWND(wParam), GWL_STYLE, lParam);
        SetWindowPos(HWND(wParam), 0, 7, 9, 30, 40, SWP_NOZORDER | SWP_NOACTIVATE);
        PostMessageW(HWND(wParam), kDone, 0, 0);
        return 0;
    case kDestroy:
        DestroyWindow(window);
        PostMessageW(HWND(wParam), kDone, 0, 0);
        return 0;
    case WM_COPYDATA: {
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        auto* bytes = static_cast<char*>(data->lpData);
        Print("copydata " + std::to_string(data->dwData) + " " + std::string(bytes, data->cbData));
        std::memset(bytes, '#', data->cbData);
        return LRESULT(data->cbData);
    }
    case WM_ACTIVATE:
        Print("activate " + std::to_string(LOWORD(wParam)));
        break;
    case WM_SETFOCUS:
        Print("setfocus");
        break;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        Print("windowpos " + std::to_string(position->x) + " " + std::to_string(position->y) + " " +
              std::to_string(position->cx) + " " + std::to_string(position->cy));
        break;
    }
    case WM_PAINT:
        DefWindowProcW(window, message, wParam, lParam);
        Print("paint");
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "serve") != 0 && std::strcmp(argv[1], "hang") != 0))
        return 2;
    for (LPCWSTR name : {u"ProbeWindow", u"ProbeChild"}) {
        const WNDCLASSW windowClass{.lpfnWndProc = Procedure, .lpszClassName = name};
        if (!RegisterClassW(&windowClass))
            return 1;
    }
    const HWND window = CreateWindowExW(0, u"ProbeWindow", u"Probe", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    if (!window || !CreateWindowExW(0, u"ProbeChild", u"", WS_CHILD, 0, 0, 10, 10, window, 0, 0, nullptr))
        return 1;
    char ready[32];
    std::snprintf(ready, sizeof ready, "ready %" PRIx32, window);
    Print(ready);
    if (std::strcmp(argv[1], "hang") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
