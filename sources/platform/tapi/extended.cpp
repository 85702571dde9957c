/*
 * Answers how many calls a cellular line carries, and reads or switches its mute state. Both
 * queries take a new NetworkState snapshot on every call and keep nothing between calls, so two
 * answers in a row may differ. Switching mute goes out as an order through LineRequest, whose
 * result is returned unchanged.
 */
#include "platform/tapi/LineObject.h"
#include "platform/tapi/TapiState.h"
#include "platform/tapi/extapi.h"

#include <algorithm>

using namespace platform;
using namespace platform::tapi;

namespace {

struct CallCounts {
    DWORD active = 0;
    DWORD onHold = 0;
    DWORD onHoldPending = 0;
};

// A conference call stands for its members, which are counted themselves.
bool IsConferenceCall(const NetworkState& state, DWORD handle)
{
    return std::ranges::any_of(state.calls,
                               [&](const NetworkCall& each) { return each.conference == handle; });
}

// Calls 1 and 2, both CONFERENCED with conference 9, and call 9 itself CONNECTED give active 2,
// not 3, because call 9 is skipped.
CallCounts Count(const NetworkState& state)
{
    CallCounts counts;
    for (const NetworkCall& call : state.calls) {
        if (IsConferenceCall(state, call.handle))
            continue;
        switch (call.state) {
        case LINECALLSTATE_OFFERING:
        case LINECALLSTATE_ACCEPTED:
        case LINECALLSTATE_CONNECTED:
        case LINECALLSTATE_CONFERENCED:
        case LINECALLSTATE_DIALTONE:
        case LINECALLSTATE_DIALING:
        case LINECALLSTATE_RINGBACK:
        case LINECALLSTATE_PROCEEDING:
            ++counts.active;
            break;
        case LINECALLSTATE_ONHOLD:
            ++counts.onHold;
            break;
        case LINECALLSTATE_ONHOLDPENDCONF:
        case LINECALLSTATE_ONHOLDPENDTRANSFER:
            ++counts.onHoldPending;
            break;
        // Other states add to no counter, so the three sums may fall short of the number of calls.
        default:
            break;
        }
    }
    return counts;
}

} // namespace

LONG lineGetNumberCalls(HLINE line, LPDWORD activeCalls, LPDWORD onHoldCalls, LPDWORD onHoldPendingCalls)
{
    if (!HandleTable::Instance().Get<LineObject>(line))
        return LINEERR_INVALLINEHANDLE;
    if (!activeCalls || !onHoldCalls || !onHoldPendingCalls)
        return LINEERR_INVALPOINTER;
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    NetworkState state;
    // The outputs are written only after this succeeds, so a failure leaves the caller's variables
    // as they were.
    if (const LONG status = FromNetwork(Network().State(state)); status != 0)
        return status;
    const CallCounts counts = Count(state);
    *activeCalls = counts.active;
    *onHoldCalls = counts.onHold;
    *onHoldPendingCalls = counts.onHoldPending;
    return 0;
}

LONG lineGetMuteState(HLINE line, LPDWORD state)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    if (!state)
        return LINEERR_INVALPOINTER;
    NetworkState network;
    if (const LONG status = FromNetwork(Network().State(network)); status != 0)
        return status;
    *state = network.muted ? LINEMUTESTATE_MUTED : LINEMUTESTATE_UNMUTED;
    return 0;
}

LONG lineSetMuteState(HLINE line, DWORD state)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    // Compared as whole values: zero or both flags together are refused before an order is made.
    if (state != LINEMUTESTATE_MUTED && state != LINEMUTESTATE_UNMUTED)
        return LINEERR_INVALPARAM;
    return LineRequest(line,
                       {.action = state == LINEMUTESTATE_MUTED ? CallAction::Mute : CallAction::Unmute});
}
