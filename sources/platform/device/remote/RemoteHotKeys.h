// A process's side of the device's hot keys: each call is one request to the
// device service's window service, since a hot key belongs to a window. A
// channel that fails answers RPC_S_SERVER_UNAVAILABLE (see Invoke).
#pragma once

#include "platform/device/wire/RequestChannel.h"
#include "platform/windows/HotKeyService.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class RemoteHotKeys : public HotKeyService {
public:
    explicit RemoteHotKeys(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Register(const HotKey& hotKey) override;
    DWORD Unregister(HWND window, int id) override;
    std::optional<HotKey> Find(UINT modifiers, UINT virtualKey) override;
    std::vector<HotKey> List() override;

private:
    const std::shared_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
