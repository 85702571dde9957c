#include "data/CallLogEntry.h"

#include "app/DateTime.h"
#include "app/FormatString.h"

namespace {

constexpr uint64_t kUnitsPerSecond = 10000000;
constexpr DWORD kFlagsKindMask = 0xF;
constexpr DWORD kMissedFlags = 4;
constexpr DWORD kIncomingFlags = 6;

uint64_t Units(const FILETIME& time)
{
    return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

} // namespace

uint64_t CallLogEntry::DurationSeconds() const
{
    const uint64_t start = Units(StartTime);
    const uint64_t end = Units(EndTime);
    return end > start ? (end - start) / kUnitsPerSecond : 0;
}

std::u16string CallLogEntry::FormatDuration() const
{
    const uint64_t seconds = DurationSeconds();
    const uint64_t hours = seconds / 3600;
    const int minutes = int(seconds / 60 % 60);
    if (hours != 0)
        return FormatString(u"%d:%02d:%02d", int(hours), minutes, int(seconds % 60));
    return FormatString(u"%02d:%02d", minutes, int(seconds % 60));
}

std::u16string CallLogEntry::FormatStartTime() const
{
    return FormatLocalTime(StartTime);
}

CallKind CallKindFromFlags(DWORD flags)
{
    switch (flags & kFlagsKindMask) {
    case kMissedFlags:
        return CallKind::Missed;
    case kIncomingFlags:
        return CallKind::Incoming;
    default:
        return CallKind::Outgoing;
    }
}
