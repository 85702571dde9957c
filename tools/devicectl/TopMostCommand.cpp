// topmost show|hide: starts the device's stand-in for a foreign top-most
// window, or closes every window it shows.
#include "DeviceTool.h"

#include "topmostwindow/TopMostWindowClass.h"

#include "platform/base/errors.h"
#include "platform/device/remote/RemoteProcesses.h"
#include "platform/device/remote/WindowControl.h"
#include "platform/windows/message.h"

#include <cstdio>

namespace {

constexpr char16_t kProgram[] = u"\\Windows\\topmost.exe";

} // namespace

int TopMostCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() != 1)
        return 2;
    if (arguments[0] == "show") {
        platform::ProcessRecord started;
        // Success means the process was started; nothing here waits for its window to appear, so a
        // caller that needs the window has to look for it. No earlier instance is looked for
        // either.
        if (const DWORD status = platform::RemoteProcesses(tool.channel).Start(0, kProgram, u"", started);
            status != ERROR_SUCCESS) {
            std::fprintf(stderr, "devicectl: the top-most window did not start (error %u)\n",
                         unsigned(status));
            return 1;
        }
        return 0;
    }
    if (arguments[0] != "hide")
        return 2;
    const auto windows = ListDeviceWindows(tool);
    if (!windows)
        return 1;
    // Windows are matched by class, whichever process owns them. The close request is posted, so
    // the command does not wait for them to go, and it gives 0 even when none was there.
    for (const platform::WindowInfo& window : *windows)
        if (window.className == kTopMostWindowClass)
            platform::RequestPost(*tool.channel, window.handle, WM_CLOSE, 0, 0);
    return 0;
}
