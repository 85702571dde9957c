// The variant dates of OLE Automation: a double counting days from 30 December
// 1899 (day 0), whose fraction is the time of day. Before day 0 the days count
// backwards while the fraction still counts forwards from midnight, so -1.25
// is 29 December 1899 at 06:00. Dates run from 1 January 100 to 31 December
// 9999 and resolve to whole seconds: milliseconds are dropped going in and
// times are rounded to the nearest second coming out. Going in, a day of 0 is
// the last day of the month before and a day past the end of its month runs
// on into the next, as the platform does; a day above 31, a month outside 1 to
// 12, a time of day out of range or a date outside the range fails, and the
// weekday is ignored. The functions return FALSE on failure and leave their
// output alone; like the platform, they never set the last error.
#pragma once

#include "platform/base/types.h"

using DATE = double;

INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* variantTime);
INT VariantTimeToSystemTime(DATE variantTime, LPSYSTEMTIME systemTime);
