// The cellular library's SIM functions over the device's phone network, which
// keeps the SIM's record files (TelephonyService): opening and closing the SIM
// (ordinals 1 and 2), a file's record information (19) and reading a record
// (17). Notifications, writing, the phone book and the SIM's locks are not
// simulated: a callback given to SimInitialize is never called. Results are
// S_OK, E_INVALIDARG for a bad argument or handle, E_FAIL for a file or
// record the SIM does not have, or when the network cannot be reached.
#pragma once

#include "platform/base/types.h"

using HSIM = DWORD;
using LPHSIM = HSIM*;
using SIMCALLBACK = void (*)(DWORD notifyCode, const void* data, DWORD dataSize, DWORD param);

inline constexpr WORD kSimInitializeOrdinal = 1;
inline constexpr WORD kSimDeinitializeOrdinal = 2;
inline constexpr WORD kSimReadRecordOrdinal = 17;
inline constexpr WORD kSimGetRecordInfoOrdinal = 19;

inline constexpr DWORD SIM_RECORDTYPE_UNKNOWN = 0;
inline constexpr DWORD SIM_RECORDTYPE_TRANSPARENT = 1;
inline constexpr DWORD SIM_RECORDTYPE_CYCLIC = 2;
inline constexpr DWORD SIM_RECORDTYPE_LINEAR = 3;

inline constexpr DWORD SIM_PARAM_RECORDINFO_RECORDTYPE = 0x00000001;
inline constexpr DWORD SIM_PARAM_RECORDINFO_ITEMCOUNT = 0x00000002;
inline constexpr DWORD SIM_PARAM_RECORDINFO_SIZE = 0x00000004;

struct SIMRECORDINFO {
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwRecordType;
    DWORD dwItemCount;
    DWORD dwSize;
};
using LPSIMRECORDINFO = SIMRECORDINFO*;
inline constexpr DWORD kSimRecordInfoSize = 20;

HRESULT SimInitialize(DWORD flags, SIMCALLBACK callback, DWORD param, LPHSIM sim);
HRESULT SimDeinitialize(HSIM sim);
// cbSize must be set; the other fields are written on success.
HRESULT SimGetRecordInfo(HSIM sim, DWORD address, LPSIMRECORDINFO info);
// Record index counts from 1. At most bufferSize bytes are written; bytesRead
// says how many.
HRESULT SimReadRecord(HSIM sim, DWORD address, DWORD recordType, DWORD index, LPBYTE data, DWORD bufferSize,
                      LPDWORD bytesRead);
