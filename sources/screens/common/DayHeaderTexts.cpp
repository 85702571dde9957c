/*
 * Turns one start time into two strings, its date bucket's name first and its long or short date
 * second.
 */
#include "screens/common/DayHeaderTexts.h"

#include "app/DateBuckets.h"
#include "app/DateTime.h"

std::pair<std::u16string, std::u16string> DayHeaderTexts(const FILETIME& start, bool longDate)
{
    return {GetDateBucketText(GetDateBucket(start, kAllDateBuckets)),
            FormatLocalDate(start, longDate ? DateStyle::Long : DateStyle::Short, TimeBase::Utc)};
}
