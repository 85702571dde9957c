// The count of missed calls the platform keeps in HKCU "System\State\Phone"
// "Missed Call Count", which the shell and other programs watch, and the
// shell notification that tells the user of each missed call.
#pragma once

#include "platform/base/types.h"

#include <string_view>

// Adds one to the count; the new count, or 0 when the registry refused.
DWORD RaiseMissedCallCount();
// The shell's notification of the missed call from number, under id.
void NotifyMissedCall(DWORD id, std::u16string_view number);
