// Time zones as the platform keeps them: the minutes that take local time to
// UTC.
#pragma once

#include "platform/base/types.h"

inline constexpr LONG kUtcPlus2 = -120;
inline constexpr LONG kUtcMinus5 = 300;
