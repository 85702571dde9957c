// deviceshell: the device's shell, installed as \Windows\explorer.exe, which
// the device starts when it boots. It puts up the desktop window and, above
// it, the task bar with the hardware keys the platform gives the shell, tells whoever waits that the shell is
// up (the named event of TaskBarMessages.h), and runs its message loop for as long as the device runs.
#include "DesktopWindow.h"
#include "StartupFolder.h"
#include "TaskBarMessages.h"
#include "TaskBarWindow.h"
#include "platform/com/com.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/windows/message.h"

int main()
{
    // The Today items run on this thread and reach COM objects from it.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    DesktopWindow desktop;
    TaskBarWindow taskBar;
    if (!desktop.Create() || !taskBar.Create())
        return 1;

    RunStartupFolder();

    // Set once the shell has started all it starts at boot; held, and so kept
    // set, for as long as the shell runs.
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, kShellReadyEvent);
    SetEvent(ready);

    MSG message;
    while (GetMessageW(&message, 0, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CloseHandle(ready);
    CoUninitialize();
    return 0;
}
