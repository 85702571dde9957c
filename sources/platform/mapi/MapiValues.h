// Property values between the calls' one-block buffers and the messaging
// service's records, and the faults a test or tool set for a step. Not
// exported.
#pragma once

#include "platform/device/MessagingService.h"
#include "platform/mapi/mapi.h"

#include <vector>

namespace platform {

// The HRESULT the step fails with; S_OK when it works. A messaging service
// that cannot be reached fails every step.
HRESULT StepFault(MessagingStep step);
MessagingService& Messaging();

// One MAPIAllocateBuffer block of count values, strings and bytes inside it;
// null when it cannot be had.
LPSPropValue PackValues(const MessageValues& values);
// A value as the service keeps it; false for a type the store does not keep.
bool UnpackValue(const SPropValue& value, MessageValue& unpacked);
// The values asked for by tags (all of them, in the order kept, for null),
// a missing one as a PT_ERROR value of MAPI_E_NOT_FOUND; the result is
// MAPI_W_ERRORS_RETURNED when any is missing.
HRESULT GetValues(const MessageValues& kept, LPSPropTagArray tags, ULONG* count, LPSPropValue* values);
// A tag array block of the tags.
LPSPropTagArray PackTags(const std::vector<DWORD>& tags);

} // namespace platform
