// The device's clipboard as a device-wide service: which thread of which
// process has it open, and the data of each format, as bytes, so that any
// process of the device pastes what another copied. In-process the service is
// LocalClipboard; a process linked to the device service reaches the
// service's (RemoteClipboard) with one request per call, and a call that
// cannot reach it fails with RPC_S_SERVER_UNAVAILABLE and finds nothing.
// Results are the platform's error codes.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/WindowRecord.h"

#include <cstdint>
#include <vector>

namespace platform {

// A format's data as the clipboard holds them.
struct ClipboardData {
    bool present = false;
    // Set anew by every change of the format's data: a process that holds a
    // copy with this stamp holds the data as they are.
    uint64_t stamp = 0;
    std::vector<uint8_t> bytes;

    bool operator==(const ClipboardData&) const = default;
};

class ClipboardService {
public:
    virtual ~ClipboardService() = default;

    // The thread that has it open may open it again; another fails with
    // ERROR_ACCESS_DENIED until it is closed.
    virtual DWORD Open(const WindowThread& thread) = 0;
    // These need it open on the thread, else ERROR_CLIPBOARD_NOT_OPEN.
    virtual DWORD Close(const WindowThread& thread) = 0;
    virtual DWORD Empty(const WindowThread& thread) = 0;
    // stamp: the stamp the data now have.
    virtual DWORD Set(const WindowThread& thread, UINT format, const std::vector<uint8_t>& bytes,
                      uint64_t& stamp) = 0;
    virtual DWORD Get(const WindowThread& thread, UINT format, ClipboardData& data) = 0;
    // Asked without opening it.
    virtual bool Has(UINT format) = 0;
};

} // namespace platform
