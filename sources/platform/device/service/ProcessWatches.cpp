/*
 * Maps a process's own watch ids to server numbers that are unique across processes, so two
 * processes may use the same id. One mutex covers the map and the counter.
 */
#include "platform/device/service/ProcessWatches.h"

#include "platform/base/errors.h"

namespace platform {

DWORD ProcessWatches::Add(DWORD caller, DWORD watch, const std::function<DWORD(DWORD number)>& start)
{
    if (caller == 0)
        return ERROR_NOT_SUPPORTED;
    std::lock_guard guard(mutex_);
    if (watches_.contains({caller, watch}))
        return ERROR_ALREADY_EXISTS;
    const DWORD number = nextWatch_++;
    // Runs with mutex_ held, so start must not call back into this object. A failed start still
    // uses up its number.
    const DWORD status = start(number);
    if (status == ERROR_SUCCESS)
        watches_.emplace(std::pair(caller, watch), number);
    return status;
}

std::optional<DWORD> ProcessWatches::Remove(DWORD caller, DWORD watch)
{
    std::lock_guard guard(mutex_);
    const auto found = watches_.find({caller, watch});
    if (found == watches_.end())
        return std::nullopt;
    const DWORD number = found->second;
    watches_.erase(found);
    return number;
}

std::vector<DWORD> ProcessWatches::RemoveProcess(DWORD processId)
{
    std::vector<DWORD> ended;
    std::lock_guard guard(mutex_);
    // Keys sort by process first: with (7,1), (7,4) and (9,2), process 7 yields the first two and
    // stops at 9.
    for (auto it = watches_.lower_bound({processId, 0});
         it != watches_.end() && it->first.first == processId;) {
        ended.push_back(it->second);
        it = watches_.erase(it);
    }
    return ended;
}

} // namespace platform
