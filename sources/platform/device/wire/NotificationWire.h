// The notification service over the link. A request is the call's number and
// its arguments; an answer is the status and, on success, the results. The
// record codec also writes the device's saved table.
#pragma once

#include "platform/device/wire/RequestChannel.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/notify/NotificationService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace platform::wire {

enum class NotificationCall : uint8_t {
    // u32 replaced handle, the record. Answer: u32 handle.
    Set = 1,
    // u32 handle.
    Clear,
    // Answer: u32 count, the handles.
    Handles,
    // u32 handle. Answer: the record.
    Get,
    // u32 event, text end of command line. From processes and tools alike.
    RaiseEvent,
};

void WriteNotification(WireWriter& writer, const NotificationRecord& record);
bool ReadNotification(WireReader& reader, NotificationRecord& record);

// The device service's side: answers one request (the reader stands after
// the service's byte) from notifications. A request that cannot be read gets
// ERROR_INVALID_PARAMETER.
std::vector<uint8_t> AnswerNotificationRequest(NotificationService& notifications, WireReader& request);

// A process's (or a tool's) side: the device's notifications reached over a
// channel. A channel that fails answers RPC_S_SERVER_UNAVAILABLE (see
// CallService).
class RemoteNotifications : public NotificationService {
public:
    explicit RemoteNotifications(std::shared_ptr<RequestChannel> channel) : channel_(std::move(channel)) {}

    DWORD Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle) override;
    DWORD Clear(HANDLE handle) override;
    DWORD Handles(std::vector<HANDLE>& handles) override;
    DWORD Get(HANDLE handle, NotificationRecord& record) override;
    DWORD RaiseEvent(DWORD event, std::u16string_view endOfCommandLine) override;

private:
    const std::shared_ptr<RequestChannel> channel_;
};

} // namespace platform::wire
