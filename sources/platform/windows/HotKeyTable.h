// The device's hot keys: which window gets WM_HOTKEY for which combination of
// modifier keys and key. A hot key whose window has gone is dropped the next
// time the table looks at it. Results are the platform's error codes.
#pragma once

#include "platform/base/types.h"

#include <mutex>
#include <optional>
#include <vector>

namespace platform {

struct HotKey {
    HWND window = 0;
    int id = 0;
    // As registered, MOD_KEYUP included.
    UINT modifiers = 0;
    UINT virtualKey = 0;
};

class HotKeyTable {
public:
    DWORD Register(const HotKey& hotKey);
    DWORD Unregister(HWND window, int id);
    // The hot key of virtualKey pressed or released with modifiers held.
    std::optional<HotKey> Find(UINT modifiers, UINT virtualKey);

    // The MOD_ bit a key stands for; 0 for other keys.
    static UINT ModifierOf(UINT virtualKey);

private:
    // Under mutex_.
    void DropOrphans();

    std::mutex mutex_;
    std::vector<HotKey> hotKeys_;
};

} // namespace platform
