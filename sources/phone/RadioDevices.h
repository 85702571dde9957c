// The device's wireless radios as the shell's radio list gives them: asking
// a radio's state and switching it. The list's library is loaded for each use
// and freed again.
#pragma once

#include "platform/base/types.h"

enum class RadioDeviceType : DWORD { WiFi = 1, Phone = 2, Bluetooth = 3 };

enum class RadioAccess { Query, Set };

namespace RadioDevices {

// Query: state becomes 3 first, then 0 off, 1 on or 2 on and discoverable
// from the first radio of the type. Set: the radio is switched to state unless
// it is there already, saving the change as Wi-Fi needs it (after the change)
// or as the other radios do (before it). False when the library, the list or
// a radio of the type is missing.
bool QueryOrSet(RadioAccess access, RadioDeviceType type, DWORD& state);

} // namespace RadioDevices
