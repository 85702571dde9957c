#include "app/DateBuckets.h"

#include "app/DateTime.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "platform/kernel/time.h"

#include <array>
#include <bit>

namespace {

constexpr uint64_t kWeek = 7 * kFileTimeUnitsPerDay;

// By wDayOfWeek; a Sunday is never a day of the current week before today.
constexpr std::array<uint32_t, 7> kWeekdayBuckets = {
    0, kDateMonday, kDateTuesday, kDateWednesday, kDateThursday, kDateFridayOrSaturday, kDateFridayOrSaturday,
};

constexpr std::array<DateBucket, 3> kWeeksAgoBuckets = {kDateLastWeek, kDateTwoWeeksAgo, kDateThreeWeeksAgo};

uint64_t TimeOfDay(const SYSTEMTIME& time)
{
    const uint64_t seconds = (time.wHour * 60ull + time.wMinute) * 60 + time.wSecond;
    return (seconds * 1000 + time.wMilliseconds) * 10000;
}

DateBucket MonthBucket(const SYSTEMTIME& now, const SYSTEMTIME& when, uint32_t wanted)
{
    if ((wanted & kDateThisMonth) && now.wMonth == when.wMonth && now.wYear == when.wYear)
        return kDateThisMonth;
    if (now.wMonth == 1)
        return when.wMonth == 12 && now.wYear == when.wYear + 1 ? kDateLastMonth : kDateOlder;
    if ((wanted & kDateLastMonth) && when.wMonth < 12 && now.wMonth <= when.wMonth + 1 &&
        now.wYear == when.wYear)
        return kDateLastMonth;
    return kDateOlder;
}

} // namespace

DateBucket GetDateBucket(const FILETIME& time, uint32_t wanted)
{
    const FILETIME nowUtc = GetCurrentFileTime(TimeBase::Utc);
    const SYSTEMTIME now = ToLocalSystemTime(nowUtc).value_or(SYSTEMTIME{});
    // A time the zone cannot convert is too far off for any day group; its
    // fields as given still find its month.
    SYSTEMTIME when{};
    if (const std::optional<SYSTEMTIME> local = ToLocalSystemTime(time))
        when = *local;
    else
        FileTimeToSystemTime(&time, &when);

    const uint64_t value = FileTimeToU64(time);
    const uint64_t startOfToday = FileTimeToU64(nowUtc) - TimeOfDay(now);
    const uint64_t startOfYesterday = startOfToday - kFileTimeUnitsPerDay;
    const uint64_t daysSinceMonday = now.wDayOfWeek == 0 ? 6 : now.wDayOfWeek - 1;
    const uint64_t startOfWeek = startOfToday - daysSinceMonday * kFileTimeUnitsPerDay;

    if (value >= startOfToday) {
        if (wanted & kDateToday)
            return kDateToday;
    } else if (value >= startOfYesterday && (wanted & kDateYesterday)) {
        return kDateYesterday;
    } else if (value >= startOfWeek) {
        const uint32_t weekday = kWeekdayBuckets[when.wDayOfWeek % 7];
        if (wanted & weekday)
            return DateBucket(weekday);
        if (wanted & kDateEarlierThisWeek)
            return kDateEarlierThisWeek;
    } else {
        for (size_t weeks = 0; weeks < kWeeksAgoBuckets.size(); ++weeks) {
            if (value >= startOfWeek - (weeks + 1) * kWeek) {
                if (wanted & kWeeksAgoBuckets[weeks])
                    return kWeeksAgoBuckets[weeks];
                break;
            }
        }
    }
    return MonthBucket(now, when, wanted);
}

std::u16string GetDateBucketText(uint32_t bucket)
{
    if (!std::has_single_bit(bucket) || bucket > kDateOlder)
        return {};
    return GetLanguageString(StringId::DateGroupFirst + std::countr_zero(bucket));
}
