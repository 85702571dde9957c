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
// 0 when an open line of this process owns call; else
// LINEERR_INVALCALLHANDLE or LINEERR_NOTOWNER.
LONG Owned(HCALL call);
// An asynchronous order on a call this process owns, given as this process on
// the call's line: the request id, or a LINEERR_ value at once. outcome,
// when given, gets what a request the network took made.
LONG CallRequest(HCALL call, CallOrder order, CallOutcome* outcome = nullptr);
// 0 for an open line of this process on the cellular device;
// LINEERR_INVALLINEHANDLE or LINEERR_OPERATIONUNAVAIL otherwise.
LONG CellularLine(HLINE line);
// An asynchronous order on such a line: the request id, or a LINEERR_ value.
LONG LineRequest(HLINE line, CallOrder order);
// An order on such a line that the network answers at once.
LONG LineOrder(HLINE line, CallOrder order, CallOutcome& outcome);
void RecordAppPriority(control::LineAppPriority priority);

} // namespace platform::tapi
