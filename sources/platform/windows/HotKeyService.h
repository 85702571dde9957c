// The device's hot keys as a device-wide service: which window gets WM_HOTKEY
// for which combination of modifier keys and key, whatever process registered
// it. In-process the service is LocalHotKeys; a process linked to the device
// service reaches the service's (RemoteHotKeys) with one request per call,
// and a call that cannot reach it fails with RPC_S_SERVER_UNAVAILABLE, finds
// nothing and lists nothing. Results are the platform's error codes.
#pragma once

#include "platform/base/types.h"

#include <optional>
#include <vector>

namespace platform {

struct HotKey {
    HWND window = 0;
    int id = 0;
    // As registered, MOD_KEYUP included.
    UINT modifiers = 0;
    UINT virtualKey = 0;

    bool operator==(const HotKey&) const = default;
};

class HotKeyService {
public:
    virtual ~HotKeyService() = default;

    // The same window and id registering again replaces its hot key; a
    // combination another hot key holds fails with
    // ERROR_HOTKEY_ALREADY_REGISTERED.
    virtual DWORD Register(const HotKey& hotKey) = 0;
    // Any process may unregister any window's hot key, as the phone's
    // programs take keys from the shell; ERROR_HOTKEY_NOT_REGISTERED when the
    // window has no hot key with that id.
    virtual DWORD Unregister(HWND window, int id) = 0;
    // The hot key of virtualKey pressed or released with modifiers held.
    virtual std::optional<HotKey> Find(UINT modifiers, UINT virtualKey) = 0;
    // Every hot key whose window is still there, in the order registered.
    virtual std::vector<HotKey> List() = 0;
};

} // namespace platform
