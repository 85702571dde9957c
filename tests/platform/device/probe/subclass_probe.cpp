// A process that subclasses another process's window on a test's device:
// "subclass_probe HANDLE" (hex) starts a second thread, which sets its own
// procedure on the window, prints "ready" and runs its message loop; the main
// thread only waits. The procedure prints "sub MESSAGE WPARAM THREAD" for each
// message it gets (THREAD: "setter" when it runs on the thread that set it),
// then:
//   kDouble     answers the window's previous procedure's answer + 1000
//   kSwallow    answers 7 without passing the message on
//   kSelfSend   sends kDouble(wParam) to the window itself and answers that
//               answer + 1
//   kUnhook     puts the previous procedure back and answers 1 when what it
//               replaced was its own procedure
//   kQuit       ends the process without answering
//   anything else goes on to the previous procedure.
// The messages are window_probe's (kDouble, kPosted, kCallBack) and its own.
#include "ProbeMessages.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND g_window = 0;
WNDPROC g_previous = nullptr;
DWORD g_setter = 0;

void Print(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

LRESULT Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        Print("sub " + std::to_string(message - WM_USER) + " " + std::to_string(wParam) + " " +
              (GetCurrentThreadId() == g_setter ? "setter" : "other"));
    switch (message) {
    case kDouble:
        return CallWindowProcW(g_previous, window, message, wParam, lParam) + 1000;
    case kSwallow:
        return 7;
    case kSelfSend:
        return SendMessageW(window, kDouble, wParam, 0) + 1;
    case kUnhook:
        return SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous)) ==
                       reinterpret_cast<LONG_PTR>(&Subclass)
                   ? 1
                   : 0;
    case kQuit:
        ExitProcess(0);
        return 0;
    default:
        return CallWindowProcW(g_previous, window, message, wParam, lParam);
    }
}

DWORD Setter(LPVOID)
{
    g_setter = GetCurrentThreadId();
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongW(g_window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    if (!g_previous || GetWindowLongW(g_window, GWL_WNDPROC) != reinterpret_cast<LONG_PTR>(&Subclass)) {
        Print("failed");
        return 1;
    }
    Print("ready");
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    g_window = HWND(std::strtoul(argv[1], nullptr, 16));
    const HANDLE thread = CreateThread(nullptr, 0, Setter, nullptr, 0, nullptr);
    if (!thread)
        return 1;
    WaitForSingleObject(thread, INFINITE);
    return 0;
}
