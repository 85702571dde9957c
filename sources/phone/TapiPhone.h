// The program's wrapper of the TAPI phone device ("Cellular Phone"): the
// audio side of the telephone. So far it holds only its module state, the
// instance handle and the phone lock that start-up prepares; opening the
// device, volume and the hook switch are not there yet, so the device is
// never open. TapiPhone is one state for the process.
#pragma once

#include "platform/base/types.h"

namespace TapiPhone {

// Keeps the instance handle and creates the phone lock. False when it holds
// an instance handle already (nothing changes then) or instance is 0.
bool Prepare(HINSTANCE instance);
// The kept instance handle; 0 before Prepare and after Shutdown.
HINSTANCE Instance();
// Whether the phone device is open: never, until it can be opened.
bool IsOpen();
// Closes what is open, deletes the phone lock and forgets the instance
// handle; safe to call when nothing or only part was set up.
void Shutdown();

} // namespace TapiPhone
