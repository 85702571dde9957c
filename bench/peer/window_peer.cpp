// The other process of the window benchmarks: on the device TOLVAR_DEVICE_ROOT
// names, it makes one top-level window of class "BenchPeer", prints
// "ready HANDLE" (hex) and runs its message loop until its standard input
// closes or the window is destroyed.
#include "WindowPeerMessages.h"

#include "platform/windows/window.h"

#include <cinttypes>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kPeerEcho:
        return LRESULT(wParam + 1);
    case kPeerPosted:
    case kPeerSync:
        return 0;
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
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = u"BenchPeer";
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, u"BenchPeer", u"Peer", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    if (!window)
        return 1;
    std::printf("ready %" PRIx32 "\n", uint32_t(window));
    std::fflush(stdout);
    // Whoever started the peer ends it by closing its input, even when it
    // ends without a word.
    std::thread([window] {
        char byte;
        while (read(STDIN_FILENO, &byte, 1) > 0) {
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
    }).detach();
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
