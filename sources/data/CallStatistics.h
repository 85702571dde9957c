// What the call statistics count, per period.
#pragma once

#include "platform/base/types.h"

// Missed calls have a count but no seconds; the seconds stop at the DWORD maximum.
struct CallCounts {
    DWORD incomingCount = 0;
    DWORD incomingSeconds = 0;
    DWORD outgoingCount = 0;
    DWORD outgoingSeconds = 0;
    DWORD missedCount = 0;

    bool operator==(const CallCounts&) const = default;
};

// The periods overlap: a call of today counts in today, thisWeek and all.
struct CallStatistics {
    CallCounts thisMonth;
    CallCounts lastMonth;
    CallCounts thisWeek;
    CallCounts today;
    CallCounts all;
};
