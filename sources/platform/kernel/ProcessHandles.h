// How the process functions find the process a handle names: the pseudo
// handle GetCurrentProcess gives (not in the handle table, never closed) for
// the caller, or a process handle.
#pragma once

#include "platform/base/types.h"

#include <optional>

namespace platform {

inline constexpr HANDLE kCurrentProcessHandle = 0x42;

// The device process id; nothing for a handle that is no process handle.
std::optional<DWORD> ProcessIdOfHandle(HANDLE process);

} // namespace platform
