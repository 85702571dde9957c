// What every process handle's object carries besides being waitable: the
// device id of its process. The object is signalled once the process has
// ended; in-process devices and linked ones make it differently.
#pragma once

#include "platform/base/types.h"

namespace platform {

class ProcessHandle {
public:
    virtual ~ProcessHandle() = default;

    virtual DWORD processId() const = 0;
};

} // namespace platform
