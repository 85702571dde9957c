#include "platform/toolhelp/SnapshotObject.h"

namespace platform {

std::optional<ProcessRecord> SnapshotObject::First()
{
    std::lock_guard guard(mutex_);
    next_ = 0;
    if (processes_.empty())
        return std::nullopt;
    return processes_[next_++];
}

std::optional<ProcessRecord> SnapshotObject::Next()
{
    std::lock_guard guard(mutex_);
    if (next_ >= processes_.size())
        return std::nullopt;
    return processes_[next_++];
}

} // namespace platform
