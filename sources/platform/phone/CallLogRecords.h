// The records of the call-log database in \pim.vol, as the phone application
// writes one for every call it followed and tools write them for a device:
// start and end (FILETIME, UTC), the flags (their low four bits 4 for a
// missed call, 6 for an answered incoming one, anything else outgoing), the
// number, the network's caller name when there is one, and an extra text.
#pragma once

#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"

#include <string>

namespace platform {

inline constexpr DWORD kCallLogStartProperty = PropertyId(0x2, CEVT_FILETIME);
inline constexpr DWORD kCallLogEndProperty = PropertyId(0x3, CEVT_FILETIME);
inline constexpr DWORD kCallLogFlagsProperty = PropertyId(0x4, CEVT_I4);
inline constexpr DWORD kCallLogNumberProperty = PropertyId(0x6, CEVT_LPWSTR);
inline constexpr DWORD kCallLogNameProperty = PropertyId(0x7, CEVT_LPWSTR);
inline constexpr DWORD kCallLogExtraProperty = PropertyId(0xA, CEVT_LPWSTR);

inline constexpr DWORD kCallLogMissedFlags = 4;
inline constexpr DWORD kCallLogIncomingFlags = 6;
inline constexpr DWORD kCallLogOutgoingFlags = 2;

struct CallLogCall {
    // 100-ns units since 1601, UTC.
    uint64_t start = 0;
    uint64_t end = 0;
    DWORD flags = kCallLogOutgoingFlags;
    std::u16string number;
    // Left out of the record when empty.
    std::u16string name;
    std::u16string extra;
};

PimProperties CallLogProperties(const CallLogCall& call);
// The call-log database of the volume; 0 with the error when there is none.
CEOID FindCallLogDatabase(PimService& volume, DWORD& status);
// Adds the call as a new record, whose id goes to oid; the volume's status.
DWORD WriteCallLogRecord(PimService& volume, const CallLogCall& call, CEOID& oid);

} // namespace platform
