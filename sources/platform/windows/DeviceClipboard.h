// A process's side of the device's clipboard: the clipboard service holds the
// data of every format as bytes for the whole device, and the process hands
// them out as HLOCAL blocks of its own. A block the process set stays the
// format's block; one it got is made from the bytes the first time and kept
// while the data stay as they are. Each block is freed with LocalFree once
// the data it holds are replaced or emptied (as the process next looks at
// that format), or when the device stops. Each operation returns NO_ERROR or
// the error code the clipboard functions report.
#pragma once

#include "platform/base/types.h"
#include "platform/windows/ClipboardService.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform {

class DeviceClipboard {
public:
    DeviceClipboard(std::shared_ptr<ClipboardService> service, DWORD processId)
        : service_(std::move(service)), processId_(processId)
    {
    }
    DeviceClipboard(const DeviceClipboard&) = delete;
    DeviceClipboard& operator=(const DeviceClipboard&) = delete;
    ~DeviceClipboard();

    DWORD Open(DWORD thread);
    DWORD Close(DWORD thread);
    DWORD Empty(DWORD thread);
    // Takes the block over on success.
    DWORD Set(DWORD thread, UINT format, HLOCAL data);
    // A format without data gives 0 and NO_ERROR.
    DWORD Get(DWORD thread, UINT format, HLOCAL& data);
    bool Has(UINT format);

private:
    struct Block {
        uint64_t stamp = 0;
        HLOCAL handle = 0;
    };

    WindowThread Thread(DWORD thread) const { return {processId_, thread}; }
    // Under mutex_: the format's block becomes this one, the one before it
    // is freed.
    void Keep(UINT format, Block block);

    const std::shared_ptr<ClipboardService> service_;
    const DWORD processId_;
    std::mutex mutex_;
    std::map<UINT, Block> blocks_;
};

} // namespace platform
