// phoneapp show main|log|dial|shortcut | phoneapp windows
#include "DeviceTool.h"

#include "phoneapp/PhoneAppMessages.h"
#include "platform/base/errors.h"
#include "platform/device/remote/WindowControl.h"

#include <cstdio>
#include <map>
#include <optional>

namespace {

// Finds the phone application among the device's windows, then either asks it to show one of its
// windows or lists the windows of its process. Both ways take a fresh window list and pick the
// main window from it, and return 1 when either is not to be had. A window name that is not in
// this map returns 2 before the device is asked anything.
const std::map<std::string, PhoneWindow> kWindowNames = {
    {"main", PhoneWindow::Main},
    {"log", PhoneWindow::Log},
    {"dial", PhoneWindow::Dial},
    {"shortcut", PhoneWindow::Shortcut},
};

// The application's main window among the device's windows.
std::optional<platform::WindowInfo> MainWindow(const std::vector<platform::WindowInfo>& windows)
{
    for (const platform::WindowInfo& window : windows) {
        // The class alone is not enough: a window of that class with a parent is passed over. The
        // first match wins.
        if (window.parent == 0 && window.className == kPhoneMainClass)
            return window;
    }
    std::fputs("devicectl: the phone application does not run\n", stderr);
    return std::nullopt;
}

int ShowWindow(DeviceTool& tool, PhoneWindow which)
{
    const auto windows = ListDeviceWindows(tool);
    // Without a window list MainWindow is not called, so its message that the application does not
    // run appears only when a list was there to search.
    const auto main = windows ? MainWindow(*windows) : std::nullopt;
    if (!main)
        return 1;
    // The message is posted, so success means that it was taken, not that the window is already
    // shown.
    const DWORD status =
        platform::RequestPost(*tool.channel, main->handle, kPhoneShowWindow, WPARAM(which), 0);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "devicectl: the phone application did not take the message (%u)\n", status);
        return 1;
    }
    return 0;
}

// Every window of the application's process, in the device's listing form.
int ListWindows(DeviceTool& tool)
{
    const auto windows = ListDeviceWindows(tool);
    const auto main = windows ? MainWindow(*windows) : std::nullopt;
    if (!main)
        return 1;
    std::vector<platform::WindowInfo> own;
    for (const platform::WindowInfo& window : *windows) {
        // Chosen by process rather than by parent, so the main window itself and other top-level
        // windows of the application are included.
        if (window.processId == main->processId)
            own.push_back(window);
    }
    std::fputs(platform::DescribeWindows(own).c_str(), stdout);
    return 0;
}

} // namespace

int PhoneAppCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (arguments.size() == 1 && arguments[0] == "windows")
        return ListWindows(tool);
    if (arguments.size() != 2 || arguments[0] != "show")
        return 2;
    const auto found = kWindowNames.find(arguments[1]);
    return found == kWindowNames.end() ? 2 : ShowWindow(tool, found->second);
}
