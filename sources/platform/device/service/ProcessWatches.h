// The change watches that client processes hold on a device-wide store: each
// process names its watches with its own numbers, the store knows them by
// numbers of the server's, and a process that leaves ends all of its own.
#pragma once

#include "platform/base/types.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class ProcessWatches {
public:
    // Starts the caller's watch through start, which gets the server's number
    // and gives the store's status; the watch is kept only when that is
    // ERROR_SUCCESS. ERROR_NOT_SUPPORTED for a caller without a process, and
    // ERROR_ALREADY_EXISTS for a watch the caller holds.
    DWORD Add(DWORD caller, DWORD watch, const std::function<DWORD(DWORD number)>& start);
    // The server's number of the caller's watch, forgotten; none when the
    // caller holds no such watch.
    std::optional<DWORD> Remove(DWORD caller, DWORD watch);
    // The server's numbers of every watch the process held, forgotten.
    std::vector<DWORD> RemoveProcess(DWORD processId);

private:
    std::mutex mutex_;
    // By the caller's process and watch, the server's number.
    std::map<std::pair<DWORD, DWORD>, DWORD> watches_;
    DWORD nextWatch_ = 1;
};

} // namespace platform
