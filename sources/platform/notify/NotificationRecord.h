// One notification as the device keeps it: the trigger and the user
// notification of CeSetUserNotificationEx as values. A string the caller left
// out (a null pointer) stays apart from an empty one, so that it reads back
// as it was given.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What a CE_USER_NOTIFICATION asks of the device when it goes off.
struct UserAlert {
    DWORD actionFlags = 0;
    std::optional<std::u16string> dialogTitle;
    std::optional<std::u16string> dialogText;
    std::optional<std::u16string> sound;
    DWORD maxSound = 0;
    DWORD reserved = 0;
};

struct NotificationRecord {
    HANDLE handle = 0;
    DWORD status = 0;
    // CNT_EVENT, CNT_TIME, CNT_PERIOD or CNT_CLASSICTIME.
    DWORD type = 0;
    DWORD event = 0;
    std::optional<std::u16string> application;
    std::optional<std::u16string> arguments;
    SYSTEMTIME startTime{};
    SYSTEMTIME endTime{};
    // When a timed notification is due: UTC in 100-ns units since 1601, the
    // start time read in the time zone in force when it was set.
    uint64_t dueTime = 0;
    std::optional<UserAlert> alert;
};

} // namespace platform
