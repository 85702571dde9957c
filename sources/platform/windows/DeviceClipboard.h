// The device's clipboard: which thread has it open and the data it holds per
// format. Each operation returns NO_ERROR or the error code the clipboard
// functions report. The data are HLOCAL blocks the clipboard owns and frees
// when they are replaced or emptied, or when the device stops.
#pragma once

#include "platform/base/types.h"

#include <map>
#include <mutex>

namespace platform {

class DeviceClipboard {
public:
    DeviceClipboard() = default;
    DeviceClipboard(const DeviceClipboard&) = delete;
    DeviceClipboard& operator=(const DeviceClipboard&) = delete;
    ~DeviceClipboard();

    DWORD Open(DWORD thread);
    DWORD Close(DWORD thread);
    DWORD Empty(DWORD thread);
    DWORD Set(DWORD thread, UINT format, HLOCAL data);
    // A format without data gives 0 and NO_ERROR.
    DWORD Get(DWORD thread, UINT format, HLOCAL& data) const;
    bool Has(UINT format) const;

private:
    // Called with mutex_ held.
    DWORD CheckOwner(DWORD thread) const;

    mutable std::mutex mutex_;
    // The id of the thread that has the clipboard open; 0 when it is closed.
    DWORD owner_ = 0;
    std::map<UINT, HLOCAL> data_;
};

} // namespace platform
