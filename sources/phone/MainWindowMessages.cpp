/*
 * Finds the main window, starting the program if needed, and hands it a message by SendMessageW,
 * which waits for the answer, or by PostMessageW, which only queues it. The calls share one
 * delivery helper. A separate call starts the launcher process and waits briefly for it.
 */
#include "phone/MainWindowMessages.h"

#include "platform/base/format.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <string>

namespace {

constexpr DWORD kLauncherWait = 2000;

void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, MessageDelivery delivery)
{
    if (delivery == MessageDelivery::Send)
        SendMessageW(window, message, wParam, lParam);
    else
        PostMessageW(window, message, wParam, lParam);
}

} // namespace

void ActivateMainWindow(int offset, MessageDelivery delivery)
{
    const HWND window = FindOrStartMainWindow();
    if (!window)
        return;
    Deliver(window, kMainWindowOpenPage + UINT(offset), 0, 0, delivery);
    // The set low bit is what makes the call reach the owned windows; the plain handle would name
    // the main window alone.
    SetForegroundWindow(window | 1);
}

void PostToMainWindow(UINT message, MessageDelivery delivery)
{
    SendToMainWindow(message, 0, 0, delivery);
}

void SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, MessageDelivery delivery)
{
    if (const HWND window = FindOrStartMainWindow())
        Deliver(window, message, wParam, lParam, delivery);
}

void RunHelperWithTimeout(DWORD milliseconds)
{
    std::u16string commandLine = milliseconds ? platform::Format(u"-timeout %d", int(milliseconds)) : u"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(kLauncherPath, milliseconds ? commandLine.data() : nullptr, nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, nullptr, &started))
        return;
    // The result is not looked at: a launcher still running after 2000 ms runs on, since closing
    // its handles does not end it.
    WaitForSingleObject(started.hProcess, kLauncherWait);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}
