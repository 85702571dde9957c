// The cellular line library's extensions to the line functions, over the
// device's phone network. Only the call counts are simulated; the library's
// other operations are not there.
#pragma once

#include "platform/tapi/tapi.h"

inline constexpr WORD kLineGetNumberCallsOrdinal = 52;

// The calls of the network as the cellular line sees them: active (offered
// or accepted, connected, or being dialled or ringing the other side), on
// hold, and held while a conference or transfer is set up. A conference call
// is not counted beside its members, nor are ended calls. 0 on success;
// LINEERR_INVALLINEHANDLE for a handle that is no open line,
// LINEERR_OPERATIONUNAVAIL for a line that carries no calls,
// LINEERR_INVALPOINTER for a missing count, LINEERR_OPERATIONFAILED when the
// network cannot be reached. The counts are written on success only.
LONG lineGetNumberCalls(HLINE line, LPDWORD activeCalls, LPDWORD onHoldCalls, LPDWORD onHoldPendingCalls);
