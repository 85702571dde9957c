// The platform's speed-dial list: the records of the speed-dial database of
// \pim.vol, one per key. Each record carries its key (property 2, a 16-bit
// number), its kind (property 4) and a blob (property 6). The blob starts
// with five words: the byte offset of the entry's text, the byte offset of
// its name (0 for none), two words kept at 0, then for a contact's phone the
// contact's record and the phone's property; the NUL-terminated UTF-16 texts
// follow. The contacts application writes contact phones and the voicemail
// entry (key 1); the phone library writes numbers with a name.
#pragma once

#include "platform/device/PimService.h"
#include "platform/device/PimVolumeLayout.h"

#include <string>
#include <vector>

namespace platform {

inline constexpr DWORD kSpeedDialKeyProperty = PropertyId(2, CEVT_I2);
inline constexpr DWORD kSpeedDialKindProperty = PropertyId(4, CEVT_I4);
inline constexpr DWORD kSpeedDialBlobProperty = PropertyId(6, CEVT_BLOB);

enum class SpeedDialKind : DWORD { ContactPhone = 1, Number = 2, Voicemail = 4 };

// The keys the list takes.
inline constexpr DWORD kFirstSpeedDialKey = 1;
inline constexpr DWORD kLastSpeedDialKey = 99;

struct SpeedDialEntry {
    DWORD key = 0;
    SpeedDialKind kind = SpeedDialKind::Number;
    CEOID contact = 0;
    DWORD phoneProperty = 0;
    std::u16string text;
    std::u16string name;
};

// Writes the entry in place of any entry of its key. ERROR_INVALID_PARAMETER
// for a key outside the list's; otherwise the store's status.
DWORD WriteSpeedDial(PimService& volume, const SpeedDialEntry& entry);
// ERROR_NOT_FOUND when no entry has the key.
DWORD DeleteSpeedDial(PimService& volume, DWORD key);
// The entries in the database's order; a record whose blob this list did not
// write gives its key and kind alone.
DWORD ListSpeedDials(PimService& volume, std::vector<SpeedDialEntry>& entries);

} // namespace platform
