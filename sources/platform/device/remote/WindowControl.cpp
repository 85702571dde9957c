/*
 * Gives a tool its requests to the window service as free functions over a channel the caller
 * owns, and turns a window list into text. The functions keep no state between calls. Failure
 * shows as a status for lists of windows and for messages, and as an empty optional for hot keys.
 */
#include "platform/device/remote/WindowControl.h"

#include "platform/base/wstring.h"
#include "platform/device/wire/HotKeyWire.h"
#include "platform/device/wire/WindowWire.h"

#include <cstdio>
#include <map>
#include <utility>

namespace platform {

DWORD RequestWindowList(wire::RequestChannel& channel, std::vector<WindowInfo>& windows)
{
    DWORD status = ERROR_SUCCESS;
    // The list is moved out only when one arrived, which leaves the caller's vector untouched on
    // failure.
    if (auto listed = wire::TryInvokeSaying<wire::window_calls::List>(status, &channel))
        windows = std::move(*listed);
    return status;
}

std::optional<std::vector<HotKey>> RequestHotKeyList(wire::RequestChannel& channel)
{
    return wire::TryInvoke<wire::hot_key_calls::List>(&channel);
}

DWORD RequestPost(wire::RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return wire::Invoke<wire::tool_calls::Post>(&channel, window, message, wParam, lParam);
}

DWORD RequestSend(wire::RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  DWORD timeout, LRESULT& result)
{
    return wire::Invoke<wire::tool_calls::Send>(&channel, window, message, wParam, lParam, timeout, result);
}

std::string DescribeWindows(const std::vector<WindowInfo>& windows)
{
    // Listed depth first, so a parent's depth is known before its children's.
    std::map<HWND, int> depths;
    std::string listing;
    for (const WindowInfo& window : windows) {
        // A parent not listed so far gives depth 0. A child of such a window gets depth 1 and two
        // spaces, and its own child depth 2 and four spaces.
        const auto parent = depths.find(window.parent);
        const int depth = parent == depths.end() ? 0 : parent->second + 1;
        depths[window.handle] = depth;
        // Holds only the numeric part, at most 101 characters before indentation, which leaves
        // room for 29 levels; snprintf cuts off anything beyond. Class and title have no such
        // bound, so they are appended to the string instead.
        char line[160];
        std::snprintf(line, sizeof line, "%*s%08x process %08x thread %08x %s (%d,%d)-(%d,%d) ", depth * 2,
                      "", window.handle, window.processId, window.threadId,
                      window.visible ? "shown" : "hidden", int(window.rect.left), int(window.rect.top),
                      int(window.rect.right), int(window.rect.bottom));
        listing += line + ToUtf8(window.className) + " \"" + ToUtf8(window.title) + "\"\n";
    }
    return listing;
}

} // namespace platform
