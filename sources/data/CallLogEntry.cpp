/*
 * Turns a call's stored times and flags into what the program shows: a duration, a local start
 * time and a kind.
 */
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
    // The test comes before the subtraction because the units are unsigned: an end before the
    // start would wrap to a huge duration. A span of 25,000,000 units gives 2 seconds, the rest
    // being cut off.
    return end > start ? (end - start) / kUnitsPerSecond : 0;
}

std::u16string CallLogEntry::FormatDuration() const
{
    return FormatCallDuration(DurationSeconds());
}

std::u16string CallLogEntry::FormatStartTime() const
{
    return FormatLocalTime(StartTime);
}

CallKind CallKindFromFlags(DWORD flags)
{
    // Bits above the low four are ignored, so flags of 0x16 still give an incoming call.
    switch (flags & kFlagsKindMask) {
    case kMissedFlags:
        return CallKind::Missed;
    case kIncomingFlags:
        return CallKind::Incoming;
    default:
        return CallKind::Outgoing;
    }
}
