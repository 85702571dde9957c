// How many calls the platform's call log holds, asked of the phone library,
// which the program opens, seeks to its end and closes in one go.
#pragma once

#include "platform/base/types.h"

#include <optional>

// Nothing when the library, the log or its end cannot be reached.
std::optional<DWORD> CountPlatformCalls();
