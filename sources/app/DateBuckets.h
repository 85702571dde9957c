// The groups lists of calls and messages put their entries in by date, as
// seen from now in local time. Weeks start on Monday. Each bucket is a bit, so
// a list names the groups it shows as a set; a time whose group is not in the
// set falls into the coarser groups that follow.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <string>

enum DateBucket : uint32_t {
    kDateToday = 0x1,
    kDateYesterday = 0x2,
    // Days of the current week before yesterday, by weekday; Friday and
    // Saturday share a group.
    kDateMonday = 0x4,
    kDateTuesday = 0x8,
    kDateWednesday = 0x10,
    kDateThursday = 0x20,
    kDateFridayOrSaturday = 0x40,
    // The same days for a list that does not name them one by one.
    kDateEarlierThisWeek = 0x80,
    kDateLastWeek = 0x100,
    kDateTwoWeeksAgo = 0x200,
    kDateThreeWeeksAgo = 0x400,
    kDateThisMonth = 0x800,
    kDateLastMonth = 0x1000,
    kDateOlder = 0x2000,
};

inline constexpr uint32_t kAllDateBuckets = 0x3FFF;

// The one bucket of wanted that holds time (UTC). Times from the start of
// today on, the future included, are today; the week groups hold whole local
// days. A time outside the wanted day and week groups gets a month group by
// its local month: this month when wanted, last month when wanted or when it
// is December and now is January, else older.
DateBucket GetDateBucket(const FILETIME& time, uint32_t wanted);

// The bucket's label from the language table; empty for a value that is not
// a single bucket.
std::u16string GetDateBucketText(uint32_t bucket);
