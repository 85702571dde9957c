// The locale's date and time data in the platform's terms: its own pictures,
// translated from ICU's patterns of the Gregorian calendar (the time from the
// medium pattern, the short date, the long date from the full pattern with the
// weekday), and the names of the Gregorian calendar. Years in the pictures are
// always four digits, as the device's own pictures have them. Not exported.
#pragma once

#include "platform/base/types.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <memory>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::u16string_view kTimeLetters = u"hHmst";
inline constexpr std::u16string_view kDateLetters = u"dMyg";

enum class LocalePicture { Time, ShortDate, LongDate };

// ERROR_INVALID_PARAMETER when ICU has no pattern for the locale.
DWORD GetLocalePicture(const icu::Locale& locale, LocalePicture which, std::u16string& picture);

// The literal text between the first two fields of a picture, else fallback.
std::u16string PictureSeparator(std::u16string_view picture, std::u16string_view letters,
                                std::u16string_view fallback);

DWORD LoadCalendarSymbols(const icu::Locale& locale, std::unique_ptr<icu::DateFormatSymbols>& symbols);
// The locale's AM or PM marker for an hour of the day.
DWORD GetTimeMarker(const icu::Locale& locale, int hour, std::u16string& marker);

} // namespace platform
