// The count of missed calls the platform keeps in HKCU "System\State\Phone"
// "Missed Call Count", which the shell and other programs watch.
#pragma once

#include "platform/base/types.h"

// Adds one to the count; false when the registry refused.
bool RaiseMissedCallCount();
