/*
 * Carries requests from the line functions to the network. Call requests are checked through
 * LineObject, line requests through the handle table; the order is then stamped with the process
 * and sent with Act. Results share one LONG: negative is an error, zero is plain success, positive
 * is a request id.
 */
#include "platform/tapi/TapiState.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/kernel/process.h"
#include "platform/tapi/LineObject.h"

#include <atomic>

namespace platform::tapi {

TelephonyService& Network()
{
    return Device::Current().telephony();
}

std::optional<std::vector<LineDeviceInfo>> Devices()
{
    std::vector<LineDeviceInfo> devices;
    if (Network().Devices(devices) != ERROR_SUCCESS)
        return std::nullopt;
    return devices;
}

LONG FromNetwork(DWORD status)
{
    // Values with the top bit set are negative as LONG and pass as line errors; a plain code such
    // as 5 would look like a request id, so it is replaced.
    if (status == ERROR_SUCCESS || (status & 0x80000000u))
        return LONG(status);
    return LINEERR_OPERATIONFAILED;
}

bool IsApiVersion(DWORD version)
{
    return version >= TAPI_LOWEST_API_VERSION && version <= TAPI_CURRENT_VERSION;
}

LONG NextRequestId()
{
    static std::atomic<LONG> next = 0;
    LONG id = ++next;
    // After 0x7FFFFFFF the counter wraps to a negative value; it is then reset and the next id is
    // 1.
    while (id <= 0) {
        next = 0;
        id = ++next;
    }
    return id;
}

LONG Owned(HCALL call)
{
    HLINE handle = 0;
    const auto line = LineObject::Holding(call, handle);
    if (!line)
        return LINEERR_INVALCALLHANDLE;
    return line->Privilege(call) == LINECALLPRIVILEGE_OWNER ? 0 : LINEERR_NOTOWNER;
}

LONG CallRequest(HCALL call, CallOrder order, CallOutcome* outcome)
{
    HLINE handle = 0;
    const auto line = LineObject::Holding(call, handle);
    if (!line)
        return LINEERR_INVALCALLHANDLE;
    if (line->Privilege(call) != LINECALLPRIVILEGE_OWNER)
        return LINEERR_NOTOWNER;
    const LONG id = NextRequestId();
    order.call = call;
    order.process = GetCurrentProcessId();
    order.line = handle;
    order.requestId = DWORD(id);
    CallOutcome made;
    const LONG status = FromNetwork(Network().Act(order, made));
    if (status != 0)
        return status;
    // Written only once the network has accepted the order; on failure the caller's outcome stays
    // untouched.
    if (outcome)
        *outcome = made;
    return id;
}

LONG CellularLine(HLINE line)
{
    const auto opened = HandleTable::Instance().Get<LineObject>(line);
    if (!opened)
        return LINEERR_INVALLINEHANDLE;
    return opened->device().carriesCalls ? 0 : LINEERR_OPERATIONUNAVAIL;
}

LONG LineRequest(HLINE line, CallOrder order)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    const LONG id = NextRequestId();
    order.process = GetCurrentProcessId();
    order.line = line;
    order.requestId = DWORD(id);
    CallOutcome outcome;
    const LONG status = FromNetwork(Network().Act(order, outcome));
    return status != 0 ? status : id;
}

LONG LineOrder(HLINE line, CallOrder order, CallOutcome& outcome)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    // Unlike LineRequest, this leaves line and requestId as the caller set them and returns 0 on
    // success.
    order.process = GetCurrentProcessId();
    return FromNetwork(Network().Act(order, outcome));
}

} // namespace platform::tapi
