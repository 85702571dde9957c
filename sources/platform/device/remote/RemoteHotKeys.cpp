/*
 * Passes hot key calls to the device service and keeps no list of its own.
 */
#include "platform/device/remote/RemoteHotKeys.h"

#include "platform/device/wire/HotKeyWire.h"

namespace platform {

DWORD RemoteHotKeys::Register(const HotKey& hotKey)
{
    return wire::Invoke<wire::hot_key_calls::Register>(channel_.get(), hotKey);
}

DWORD RemoteHotKeys::Unregister(HWND window, int id)
{
    return wire::Invoke<wire::hot_key_calls::Unregister>(channel_.get(), window, id);
}

// An optional has no place for an error status, so a failed channel cannot be reported here as
// Register reports it.
std::optional<HotKey> RemoteHotKeys::Find(UINT modifiers, UINT virtualKey)
{
    return wire::Invoke<wire::hot_key_calls::Find>(channel_.get(), modifiers, virtualKey);
}

std::vector<HotKey> RemoteHotKeys::List()
{
    return wire::Invoke<wire::hot_key_calls::List>(channel_.get());
}

} // namespace platform
