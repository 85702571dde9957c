// The device's table of scheduled notifications as a device-wide service.
// Results are the platform's error codes; an unknown handle gives
// ERROR_INVALID_PARAMETER. The in-process form serves the one process it runs
// in; the device service serves every process of the device, and tools.
#pragma once

#include "platform/notify/NotificationRecord.h"

#include <string_view>
#include <vector>

namespace platform {

class NotificationService {
public:
    virtual ~NotificationService() = default;

    // Adds record, or replaces the notification replaced names (0 for a new
    // one); handle receives the notification's handle. The record's own
    // handle and status are ignored.
    virtual DWORD Set(HANDLE replaced, const NotificationRecord& record, HANDLE& handle) = 0;
    virtual DWORD Clear(HANDLE handle) = 0;
    // In the order they were first set.
    virtual DWORD Handles(std::vector<HANDLE>& handles) = 0;
    virtual DWORD Get(HANDLE handle, NotificationRecord& record) = 0;
    // The event has happened: the programs of its notifications start, with
    // endOfCommandLine after their arguments.
    virtual DWORD RaiseEvent(DWORD event, std::u16string_view endOfCommandLine) = 0;
    // The notification goes off now, whatever its trigger: its program starts
    // with its arguments; a time notification then leaves the table as when
    // its time comes, an event notification stays for its event.
    // ERROR_NOT_SUPPORTED for one that starts no program.
    virtual DWORD Fire(HANDLE handle) = 0;
};

} // namespace platform
