// The platform's phone program as far as the keys go: a hidden top-level
// window of class "MSCprog" that holds the end key as its hot key 0, pressed
// and released (MOD_KEYUP). It prints "ready HANDLE" (hex) and runs its
// message loop until it is ended. The device is the one TOLVAR_DEVICE_ROOT
// names, reached through its device service.
#include "platform/windows/keyboard.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <cinttypes>
#include <cstdio>

int main()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"MSCprog";
    if (!RegisterClassW(&windowClass))
        return 1;
    const HWND window = CreateWindowExW(0, u"MSCprog", u"Phone", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    if (!window || !RegisterHotKey(window, 0, MOD_KEYUP, VK_TEND))
        return 1;
    std::printf("ready %" PRIx32 "\n", window);
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
