// today: the Today screen's items as the shell shows them, one line each in
// their order: the item's name, its library, whether it is enabled, its
// window, its height and whether it holds the selection.
#include "DeviceTool.h"

#include "deviceshell/TaskBarMessages.h"
#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/remote/RemoteRegistry.h"
#include "platform/device/remote/WindowControl.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char16_t kDesktopClass[] = u"ShellDesktop";
// Device milliseconds: the shell answers at once unless it hangs.
constexpr DWORD kAnswerLimit = 5000;

// A value that is missing, unreadable or not a text gives an empty text, so the item's line shows
// the field with nothing after it.
std::u16string TextValue(platform::RegistryService& registry, const platform::RegistryKey& key,
                         std::u16string_view name)
{
    platform::RegistryValue value;
    if (registry.QueryValue(key, name, value) != ERROR_SUCCESS || value.type != REG_SZ)
        return {};
    // The data is counted in bytes and the text in UTF-16 units, hence the halving.
    std::u16string text(value.data.size() / 2, u'\0');
    std::memcpy(text.data(), value.data.data(), text.size() * 2);
    return text.substr(0, text.find(u'\0'));
}

// Falls back to 0, so "enabled=0" also stands for an item without a readable number there.
DWORD NumberValue(platform::RegistryService& registry, const platform::RegistryKey& key,
                  std::u16string_view name)
{
    platform::RegistryValue value;
    DWORD number = 0;
    if (registry.QueryValue(key, name, value) == ERROR_SUCCESS && value.type == REG_DWORD &&
        value.data.size() == 4)
        std::memcpy(&number, value.data.data(), 4);
    return number;
}

} // namespace

// Joins two sources. The shell, asked by window messages, gives the order, window, height and
// selection of each item and the index of its registry key; the registry then gives the name,
// library and enabled state under that key.
int TodayCommand(DeviceTool& tool, const Arguments& arguments)
{
    if (!arguments.empty())
        return 2;
    const auto windows = ListDeviceWindows(tool);
    if (!windows)
        return 1;
    HWND desktop = 0;
    // Only a window without a parent counts as the desktop; if several match, the last one listed
    // is used.
    for (const platform::WindowInfo& window : *windows) {
        if (window.parent == 0 && window.className == kDesktopClass)
            desktop = window.handle;
    }
    if (!desktop) {
        std::fputs("devicectl: the shell does not run\n", stderr);
        return 1;
    }
    // True means only that the shell answered within the limit; what it answered is in the last
    // parameter. Each question has its own limit.
    const auto ask = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
        return platform::RequestSend(*tool.channel, desktop, message, wParam, lParam, kAnswerLimit, answer) ==
               ERROR_SUCCESS;
    };
    LRESULT count = 0;
    if (!ask(kTodayItemCount, 0, 0, count)) {
        std::fputs("devicectl: the shell did not answer\n", stderr);
        return 1;
    }
    platform::RemoteRegistry registry(tool.channel);
    platform::RegistryKey items;
    registry.OpenKey({u"HKEY_LOCAL_MACHINE", 0}, u"Software\\Microsoft\\Today\\Items", items);
    for (LRESULT place = 0; place < count; ++place) {
        LRESULT key = -1;
        LRESULT window = 0;
        LRESULT height = 0;
        LRESULT selected = 0;
        // An item that leaves a question unanswered, or has a negative key, is skipped and the
        // rest are still listed. Key index 0 is valid, which is why the test is for below 0.
        if (!ask(kTodayItemField, WPARAM(place), LPARAM(TodayItemField::Key), key) ||
            !ask(kTodayItemField, WPARAM(place), LPARAM(TodayItemField::Window), window) ||
            !ask(kTodayItemField, WPARAM(place), LPARAM(TodayItemField::Height), height) ||
            !ask(kTodayItemField, WPARAM(place), LPARAM(TodayItemField::Selected), selected) || key < 0)
            continue;
        std::u16string name;
        platform::RegistryKey item;
        // The key is a position among the subkeys of Items, so 2 means the third one. EnumKey
        // turns it into the name, which is both printed and used to open the item's own key.
        if (registry.EnumKey(items, DWORD(key), name) != ERROR_SUCCESS ||
            registry.OpenKey(items, name, item) != ERROR_SUCCESS)
            continue;
        // Tabs separate the fields because a name may contain spaces.
        std::printf("%s\tdll=%s\tenabled=%u\twindow=0x%llx\theight=%lld\tselected=%s\n",
                    platform::ToUtf8(name).c_str(),
                    platform::ToUtf8(TextValue(registry, item, u"DLL")).c_str(),
                    NumberValue(registry, item, u"Enabled"), static_cast<unsigned long long>(window),
                    static_cast<long long>(height), selected ? "yes" : "no");
    }
    return 0;
}
