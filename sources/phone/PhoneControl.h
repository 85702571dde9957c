// Dialling and the small device services the phone screens use around a
// call. Placing a call needs the platform's phone library, which the
// simulated device does not offer yet: until it does, every call fails as on
// a device without it.
#pragma once

#include "platform/base/types.h"

#include <string>

namespace PhoneControl {

// Places a call to number, or sends it as a service code, with the area code
// put in front of a number without "+". A service-code reply or an error
// text comes back in text, which is cleared otherwise. quiet keeps a service
// code's reply off the screen; limit is the most "*" and "#" a quiet code may
// hold to go out as one. False when nothing was dialled.
bool MakeCall(const std::u16string& number, std::u16string& text, const std::u16string& areaCode, bool quiet,
              DWORD limit);

// The system counts every offering call that ends unanswered as missed, the
// ones the user declined in the program too. The incoming-call screens count
// those declines here so that they can be taken off the system's counter.
// User-interface thread only.
void CountOwnIgnoredCall();
// The declines not yet taken off the system's counter (ownIgnoredCalls).
DWORD GetOwnIgnoredCalls();

// Takes the program's own declines off the system's missed-call counter (not
// below 0) and forgets them. While the counter is 0 or cannot be read the
// declines are kept for a later correction.
void UndoOwnMissedCalls();

// The system's missed-call counter, after the program's own declines were
// taken off; 0 when it cannot be read. With reset the counter is set to 0.
DWORD GetMissedCallCount(bool reset);

} // namespace PhoneControl
