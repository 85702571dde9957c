#include "platform/device/wire/WindowControl.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/wire/WindowWire.h"

#include <cstdio>
#include <map>

namespace platform::wire {

namespace {

WireWriter ToolMessage(WindowCall call, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WireWriter request = WindowRequest(call);
    request.U32(window).U32(message).U64(wParam).I64(lParam);
    return request;
}

// The answer's status; RPC_S_SERVER_UNAVAILABLE when there is none.
DWORD Status(const std::optional<std::vector<uint8_t>>& answer, WireReader& reader)
{
    uint32_t status = 0;
    if (!answer || !reader.U32(status))
        return RPC_S_SERVER_UNAVAILABLE;
    return status;
}

} // namespace

std::optional<std::vector<WindowInfo>> RequestWindowList(RequestChannel& channel)
{
    const auto answer = channel.Request(WindowRequest(WindowCall::List).data());
    WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    uint32_t count = 0;
    if (Status(answer, reader) != ERROR_SUCCESS || !reader.U32(count))
        return std::nullopt;
    std::vector<WindowInfo> list;
    for (uint32_t i = 0; i < count; ++i) {
        WindowInfo info;
        if (!ReadInfo(reader, info))
            return std::nullopt;
        list.push_back(std::move(info));
    }
    if (!reader.AtEnd())
        return std::nullopt;
    return list;
}

DWORD RequestPost(RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto answer =
        channel.Request(ToolMessage(WindowCall::PostMessage, window, message, wParam, lParam).data());
    WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    const DWORD status = Status(answer, reader);
    return status == ERROR_SUCCESS && !reader.AtEnd() ? RPC_S_SERVER_UNAVAILABLE : status;
}

DWORD RequestSend(RequestChannel& channel, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  DWORD timeout, LRESULT& result)
{
    WireWriter request = ToolMessage(WindowCall::SendMessage, window, message, wParam, lParam);
    request.U32(timeout);
    const auto answer = channel.Request(request.data());
    WireReader reader(answer ? std::span<const uint8_t>(*answer) : std::span<const uint8_t>());
    const DWORD status = Status(answer, reader);
    if (status != ERROR_SUCCESS)
        return status;
    int64_t answered = 0;
    if (!reader.I64(answered) || !reader.AtEnd())
        return RPC_S_SERVER_UNAVAILABLE;
    result = LRESULT(answered);
    return ERROR_SUCCESS;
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
