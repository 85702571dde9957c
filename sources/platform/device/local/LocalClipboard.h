// The device's clipboard in one table, which the device service keeps for all
// its processes and tools, or a process keeps for itself when its device is
// served in-process. A process that leaves with the clipboard open lets it
// go.
#pragma once

#include "platform/windows/ClipboardService.h"

#include <map>
#include <mutex>
#include <optional>

namespace platform {

class LocalClipboard : public ClipboardService {
public:
    DWORD Open(const WindowThread& thread) override;
    DWORD Close(const WindowThread& thread) override;
    DWORD Empty(const WindowThread& thread) override;
    DWORD Set(const WindowThread& thread, UINT format, const std::vector<uint8_t>& bytes,
              uint64_t& stamp) override;
    DWORD Get(const WindowThread& thread, UINT format, ClipboardData& data) override;
    bool Has(UINT format) override;

    void ProcessLeft(DWORD processId);

private:
    // Under mutex_.
    DWORD CheckOwner(const WindowThread& thread) const;

    std::mutex mutex_;
    std::optional<WindowThread> owner_;
    std::map<UINT, ClipboardData> data_;
    uint64_t lastStamp_ = 0;
};

} // namespace platform
