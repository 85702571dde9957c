/*
 * Follows each call from its first reported state to its end and then writes one call log record
 * for it. OnCallState keeps an entry per call in calls_, refreshes its number, name and origin at
 * every state and remembers whether it was ever placed or connected. The first idle or
 * disconnected state closes the entry, and from those two marks and the origin come the decision
 * to log and the kind of record.
 */
#include "CallLogWriter.h"

#include "platform/device/Device.h"
#include "platform/kernel/time.h"
#include "platform/phone/CallLogRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kCallInfoBufferSize = 1024;
// The states a call may have without having been offered or dialled.
constexpr DWORD kUnplacedStates =
    LINECALLSTATE_DIALTONE | LINECALLSTATE_IDLE | LINECALLSTATE_DISCONNECTED | LINECALLSTATE_UNKNOWN;

// In FILETIME units, 100 nanoseconds each.
uint64_t Now()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

// A text of the call information, up to its terminating zero.
std::u16string InfoText(const LINECALLINFO* info, DWORD size, DWORD offset)
{
    // The offset is tested first so that the subtraction cannot wrap. With 200 bytes used and an
    // offset of 180, a size of 30 is refused because only 20 remain.
    if (size < sizeof(char16_t) || offset > info->dwUsedSize || size > info->dwUsedSize - offset)
        return {};
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), reinterpret_cast<const BYTE*>(info) + offset, text.size() * sizeof(char16_t));
    // Without a zero in the text find gives npos, and the min keeps the full length.
    text.resize(std::min(text.size(), text.find(u'\0')));
    return text;
}

} // namespace

void CallLogWriter::OnCallState(HCALL call, DWORD state)
{
    const bool ended = state == LINECALLSTATE_IDLE || state == LINECALLSTATE_DISCONNECTED;
    auto known = calls_.find(call);
    if (known == calls_.end()) {
        // A disconnected call usually goes idle afterwards; its entry is gone by then, and this
        // keeps it from being logged twice.
        if (ended)
            return;
        known = calls_.emplace(call, Call{.start = Now()}).first;
    }
    Call& followed = known->second;
    // Read at every state, because the number or name may become known only after the call first
    // appears.
    ReadCallInfo(call, followed);
    if (state == LINECALLSTATE_CONNECTED)
        followed.connected = true;
    // Call states are single bits. A call that goes from dial tone to idle never sets this and
    // leaves no record.
    if (!(state & kUnplacedStates))
        followed.placed = true;
    if (!ended)
        return;
    if (followed.placed && followed.origin != LINECALLORIGIN_CONFERENCE)
        Write(followed);
    calls_.erase(known);
}

// Empty once the call has ended, since its entry is erased then.
std::u16string CallLogWriter::NumberOf(HCALL call) const
{
    const auto known = calls_.find(call);
    return known == calls_.end() ? std::u16string() : known->second.number;
}

void CallLogWriter::ReadCallInfo(HCALL call, Call& into)
{
    std::vector<DWORD> buffer(kCallInfoBufferSize / sizeof(DWORD));
    auto* info = reinterpret_cast<LINECALLINFO*>(buffer.data());
    info->dwTotalSize = kCallInfoBufferSize;
    // A failed read keeps what earlier states gave, just as an empty text below does not replace a
    // known one.
    if (lineGetCallInfo(call, info) != 0)
        return;
    into.origin = info->dwOrigin;
    const std::u16string number = into.origin == LINECALLORIGIN_OUTBOUND
                                      ? InfoText(info, info->dwCalledIDSize, info->dwCalledIDOffset)
                                      : InfoText(info, info->dwCallerIDSize, info->dwCallerIDOffset);
    if (!number.empty())
        into.number = number;
    if (std::u16string name = InfoText(info, info->dwCallerIDNameSize, info->dwCallerIDNameOffset);
        !name.empty())
        into.name = std::move(name);
}

void CallLogWriter::Write(const Call& call)
{
    DWORD flags = platform::kCallLogOutgoingFlags;
    // An outgoing call gets the same flags whether or not it connected; any other call that never
    // connected counts as missed.
    if (call.origin != LINECALLORIGIN_OUTBOUND)
        flags = call.connected ? platform::kCallLogIncomingFlags : platform::kCallLogMissedFlags;
    CEOID record = 0;
    // The clock may be set back during a call, so the end is held at the start or later: a start
    // of 1000 and a current time of 900 give an end of 1000.
    platform::WriteCallLogRecord(*platform::Device::Current().sharedPim(),
                                 {.start = call.start,
                                  .end = std::max(Now(), call.start),
                                  .flags = flags,
                                  .number = call.number,
                                  .name = call.name},
                                 record);
}
