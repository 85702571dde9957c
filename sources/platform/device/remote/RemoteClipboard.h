// A process's (or a tool's) side of the device's clipboard: each call is one
// request to the device service's window service. A channel that fails
// answers RPC_S_SERVER_UNAVAILABLE (see Invoke).
#pragma once

#include "platform/device/wire/RequestChannel.h"
#include "platform/windows/ClipboardService.h"

#include <memory>

namespace platform {

class RemoteClipboard : public ClipboardService {
public:
    explicit RemoteClipboard(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Open(const WindowThread& thread) override;
    DWORD Close(const WindowThread& thread) override;
    DWORD Empty(const WindowThread& thread) override;
    DWORD Set(const WindowThread& thread, UINT format, const std::vector<uint8_t>& bytes,
              uint64_t& stamp) override;
    DWORD Get(const WindowThread& thread, UINT format, ClipboardData& data) override;
    bool Has(UINT format) override;

private:
    const std::shared_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
