// The two texts of a header over one day's calls: the day's group as the
// call lists name it (today, yesterday, a weekday, ...) and its date.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <utility>

std::pair<std::u16string, std::u16string> DayHeaderTexts(const FILETIME& start, bool longDate);
