#include "platform/tapi/TapiState.h"
#include "platform/tapi/extapi.h"

#include <cstring>
#include <string>

using namespace platform;
using namespace platform::tapi;

LONG lineSendUSSD(HLINE line, const BYTE* ussd, DWORD size, DWORD flags)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    if (!ussd)
        return LINEERR_INVALPOINTER;
    if (flags != 0)
        return LINEERR_INVALPARAM;
    // The code up to its terminator, which must lie inside size.
    std::u16string code;
    bool ended = false;
    for (DWORD at = 0; at + sizeof(char16_t) <= size; at += sizeof(char16_t)) {
        char16_t unit = 0;
        std::memcpy(&unit, ussd + at, sizeof unit);
        if (unit == 0) {
            ended = true;
            break;
        }
        code.push_back(unit);
    }
    if (!ended || code.empty())
        return LINEERR_INVALPARAM;
    return LineRequest(line, {.action = CallAction::SendUssd, .text = code});
}

LONG lineGetUSSD(HLINE line, DWORD id, LPBYTE ussd, DWORD size, LPDWORD flags)
{
    if (const LONG status = CellularLine(line); status != 0)
        return status;
    if (!ussd || !flags)
        return LINEERR_INVALPOINTER;
    CallOutcome outcome;
    if (const LONG status = LineOrder(line, {.action = CallAction::ReadUssd, .other = id}, outcome);
        status != 0)
        return status;
    const size_t bytes = (outcome.text.size() + 1) * sizeof(char16_t);
    if (bytes > size)
        return LINEERR_STRUCTURETOOSMALL;
    std::memcpy(ussd, outcome.text.c_str(), bytes);
    *flags = 0;
    return 0;
}
