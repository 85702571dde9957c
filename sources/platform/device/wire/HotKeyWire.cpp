#include "platform/device/wire/HotKeyWire.h"

#include "platform/base/errors.h"
#include "platform/device/wire/ServiceAnswer.h"
#include "platform/device/wire/ServiceCall.h"
#include "platform/device/wire/ServiceMessage.h"

namespace platform::wire {

void WriteHotKey(WireWriter& writer, const HotKey& hotKey)
{
    writer.U32(hotKey.window).U32(uint32_t(hotKey.id)).U32(hotKey.modifiers).U32(hotKey.virtualKey);
}

bool ReadHotKey(WireReader& reader, HotKey& hotKey)
{
    uint32_t id = 0;
    if (!reader.U32(hotKey.window) || !reader.U32(id) || !reader.U32(hotKey.modifiers) ||
        !reader.U32(hotKey.virtualKey))
        return false;
    hotKey.id = int(id);
    return true;
}

std::optional<std::vector<uint8_t>> AnswerHotKeyCall(HotKeyService& hotKeys, WindowCall call,
                                                     WireReader& reader)
{
    switch (call) {
    case WindowCall::RegisterHotKey: {
        HotKey hotKey;
        return AnswerCall(
            reader, ReadHotKey(reader, hotKey), [&] { return hotKeys.Register(hotKey); }, kNoResults);
    }
    case WindowCall::UnregisterHotKey: {
        HWND window = 0;
        uint32_t id = 0;
        return AnswerCall(
            reader, reader.U32(window) && reader.U32(id), [&] { return hotKeys.Unregister(window, int(id)); },
            kNoResults);
    }
    case WindowCall::FindHotKey: {
        UINT modifiers = 0;
        UINT virtualKey = 0;
        return AnswerCall(
            reader, reader.U32(modifiers) && reader.U32(virtualKey), [] { return ERROR_SUCCESS; },
            [&](WireWriter& w) { w.Optional(hotKeys.Find(modifiers, virtualKey), WriteHotKey); });
    }
    case WindowCall::ListHotKeys:
        return AnswerCall(
            reader, true, [] { return ERROR_SUCCESS; },
            [&](WireWriter& w) { w.List(hotKeys.List(), WriteHotKey); });
    default:
        return std::nullopt;
    }
}

std::optional<std::vector<HotKey>> RequestHotKeyList(RequestChannel& channel)
{
    std::vector<HotKey> list;
    if (CallService(&channel, ServiceMessage(WindowCall::ListHotKeys),
                    [&](WireReader& reader) { return reader.List(list, ReadHotKey); }) != ERROR_SUCCESS)
        return std::nullopt;
    return list;
}

DWORD RemoteHotKeys::Register(const HotKey& hotKey)
{
    WireWriter request = ServiceMessage(WindowCall::RegisterHotKey);
    WriteHotKey(request, hotKey);
    return CallService(channel_.get(), request);
}

DWORD RemoteHotKeys::Unregister(HWND window, int id)
{
    WireWriter request = ServiceMessage(WindowCall::UnregisterHotKey);
    request.U32(window).U32(uint32_t(id));
    return CallService(channel_.get(), request);
}

std::optional<HotKey> RemoteHotKeys::Find(UINT modifiers, UINT virtualKey)
{
    WireWriter request = ServiceMessage(WindowCall::FindHotKey);
    request.U32(modifiers).U32(virtualKey);
    std::optional<HotKey> found;
    if (CallService(channel_.get(), request,
                    [&](WireReader& reader) { return reader.Optional(found, ReadHotKey); }) != ERROR_SUCCESS)
        return std::nullopt;
    return found;
}

std::vector<HotKey> RemoteHotKeys::List()
{
    if (!channel_)
        return {};
    return RequestHotKeyList(*channel_).value_or(std::vector<HotKey>{});
}

} // namespace platform::wire
