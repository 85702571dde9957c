// The notification service's calls. A request is the call's number and
// its arguments; an answer is the status and, on success, the results. The
// record codec also writes the device's saved table.
#pragma once

#include "platform/device/wire/ServiceCalls.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/notify/NotificationService.h"

#include <cstdint>
#include <vector>

namespace platform::wire {

// The notification calls, each the NotificationService function of its name,
// from processes and tools alike.
#define TOLVAR_NOTIFICATION_CALLS(X)                                                                         \
    X(Set)                                                                                                   \
    X(Clear)                                                                                                 \
    X(Handles)                                                                                               \
    X(Get)                                                                                                   \
    X(RaiseEvent)                                                                                            \
    X(Fire)

#define TOLVAR_NOTIFICATION_CALL_NUMBER(Name) Name,

enum class NotificationCall : uint8_t { None, TOLVAR_NOTIFICATION_CALLS(TOLVAR_NOTIFICATION_CALL_NUMBER) };

#undef TOLVAR_NOTIFICATION_CALL_NUMBER

void WriteNotification(WireWriter& writer, const NotificationRecord& record);
bool ReadNotification(WireReader& reader, NotificationRecord& record);

namespace notification_calls {
#define TOLVAR_NOTIFICATION_CALL_TYPE(Name)                                                                  \
    using Name = StatusCall<NotificationCall::Name, decltype(&NotificationService::Name)>;
TOLVAR_NOTIFICATION_CALLS(TOLVAR_NOTIFICATION_CALL_TYPE)
#undef TOLVAR_NOTIFICATION_CALL_TYPE
} // namespace notification_calls

} // namespace platform::wire

TOLVAR_WIRE_VALUE(platform::NotificationRecord, WriteNotification, ReadNotification)
