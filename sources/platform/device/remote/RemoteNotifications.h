// A process's (or a tool's) side of the device's notifications: each call is
// one request to the device service. A channel that fails answers
// RPC_S_SERVER_UNAVAILABLE (see Invoke).
#pragma once

#include "platform/device/wire/RequestChannel.h"
#include "platform/notify/NotificationService.h"

#include <memory>
#include <vector>

namespace platform {

class RemoteNotifications : public NotificationService {
public:
    explicit RemoteNotifications(std::shared_ptr<wire::RequestChannel> channel) : channel_(std::move(channel))
    {
    }

    DWORD Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle) override;
    DWORD Clear(HANDLE handle) override;
    DWORD Handles(std::vector<HANDLE>& handles) override;
    DWORD Get(HANDLE handle, NotificationRecord& record) override;
    DWORD RaiseEvent(DWORD event, std::u16string_view endOfCommandLine) override;
    DWORD Fire(HANDLE handle) override;

private:
    const std::shared_ptr<wire::RequestChannel> channel_;
};

} // namespace platform
