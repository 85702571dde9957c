// The device's desktop and active windows as this process last heard of
// them: the device service pushes both to every process at each change, in
// the order its table made the changes, and a request of this process
// returns once the pushes its answer made are taken (see DeviceLink), so the
// copy is never behind a change this process made, and one another process
// made reaches it before anything that process tells this one after it.
// Until the first push the copy knows nothing, and the table is asked.
#pragma once

#include "platform/base/types.h"
#include "platform/device/wire/WireReader.h"

#include <atomic>
#include <optional>

namespace platform {

class ForegroundCopy {
public:
    std::optional<HWND> desktop() const;
    std::optional<HWND> active() const;

    // A window-service push, the reader standing at its kind: false, and the
    // reader left as it was, for a push the copy does not take. A push it
    // takes that cannot be read leaves it knowing nothing.
    bool Follow(wire::WireReader& push);
    // The device is gone.
    void Clear();

private:
    std::atomic<bool> known_ = false;
    std::atomic<HWND> desktop_ = 0;
    std::atomic<HWND> active_ = 0;
};

} // namespace platform
