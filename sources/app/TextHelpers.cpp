/*
 * Rounding for coordinates and case mapping over UTF-16 units; the string functions pass their own
 * buffer as both source and destination, so they change it in place.
 */
#include "app/TextHelpers.h"

#include "platform/base/wstring.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t RoundToInt(float x)
{
    // NaN fails x > 0 and would pass through the clamp unchanged, leaving the cast undefined.
    if (std::isnan(x))
        return 0;
    // In double, so that the float just below one half does not round up when
    // the half is added.
    const double rounded = x > 0 ? double(x) + 0.5 : double(x) - 0.5;
    // Truncation finishes the rounding: -2.5 became -3.0 above, and 2.4 became 2.9, which gives 2.
    return int32_t(std::clamp(std::trunc(rounded), double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

char16_t* TransformChars(const char16_t* first, const char16_t* last, char16_t* destination,
                         char16_t (*function)(char16_t))
{
    return std::transform(first, last, destination, function);
}

void StringToLower(std::u16string& text)
{
    TransformChars(text.data(), text.data() + text.size(), text.data(), towlower);
}

std::u16string LowerCaseCopy(std::u16string text)
{
    StringToLower(text);
    return text;
}

void StringToUpper(std::u16string& text)
{
    TransformChars(text.data(), text.data() + text.size(), text.data(), towupper);
}
