#include "launchers/Launcher.h"

#include "companion/AppPath.h"
#include "companion/MainWindowIdentity.h"
#include "companion/MainWindowLookup.h"
#include "platform/kernel/process.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <string>

namespace {

// Stores this program's folder as the program folder; nothing when the
// module path cannot be had whole.
void SaveOwnFolder()
{
    WCHAR module[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(0, module, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    SaveAppPath(GetFolderOfPath(std::u16string_view(module, length)));
}

void Launch()
{
    if (FindWindowW(kMainWindowClass, kMainWindowTitle) != 0) {
        if (const HWND window = FindOrStartMainWindow()) {
            SendMessageW(window, kMainWindowOpenPage + kCallLogPageOffset, 0, 0);
            // Bit 0 brings the window's owned windows forward with it.
            SetForegroundWindow(window | 1);
        }
        return;
    }
    if (IsAppPathMissing())
        SaveOwnFolder();
    // A program just started opens on its own page: nothing is sent.
    FindOrStartMainWindow();
}

} // namespace

int LauncherMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show)
{
    try {
        Launch();
    } catch (...) {
        // The launcher reports nothing; the user may simply try again.
    }
    return 0;
}
