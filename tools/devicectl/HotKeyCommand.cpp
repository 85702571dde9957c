// hotkeys: one line per hot key, in the order registered: the owner window's
// handle and class, the id, the modifiers (MOD_KEYUP included) and the
// virtual key, numbers in hexadecimal but the id.
#include "DeviceTool.h"

#include "platform/base/wstring.h"
#include "platform/device/remote/WindowControl.h"
#include "platform/device/wire/HotKeyWire.h"

#include <cstdio>
#include <map>
#include <string>

int HotKeyListCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    const auto hotKeys = platform::RequestHotKeyList(*tool.channel);
    if (!hotKeys) {
        std::fprintf(stderr, "devicectl: the device did not list its hot keys\n");
        return 1;
    }
    const auto windows = ListDeviceWindows(tool);
    if (!windows)
        return 1;
    std::map<HWND, std::string> classes;
    for (const auto& window : *windows)
        classes[window.handle] = platform::ToUtf8(window.className);
    for (const auto& hotKey : *hotKeys) {
        std::printf("%08x %s id %d modifiers %04x key %02x\n", hotKey.window, classes[hotKey.window].c_str(),
                    hotKey.id, hotKey.modifiers, hotKey.virtualKey);
    }
    return 0;
}
