#include "platform/device/wire/HotKeyWire.h"

#include "platform/base/errors.h"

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

std::optional<std::vector<HotKey>> RequestHotKeyList(RequestChannel& channel)
{
    return TryInvoke<hot_key_calls::List>(&channel);
}

DWORD RemoteHotKeys::Register(const HotKey& hotKey)
{
    return Invoke<hot_key_calls::Register>(channel_.get(), hotKey);
}

DWORD RemoteHotKeys::Unregister(HWND window, int id)
{
    return Invoke<hot_key_calls::Unregister>(channel_.get(), window, id);
}

std::optional<HotKey> RemoteHotKeys::Find(UINT modifiers, UINT virtualKey)
{
    return Invoke<hot_key_calls::Find>(channel_.get(), modifiers, virtualKey);
}

std::vector<HotKey> RemoteHotKeys::List()
{
    return Invoke<hot_key_calls::List>(channel_.get());
}

} // namespace platform::wire
