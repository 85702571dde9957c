// The phone library's placing of a call, the library's export ordinal 5,
// under our own name. The call goes to the device's phone network as if the
// platform phone application had dialled it: the network announces it to
// every open line and takes it through dialing and proceeding; whether it
// connects or meets a busy line is the network's to say. Only placing at once
// (PHONE_CALL_DIRECT) is simulated: a request to prompt the user first fails
// with ERROR_NOT_SUPPORTED. The result is an error code: ERROR_SUCCESS,
// ERROR_INVALID_PARAMETER for a bad request or a number that cannot be
// dialled, RPC_S_SERVER_UNAVAILABLE when the network cannot be reached.
#pragma once

#include "platform/base/types.h"

inline constexpr DWORD PHONE_CALL_DIRECT = 0x00000001;
inline constexpr DWORD PHONE_CALL_PROMPT = 0x00000002;

// The request as the device's 32-bit library takes it: seven words, the
// texts as pointers. Only the size, the flags and the number are read.
struct PHONECALLREQUEST {
    DWORD cbSize;
    DWORD dwFlags;
    LPCWSTR pszDestAddress;
    LPCWSTR pszAppName;
    LPCWSTR pszCalledParty;
    LPCWSTR pszComment;
    DWORD dwReserved;
};
inline constexpr DWORD kPhoneCallRequestSize = 28;
inline constexpr WORD kPhonePlaceCallOrdinal = 5;

LONG PhonePlaceCall(const PHONECALLREQUEST* request);

// The phone library's creation of a speed-dial entry, its export ordinal 6,
// under our own name: the number, with the name to show for it, under a key
// from 1 to 99 of the platform's speed-dial list, in place of any entry the
// key had. The flags must be 0. S_OK, or a negative status: E_INVALIDARG for
// a bad request or an empty number, else the store's error as an HRESULT.
inline constexpr WORD kPhoneAddSpeedDialOrdinal = 6;

HRESULT PhoneAddSpeedDial(DWORD flags, DWORD key, LPCWSTR name, LPCWSTR number);
