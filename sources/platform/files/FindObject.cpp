/*
 * Hands out a search's stored entries one per call, advancing under a lock.
 */
#include "platform/files/FindObject.h"

namespace platform {

bool FindObject::Next(WIN32_FIND_DATAW& data)
{
    std::lock_guard guard(mutex_);
    if (next_ >= entries_.size())
        return false;
    data = entries_[next_++];
    return true;
}

} // namespace platform
