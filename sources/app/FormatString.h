// printf-style formatting into a wide string with the device's semantics
// (%s takes a wide string). The result holds at most 2047 characters; longer
// results are cut there.
#pragma once

#include "platform/base/format.h"

#include <string>
#include <string_view>

inline constexpr size_t kFormatStringMax = 2047;

template <typename... Args> std::u16string FormatString(std::u16string_view format, const Args&... args)
{
    std::u16string text = platform::Format(format, args...);
    if (text.size() > kFormatStringMax)
        text.resize(kFormatStringMax);
    return text;
}
