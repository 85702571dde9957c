// System metrics. The screen's size comes from the device's screen and
// follows its rotation; every other metric is not simulated and reads 0, the
// platform's answer for a metric it does not know.
#pragma once

#include "platform/base/types.h"

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

int GetSystemMetrics(int index);
