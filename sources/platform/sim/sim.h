// The cellular library's SIM functions: opening and closing the SIM (ordinals
// 1 and 2), the phone book of the device's SIM (SimService: its status, 5;
// reading, 4; writing, 6; deleting an entry, 7) and its record files over the
// device's phone network (TelephonyService: a file's record information, 19;
// reading a record, 17).
//
// Only the SIM's own phone book (SIM_PBSTORAGE_SIM) is simulated; writing to
// the first free entry (SIM_PBINDEX_FIRSTAVAILABLE), messages, the SIM's locks
// and every other notification are not. A SIM opened with card notifications
// and a callback hears of every entry stored and deleted, by whoever, on the
// process's SIM Manager thread; SimDeinitialize returns only once no call to
// its callback is in progress (unless the callback itself closes it).
//
// Results are S_OK, E_INVALIDARG for a bad argument or handle, the SIM_E_
// errors below, and E_FAIL for a record file or record the SIM does not have
// or when the device cannot be reached.
#pragma once

#include "platform/base/types.h"

using HSIM = DWORD;
using LPHSIM = HSIM*;
using SIMCALLBACK = void (*)(DWORD notifyCode, const void* data, DWORD dataSize, DWORD param);

inline constexpr WORD kSimInitializeOrdinal = 1;
inline constexpr WORD kSimDeinitializeOrdinal = 2;
inline constexpr WORD kSimReadPhonebookEntryOrdinal = 4;
inline constexpr WORD kSimGetPhonebookStatusOrdinal = 5;
inline constexpr WORD kSimWritePhonebookEntryOrdinal = 6;
inline constexpr WORD kSimDeletePhonebookEntryOrdinal = 7;
inline constexpr WORD kSimReadRecordOrdinal = 17;
inline constexpr WORD kSimGetRecordInfoOrdinal = 19;

inline constexpr DWORD SIM_INIT_NONE = 0;
inline constexpr DWORD SIM_INIT_SIMCARD_NOTIFICATIONS = 1;

inline constexpr DWORD SIM_NOTIFY_PBE_STORED = 0x104;
inline constexpr DWORD SIM_NOTIFY_PBE_DELETED = 0x105;

// A SIM error: the facility's failure with the error's class in the high byte
// of the code.
inline constexpr HRESULT SIM_E_SIMFAILURE = HRESULT(0x88000201u);
inline constexpr HRESULT SIM_E_SIMNOTINSERTED = HRESULT(0x88000207u);
inline constexpr HRESULT SIM_E_INVALIDINDEX = HRESULT(0x88000902u);
inline constexpr HRESULT SIM_E_NOTFOUND = HRESULT(0x88000903u);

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

inline constexpr DWORD SIM_PBSTORAGE_SIM = 0x10;
inline constexpr DWORD SIM_PBINDEX_FIRSTAVAILABLE = 0xFFFFFFFF;

inline constexpr DWORD SIM_PARAM_PBE_ADDRESS = 0x00000001;
inline constexpr DWORD SIM_PARAM_PBE_ADDRESS_TYPE = 0x00000002;
inline constexpr DWORD SIM_PARAM_PBE_NUMPLAN = 0x00000004;
inline constexpr DWORD SIM_PARAM_PBE_TEXT = 0x00000008;
inline constexpr DWORD SIM_PARAM_PBE_ALL = 0x0000000F;

inline constexpr DWORD SIM_ADDRTYPE_UNKNOWN = 0;
inline constexpr DWORD SIM_ADDRTYPE_INTERNATIONAL = 1;
inline constexpr DWORD SIM_ADDRTYPE_NATIONAL = 2;

inline constexpr DWORD SIM_NUMPLAN_UNKNOWN = 0;
inline constexpr DWORD SIM_NUMPLAN_TELEPHONE = 1;

inline constexpr size_t MAX_LENGTH_ADDRESS = 256;
inline constexpr size_t MAX_LENGTH_PHONEBOOKENTRYTEXT = 256;

// A text that fills its whole array has no terminator.
struct SIMPHONEBOOKENTRY {
    DWORD cbSize;
    DWORD dwParams;
    WCHAR lpszAddress[MAX_LENGTH_ADDRESS];
    DWORD dwAddressType;
    DWORD dwNumPlan;
    WCHAR lpszText[MAX_LENGTH_PHONEBOOKENTRYTEXT];
};
using LPSIMPHONEBOOKENTRY = SIMPHONEBOOKENTRY*;
inline constexpr DWORD kSimPhonebookEntrySize = 1040;

// The data of SIM_NOTIFY_PBE_STORED and SIM_NOTIFY_PBE_DELETED.
struct SIMPBECHANGE {
    DWORD dwEntry;
    DWORD dwStorage;
};
inline constexpr DWORD kSimPbeChangeSize = 8;

HRESULT SimInitialize(DWORD flags, SIMCALLBACK callback, DWORD param, LPHSIM sim);
HRESULT SimDeinitialize(HSIM sim);
// cbSize must be set; the other fields are written on success.
HRESULT SimGetRecordInfo(HSIM sim, DWORD address, LPSIMRECORDINFO info);
// Record index counts from 1. At most bufferSize bytes are written; bytesRead
// says how many.
HRESULT SimReadRecord(HSIM sim, DWORD address, DWORD recordType, DWORD index, LPBYTE data, DWORD bufferSize,
                      LPDWORD bytesRead);
// used and total are written on success only.
HRESULT SimGetPhonebookStatus(HSIM sim, DWORD location, LPDWORD used, LPDWORD total);
// The entry's cbSize must be set; on success every other field is written,
// the texts after the entry's last unit zeroed.
HRESULT SimReadPhonebookEntry(HSIM sim, DWORD location, DWORD index, LPSIMPHONEBOOKENTRY entry);
// The fields dwParams names are written, the others stored empty; a text
// without a terminator is read to the end of its array.
HRESULT SimWritePhonebookEntry(HSIM sim, DWORD location, DWORD index, LPSIMPHONEBOOKENTRY entry);
HRESULT SimDeletePhonebookEntry(HSIM sim, DWORD location, DWORD index);
