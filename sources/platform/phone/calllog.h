// The phone library's call log, its export ordinals 1 (open), 3 (close) and
// 4 (seek), under our own names. The log is the call-log database of
// \pim.vol, where the phone application writes a record for every call it
// follows; reading the records goes through the object store. A log handle
// knows its position, from 0 (the first record) to the number of records
// (past the last): a seek from the end by 0 gives that number. Reading and
// deleting entries through the library is not simulated.
//
// Results are S_OK, E_INVALIDARG for a bad handle or pointer, E_FAIL for a
// seek outside the log, and the volume's error as an HRESULT when the log
// cannot be reached.
#pragma once

#include "platform/base/types.h"

enum CALLLOGSEEK : DWORD { CALLLOGSEEK_BEGINNING = 2, CALLLOGSEEK_END = 4 };

inline constexpr WORD kPhoneOpenCallLogOrdinal = 1;
inline constexpr WORD kPhoneCloseCallLogOrdinal = 3;
inline constexpr WORD kPhoneSeekCallLogOrdinal = 4;

HRESULT PhoneOpenCallLog(HANDLE* ph);
HRESULT PhoneCloseCallLog(HANDLE h);
// piRecord gets the position reached; it is left as it was on failure.
HRESULT PhoneSeekCallLog(HANDLE hdb, CALLLOGSEEK seek, DWORD iRecord, LPDWORD piRecord);
