// The phone application's call-policy window ("CallPol"), a hidden window
// that takes the service codes a program cannot send as USSD: WM_COPYDATA
// with dwData 1150 and a buffer whose second word is the offset of the code,
// a UTF-16 text with its terminator. It records each code it can read for
// `devicectl callpol` and answers TRUE; anything else it answers FALSE.
#pragma once

#include "platform/base/types.h"

namespace CallPolicyWindow {

inline constexpr char16_t kClassName[] = u"CallPol";

// Registers the class and makes the window; 0 on failure.
HWND Create();

} // namespace CallPolicyWindow
