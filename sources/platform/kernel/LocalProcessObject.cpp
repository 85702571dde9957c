#include "platform/kernel/LocalProcessObject.h"

namespace platform {

void LocalProcessObject::End()
{
    std::lock_guard held(clock().lock());
    if (ended_)
        return;
    ended_ = true;
    Signalled();
}

} // namespace platform
