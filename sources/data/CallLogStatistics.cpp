/*
 * Counts the history by kind and period in a single pass. Each call goes into the overall counts
 * and is then sorted by date twice, once among month buckets and once among week buckets, because
 * the same call can belong to a month and to a week. Count does the adding for every period, with
 * the call's duration worked out once.
 */
#include "data/CallLogDatabase.h"

#include "app/DateBuckets.h"

#include <limits>

namespace CallLogDatabase {

namespace {

constexpr uint32_t kMonthBuckets = kDateThisMonth | kDateLastMonth | kDateOlder;
constexpr uint32_t kWeekBuckets = kDateToday | kDateEarlierThisWeek | kDateOlder;
// Tested as a mask, so a bucket naming a single weekday counts towards the week as well as the
// collective one.
constexpr uint32_t kEarlierThisWeek = kDateMonday | kDateTuesday | kDateWednesday | kDateThursday |
                                      kDateFridayOrSaturday | kDateEarlierThisWeek;

void AddSeconds(DWORD& total, uint64_t seconds)
{
    // Adds in 64 bits and stops at the DWORD maximum: 4,294,967,290 plus 10 seconds stays at
    // 4,294,967,295, where a plain DWORD sum would wrap to 4.
    total = DWORD(std::min<uint64_t>(uint64_t(total) + seconds, std::numeric_limits<DWORD>::max()));
}

void Count(CallCounts& counts, const CallLogEntry& call, uint64_t seconds)
{
    switch (call.Kind) {
    case CallKind::Missed:
        ++counts.missedCount;
        break;
    case CallKind::Incoming:
        ++counts.incomingCount;
        AddSeconds(counts.incomingSeconds, seconds);
        break;
    case CallKind::Outgoing:
        ++counts.outgoingCount;
        AddSeconds(counts.outgoingSeconds, seconds);
        break;
    }
}

} // namespace

CallStatistics ComputeStatistics()
{
    CallStatistics statistics;
    for (const auto& entry : Calls()) {
        const CallLogEntry& call = *entry;
        const uint64_t seconds = call.DurationSeconds();
        Count(statistics.all, call, seconds);
        const DateBucket month = GetDateBucket(call.StartTime, kMonthBuckets);
        if (month == kDateThisMonth)
            Count(statistics.thisMonth, call, seconds);
        else if (month == kDateLastMonth)
            Count(statistics.lastMonth, call, seconds);
        const DateBucket week = GetDateBucket(call.StartTime, kWeekBuckets);
        // The buckets tell today apart from the rest of the week, so a call of today must be added
        // to both counts.
        if (week == kDateToday) {
            Count(statistics.today, call, seconds);
            Count(statistics.thisWeek, call, seconds);
        } else if (week & kEarlierThisWeek) {
            Count(statistics.thisWeek, call, seconds);
        }
    }
    return statistics;
}

} // namespace CallLogDatabase
