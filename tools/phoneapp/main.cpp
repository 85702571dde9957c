// phoneapp: the device's phone application, installed as \Windows\cprog.exe,
// which the device starts when it boots after its shell. One runs at a time:
// a second start asks the running one to come forward and ends. The running
// one tells whoever waits that it is up (kPhoneAppReadyEvent) and runs its
// message loop for as long as the device runs.
#include "PhoneApp.h"
#include "PhoneAppMessages.h"
#include "platform/base/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

namespace {

constexpr char16_t kInstanceEvent[] = u"PhoneAppInstance";

} // namespace

int main()
{
    // Held for as long as the application runs, so that a second start finds
    // it.
    const HANDLE instance = CreateEventW(nullptr, TRUE, FALSE, kInstanceEvent);
    if (!instance)
        return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (const HWND running = FindWindowW(kPhoneMainClass, nullptr))
            PostMessageW(running, kPhoneComeForward, 0, 0);
        CloseHandle(instance);
        return 0;
    }

    PhoneApp app;
    if (!app.Create())
        return 1;
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, kPhoneAppReadyEvent);
    SetEvent(ready);

    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0) {
        if (!message.hwnd && message.message == CallLine::kStateMessage) {
            app.OnCallState(HCALL(message.wParam), DWORD(message.lParam));
            continue;
        }
        if (!message.hwnd && message.message == Ringer::kStopMessage) {
            app.StopRinging();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CloseHandle(ready);
    CloseHandle(instance);
    return 0;
}
