#include "platform/device/wire/WindowControl.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"
#include "platform/device/wire/WindowWire.h"

#include <cstdio>
#include <map>

namespace platform::wire {

namespace {

WireWriter ToolMessage(WindowCall call, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WireWriter request = ServiceMessage(call);
    request.U32(window).U32(message).U64(wParam).I64(lParam);
    return request;
}

} // namespace

std::optional<std::vector<WindowInfo>> RequestWindowList(RequestChannel& channel)
{
    std::vector<WindowInfo> list;
    if (CallService(&channel, ServiceMessage(WindowCall::List),
                    [&](WireReader& reader) { return reader.List(list, ReadInfo); }) != ERROR_SUCCESS)
        return std::nullopt;
    return list;
}

DWORD RequestPost(RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallService(&channel, ToolMessage(WindowCall::PostMessage, window, message, wParam, lParam));
}

DWORD RequestSend(RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  DWORD timeout, LRESULT& result)
{
    WireWriter request = ToolMessage(WindowCall::SendMessage, window, message, wParam, lParam);
    request.U32(timeout);
    int64_t answered = 0;
    const DWORD status =
        CallService(&channel, request, [&](WireReader& reader) { return reader.I64(answered); });
    if (status == ERROR_SUCCESS)
        result = LRESULT(answered);
    return status;
}

std::string DescribeWindows(const std::vector<WindowInfo>& windows)
{
    // Listed depth first, so a parent's depth is known before its children's.
    std::map<HWND, int> depths;
    std::string listing;
    for (const WindowInfo& window : windows) {
        const auto parent = depths.find(window.parent);
        const int depth = parent == depths.end() ? 0 : parent->second + 1;
        depths[window.handle] = depth;
        char line[160];
        std::snprintf(line, sizeof line, "%*s%08x process %08x thread %08x %s (%d,%d)-(%d,%d) ", depth * 2,
                      "", window.handle, window.processId, window.threadId,
                      window.visible ? "shown" : "hidden", int(window.rect.left), int(window.rect.top),
                      int(window.rect.right), int(window.rect.bottom));
        listing += line + ToUtf8(window.className) + " \"" + ToUtf8(window.title) + "\"\n";
    }
    return listing;
}

} // namespace platform::wire
