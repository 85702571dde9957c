#include "platform/objectstore/DatabaseEnum.h"

namespace platform {

CEOID DatabaseEnum::Next()
{
    std::lock_guard guard(mutex_);
    return next_ < databases_.size() ? databases_[next_++] : 0;
}

} // namespace platform
