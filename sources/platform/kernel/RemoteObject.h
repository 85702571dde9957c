// A process's handle to a waitable object the device service keeps for
// itself, such as a process's object, signalled when the process ends. Only
// waits use it; a kind of handle that carries more (a process handle and its
// process id) derives from it.
#pragma once

#include "platform/kernel/RemoteProxy.h"

namespace platform {

class RemoteObject : public RemoteProxy<Waitable> {
public:
    using RemoteProxy::RemoteProxy;
};

} // namespace platform
