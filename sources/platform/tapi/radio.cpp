/*
 * Reads and switches the radio's equipment state, registers with the network, and reports the
 * system type and the equipment's identity texts. Each function first has CellularLine accept the
 * line. Queries then wait for LineOrder to fill a CallOutcome and copy the answer out, while
 * changes return whatever LineRequest gives them.
 */
#include "platform/tapi/TapiState.h"
#include "platform/tapi/VarStructure.h"
#include "platform/tapi/extapi.h"

#include <cstring>

using namespace platform;
using namespace platform::tapi;

// lineGetGeneralInfo clears this many bytes and places its texts behind them.
static_assert(sizeof(LINEGENERALINFO) == kLineGeneralInfoSize);

LONG lineGetEquipmentState(HLINE line, LPDWORD equipmentState, LPDWORD radioSupport)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    if (!equipmentState || !radioSupport)
        return LINEERR_INVALPOINTER;
    // Both outputs come from one answer: LINEEQUIPSTATE_MINIMUM is reported as radio off, any
    // other state as radio on.
    CallOutcome outcome;
    if (const LONG status = LineOrder(line, {.action = CallAction::GetEquipmentState}, outcome); status != 0)
        return status;
    *equipmentState = outcome.value;
    *radioSupport = outcome.value == LINEEQUIPSTATE_MINIMUM ? LINERADIOSUPPORT_OFF : LINERADIOSUPPORT_ON;
    return 0;
}

LONG lineSetEquipmentState(HLINE line, DWORD state)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    // Checks a range, so a value lying between the named states would pass as well.
    if (state < LINEEQUIPSTATE_MINIMUM || state > LINEEQUIPSTATE_FULL)
        return LINEERR_INVALPARAM;
    return LineRequest(line, {.action = CallAction::SetEquipmentState, .other = state});
}

LONG lineRegister(HLINE line, DWORD mode, LPCWSTR operatorName, DWORD operatorFormat)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    // Only automatic registration is offered; naming an operator or a format is refused, even in
    // automatic mode.
    if (mode != LINEREGMODE_AUTOMATIC || operatorName || operatorFormat != LINEOPFORMAT_NONE)
        return LINEERR_OPERATIONUNAVAIL;
    return LineRequest(line, {.action = CallAction::Register});
}

LONG lineUnregister(HLINE line)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    return LineRequest(line, {.action = CallAction::Unregister});
}

LONG lineGetGeneralInfo(HLINE line, LPLINEGENERALINFO info)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    if (!info)
        return LINEERR_INVALPOINTER;
    if (info->dwTotalSize < kLineGeneralInfoSize)
        return LINEERR_STRUCTURETOOSMALL;
    // Fetched before the structure is touched, so a failed order leaves the caller's data intact.
    CallOutcome outcome;
    if (const LONG status = LineOrder(line, {.action = CallAction::GetGeneralInfo}, outcome); status != 0)
        return status;
    // The memset clears the size too, so it is kept and restored.
    const DWORD total = info->dwTotalSize;
    std::memset(info, 0, kLineGeneralInfoSize);
    info->dwTotalSize = total;
    VarStructure texts(info, kLineGeneralInfoSize);
    texts.AddText(info->dwManufacturerSize, info->dwManufacturerOffset, outcome.manufacturer);
    texts.AddText(info->dwModelSize, info->dwModelOffset, outcome.model);
    // The serial number arrives in the outcome's general text field, unlike the two above, which
    // have fields of their own.
    texts.AddText(info->dwSerialNumberSize, info->dwSerialNumberOffset, outcome.text);
    texts.Finish();
    return 0;
}

LONG lineGetCurrentSystemType(HLINE line, LPDWORD systemType)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    if (!systemType)
        return LINEERR_INVALPOINTER;
    CallOutcome outcome;
    // The system type is written only if the order succeeds.
    if (const LONG status = LineOrder(line, {.action = CallAction::GetSystemType}, outcome); status != 0)
        return status;
    *systemType = outcome.value;
    return 0;
}
