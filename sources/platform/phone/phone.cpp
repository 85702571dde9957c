/*
 * Places a call by checking the request and handing its number to the telephony service as a dial
 * action of the calling process.
 */
#include "platform/phone/phone.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/device/TelephonyService.h"
#include "platform/kernel/process.h"

LONG PhonePlaceCall(const PHONECALLREQUEST* request)
{
    if (!request || request->cbSize != kPhoneCallRequestSize || !request->pszDestAddress)
        return ERROR_INVALID_PARAMETER;
    // Tested before the exact comparison below, so both flags together (3) give
    // ERROR_NOT_SUPPORTED, while 0 gives ERROR_INVALID_PARAMETER.
    if (request->dwFlags & PHONE_CALL_PROMPT)
        return ERROR_NOT_SUPPORTED;
    if (request->dwFlags != PHONE_CALL_DIRECT)
        return ERROR_INVALID_PARAMETER;
    platform::CallOutcome outcome;
    const DWORD status = platform::Device::Current().telephony().Act({.action = platform::CallAction::Dial,
                                                                      .text = request->pszDestAddress,
                                                                      .process = GetCurrentProcessId()},
                                                                     outcome);
    if (status == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    // A status with its top bit set would turn negative as a LONG, so it becomes
    // ERROR_INVALID_PARAMETER.
    return (status & 0x80000000u) ? LONG(ERROR_INVALID_PARAMETER) : LONG(status);
}
