// The device's hot keys in one table, which the device service keeps for all
// its processes, or a process keeps for itself when its device is served
// in-process. A hot key whose window has gone is dropped the next time the
// table looks at it.
#pragma once

#include "platform/windows/HotKeyService.h"

#include <functional>
#include <mutex>

namespace platform {

class LocalHotKeys : public HotKeyService {
public:
    using WindowExists = std::function<bool(HWND window)>;

    // Asks IsWindow whether a hot key's window is still there.
    LocalHotKeys();
    // The device service asks its own window table.
    explicit LocalHotKeys(WindowExists windowExists) : windowExists_(std::move(windowExists)) {}

    DWORD Register(const HotKey& hotKey) override;
    DWORD Unregister(HWND window, int id) override;
    std::optional<HotKey> Find(UINT modifiers, UINT virtualKey) override;
    std::vector<HotKey> List() override;

    // The MOD_ bit a key stands for; 0 for other keys.
    static UINT ModifierOf(UINT virtualKey);

private:
    // Under mutex_.
    void DropOrphans();

    const WindowExists windowExists_;
    std::mutex mutex_;
    std::vector<HotKey> hotKeys_;
};

} // namespace platform
