/*
 * Implements the line functions that work on calls. Those that read check the handle and the
 * caller's structure, fetch the network's current state and fill the structure, using VarStructure
 * where there is variable data. Those that act mostly go through CallRequest, which checks
 * ownership and returns a positive request id or a negative error. A call handle is usable here
 * only if LineObject::Holding finds an open line that has been given the call, which
 * lineGetNewCalls can also bring about.
 */
#include "platform/base/errors.h"
#include "platform/kernel/process.h"
#include "platform/kernel/time.h"
#include "platform/tapi/LineObject.h"
#include "platform/tapi/TapiState.h"
#include "platform/tapi/VarStructure.h"
#include "platform/tapi/tapi.h"

#include <algorithm>
#include <cstring>
#include <span>

using namespace platform;
using namespace platform::tapi;

// These constants serve as the minimum size, the length to clear and the start of the variable
// data, so they must match the real structures.
static_assert(sizeof(LINECALLLIST) == kLineCallListSize);
static_assert(sizeof(LINECALLSTATUS) == kLineCallStatusSize);
static_assert(sizeof(LINECALLINFO) == kLineCallInfoSize);

namespace {

constexpr DWORD LINECALLREASON_DIRECT = 0x00000001;

// The call as the network has it now; an ended call reads as idle.
std::optional<NetworkCall> CallNow(HCALL call)
{
    NetworkState state;
    if (Network().State(state) != ERROR_SUCCESS)
        return std::nullopt;
    const auto found = std::find_if(state.calls.begin(), state.calls.end(),
                                    [&](const NetworkCall& each) { return each.handle == call; });
    if (found != state.calls.end())
        return *found;
    // A line may still hold a call that the network no longer lists, so a missing call is not an
    // error; only an unreachable network gives no value.
    return NetworkCall{.handle = call, .state = LINECALLSTATE_IDLE};
}

} // namespace

LONG lineGetNewCalls(HLINE line, DWORD addressId, DWORD select, LPLINECALLLIST callList)
{
    const auto opened = HandleTable::Instance().Get<LineObject>(line);
    if (!opened)
        return LINEERR_INVALLINEHANDLE;
    if (select != LINECALLSELECT_LINE && select != LINECALLSELECT_ADDRESS)
        return LINEERR_INVALCALLSELECT;
    // Address 0 is the only one accepted, and addressId is ignored when selecting by line.
    if (select == LINECALLSELECT_ADDRESS && addressId != 0)
        return LINEERR_INVALADDRESSID;
    if (!callList)
        return LINEERR_INVALPOINTER;
    if (callList->dwTotalSize < kLineCallListSize)
        return LINEERR_STRUCTURETOOSMALL;
    NetworkState state;
    if (Network().State(state) != ERROR_SUCCESS)
        return LINEERR_OPERATIONFAILED;
    std::vector<uint8_t> handles;
    // A line that carries no calls still succeeds, with an empty list.
    if (opened->device().carriesCalls) {
        for (const NetworkCall& call : state.calls) {
            if (call.state == LINECALLSTATE_IDLE)
                continue;
            // Makes the line hold the call, so that the returned handle is accepted by the other
            // call functions. This happens even if the list turns out not to fit.
            opened->Know(call.handle);
            const auto bytes = std::as_bytes(std::span(&call.handle, 1));
            for (const std::byte byte : bytes)
                handles.push_back(uint8_t(byte));
        }
    }
    // Saved because the memset clears it and Finish reads it back to decide whether the handles
    // fit.
    const DWORD total = callList->dwTotalSize;
    std::memset(callList, 0, kLineCallListSize);
    callList->dwTotalSize = total;
    VarStructure list(callList, kLineCallListSize);
    list.AddBytes(callList->dwCallsSize, callList->dwCallsOffset, handles);
    list.Finish();
    // Derived after Finish, which sets dwCallsSize to 0 when the handles do not fit. The count is
    // then 0 too, the function still returns 0, and dwNeededSize tells the caller how much room to
    // provide.
    callList->dwCallsNumEntries = callList->dwCallsSize / sizeof(HCALL);
    return 0;
}

LONG lineGetCallStatus(HCALL call, LPLINECALLSTATUS callStatus)
{
    HLINE handle = 0;
    const auto line = LineObject::Holding(call, handle);
    if (!line)
        return LINEERR_INVALCALLHANDLE;
    if (!callStatus)
        return LINEERR_INVALPOINTER;
    if (callStatus->dwTotalSize < kLineCallStatusSize)
        return LINEERR_STRUCTURETOOSMALL;
    const auto now = CallNow(call);
    if (!now)
        return LINEERR_OPERATIONFAILED;
    const DWORD total = callStatus->dwTotalSize;
    std::memset(callStatus, 0, kLineCallStatusSize);
    callStatus->dwTotalSize = total;
    // There is no variable part, so needed and used are both the fixed size.
    callStatus->dwNeededSize = callStatus->dwUsedSize = kLineCallStatusSize;
    callStatus->dwCallState = now->state;
    callStatus->dwCallStateMode = now->stateMode;
    callStatus->dwCallPrivilege = line->Privilege(call).value_or(LINECALLPRIVILEGE_MONITOR);
    // A zero time means no entry time is available; tStateEntryTime then stays zeroed.
    if (now->stateEntered != 0) {
        const FILETIME entered = U64ToFileTime(now->stateEntered);
        FileTimeToSystemTime(&entered, &callStatus->tStateEntryTime);
    }
    return 0;
}

LONG lineGetCallInfo(HCALL call, LPLINECALLINFO callInfo)
{
    HLINE handle = 0;
    const auto line = LineObject::Holding(call, handle);
    if (!line)
        return LINEERR_INVALCALLHANDLE;
    if (!callInfo)
        return LINEERR_INVALPOINTER;
    if (callInfo->dwTotalSize < kLineCallInfoSize)
        return LINEERR_STRUCTURETOOSMALL;
    const auto now = CallNow(call);
    if (!now)
        return LINEERR_OPERATIONFAILED;
    const DWORD total = callInfo->dwTotalSize;
    std::memset(callInfo, 0, kLineCallInfoSize);
    callInfo->dwTotalSize = total;
    callInfo->hLine = handle;
    callInfo->dwLineDeviceID = line->deviceId();
    callInfo->dwBearerMode = now->bearerMode;
    callInfo->dwRate = line->device().maxRate;
    callInfo->dwMediaMode = now->mediaMode;
    callInfo->dwCallID = call;
    callInfo->dwRelatedCallID = now->conference;
    callInfo->dwOrigin = now->origin;
    callInfo->dwReason = LINECALLREASON_DIRECT;
    callInfo->dwCallerIDFlags = now->callerFlags;
    // The flag claims an address only when there is a called number to go with it.
    callInfo->dwCalledIDFlags = now->calledNumber.empty() ? 0 : LINECALLPARTYID_ADDRESS;
    // The caller's number comes first behind the fixed part, then the called one. If they do not
    // both fit, neither is written, but the fixed fields are still valid and the function returns
    // 0.
    VarStructure strings(callInfo, kLineCallInfoSize);
    strings.AddText(callInfo->dwCallerIDSize, callInfo->dwCallerIDOffset, now->callerNumber);
    strings.AddText(callInfo->dwCalledIDSize, callInfo->dwCalledIDOffset, now->calledNumber);
    strings.Finish();
    return 0;
}

LONG lineSetCallPrivilege(HCALL call, DWORD privilege)
{
    HLINE handle = 0;
    const auto line = LineObject::Holding(call, handle);
    if (!line)
        return LINEERR_INVALCALLHANDLE;
    if (privilege != LINECALLPRIVILEGE_MONITOR && privilege != LINECALLPRIVILEGE_OWNER)
        return LINEERR_INVALCALLPRIVILEGE;
    // Changes only this line's own record; the network is not told. Later ownership checks, such
    // as the one in CallRequest, use the new value.
    line->SetPrivilege(call, privilege);
    return 0;
}

LONG lineAnswer(HCALL call, LPCSTR, DWORD)
{
    return CallRequest(call, {.action = CallAction::Answer});
}

LONG lineDrop(HCALL call, LPCSTR, DWORD)
{
    return CallRequest(call, {.action = CallAction::Drop});
}

LONG lineHold(HCALL call)
{
    return CallRequest(call, {.action = CallAction::Hold});
}

LONG lineUnhold(HCALL call)
{
    return CallRequest(call, {.action = CallAction::Unhold});
}

LONG lineSwapHold(HCALL activeCall, HCALL heldCall)
{
    // CallRequest checks only the call it is given, so the held call's ownership is checked here
    // first.
    if (const LONG status = Owned(heldCall); status != 0)
        return status;
    return CallRequest(activeCall, {.action = CallAction::SwapHold, .other = heldCall});
}

LONG lineSetupConference(HCALL call, HLINE line, LPHCALL conferenceCall, LPHCALL consultCall,
                         DWORD numParties, LPCVOID callParams)
{
    // Without a call there is nothing to build the conference from: no line either is a bad call
    // handle, while a nonzero line asks for a form that is not supported.
    if (call == 0)
        return line == 0 ? LINEERR_INVALCALLHANDLE : LINEERR_OPERATIONUNAVAIL;
    if (!conferenceCall || !consultCall)
        return LINEERR_INVALPOINTER;
    if (numParties < 3)
        return LINEERR_INVALPARAM;
    if (callParams)
        return LINEERR_OPERATIONUNAVAIL;
    CallOutcome made;
    const LONG id = CallRequest(call, {.action = CallAction::SetupConference}, &made);
    // Request ids are positive and errors negative, so the outputs are written only for an
    // accepted request that made a conference call. They are filled before the function returns,
    // without waiting for the reply.
    if (id > 0 && made.call != 0) {
        *conferenceCall = made.call;
        *consultCall = made.consultation;
    }
    return id;
}

LONG lineAddToConference(HCALL conferenceCall, HCALL consultCall)
{
    if (const LONG status = Owned(consultCall); status != 0)
        return status;
    const LONG status = Owned(conferenceCall);
    // A bad handle gets the conference-specific error so the caller can tell which of the two
    // calls was wrong; LINEERR_NOTOWNER passes through unchanged.
    if (status == LINEERR_INVALCALLHANDLE)
        return LINEERR_INVALCONFCALLHANDLE;
    if (status != 0)
        return status;
    return CallRequest(conferenceCall, {.action = CallAction::AddToConference, .other = consultCall});
}

LONG lineRemoveFromConference(HCALL call)
{
    return CallRequest(call, {.action = CallAction::RemoveFromConference});
}

LONG lineGenerateDigits(HCALL call, DWORD digitMode, LPCWSTR digits, DWORD)
{
    if (const LONG status = Owned(call); status != 0)
        return status;
    // Pulse is a valid mode that is not supported here, so it gets a different error from an
    // unknown mode.
    if (digitMode != LINEDIGITMODE_DTMF)
        return digitMode == LINEDIGITMODE_PULSE ? LINEERR_OPERATIONUNAVAIL : LINEERR_INVALDIGITMODE;
    if (!digits)
        return LINEERR_INVALPOINTER;
    CallOutcome outcome;
    // Sent directly rather than through CallRequest: no request id is allotted, and the caller
    // gets 0 or an error at once. That is why ownership is checked above.
    return FromNetwork(Network().Act(
        {.action = CallAction::Digits, .call = call, .text = digits, .process = GetCurrentProcessId()},
        outcome));
}
