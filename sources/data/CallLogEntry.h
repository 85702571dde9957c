// One call of the program's call history. A call stays in the history after
// the platform has dropped it from its own log; its RecordId is then 0.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <string>

enum class CallKind : uint32_t { Missed = 0, Incoming = 1, Outgoing = 2 };

struct CallLogEntry {
    // The object id of the call's record in the platform's call log; 0 when
    // the platform does not have it (any more).
    DWORD RecordId = 0;
    CallKind Kind = CallKind::Outgoing;
    // The other party's number, reduced to dialable characters; may be empty.
    std::u16string Number;
    // A text the platform keeps with the call, shown when Number is empty.
    std::u16string Name;
    // A third text of the platform's record, kept but shown nowhere.
    std::u16string Extra;
    // UTC.
    FILETIME StartTime{};
    FILETIME EndTime{};

    // Whole seconds from start to end; a call that ends before it starts
    // lasted 0 seconds.
    uint64_t DurationSeconds() const;
    // "01:15" below an hour, else "1:02:05", the hours going on past a day.
    std::u16string FormatDuration() const;
    // The local time of day the call started, in the user's format without
    // seconds.
    std::u16string FormatStartTime() const;
};

// The kind a platform record's flags give: their low four bits 4 missed, 6
// incoming, anything else outgoing.
CallKind CallKindFromFlags(DWORD flags);
