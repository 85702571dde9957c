// What the line functions share: the device's network, the process's line
// devices, and the mapping of the network's answers to the line errors.
#pragma once

#include "platform/device/TelephonyService.h"
#include "platform/tapi/TapiControl.h"
#include "platform/tapi/tapi.h"

#include <optional>
#include <vector>

namespace platform::tapi {

TelephonyService& Network();
// The line devices; nothing when the network cannot be reached.
std::optional<std::vector<LineDeviceInfo>> Devices();
// A network result as the line functions return it: a LINEERR_ value passes,
// any other failure (the device service gone) is LINEERR_OPERATIONFAILED.
LONG FromNetwork(DWORD status);
bool IsApiVersion(DWORD version);
// A new request id of this process, above 0.
LONG NextRequestId();
void RecordAppPriority(control::LineAppPriority priority);

} // namespace platform::tapi
