// A notification packed as CeGetUserNotification hands it out: the header,
// the trigger, the user notification when there is one, then their strings,
// terminated, in that order, every pointer pointing into the same buffer.
// The buffer may have any alignment: the parts are copied in, never written
// in place.
#pragma once

#include "platform/notify/NotificationRecord.h"

#include <cstddef>

namespace platform {

class NotificationBuffer {
public:
    static size_t Size(const NotificationRecord& record);
    // buffer holds Size(record) bytes.
    static void Pack(const NotificationRecord& record, BYTE* buffer);
};

} // namespace platform
