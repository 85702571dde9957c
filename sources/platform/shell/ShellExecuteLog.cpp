#include "platform/shell/ShellExecuteLog.h"

namespace platform {

void ShellExecuteLog::Add(ShellExecuteRecord record)
{
    std::lock_guard guard(mutex_);
    records_.push_back(std::move(record));
}

std::vector<ShellExecuteRecord> ShellExecuteLog::records() const
{
    std::lock_guard guard(mutex_);
    return records_;
}

} // namespace platform
