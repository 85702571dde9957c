// printf-style formatting over UTF-16 with the device runtime's semantics:
// %s and %ls take a wide string, %S and %hs a narrow (UTF-8) one, %c a wide
// character and %C a narrow one; integers are 32-bit unless the length modifier
// says otherwise (h, hh, l is still 32-bit, ll and I64 are 64-bit); %p prints
// eight upper-case hex digits, sixteen for an address that needs them. Flags
// - + space # 0 (0 pads strings too, as on the device), widths and precisions
// (also *), and the conversions d i u o x X c C s S f F e E g G p %. Widths and
// string precisions count UTF-16 units.
// Arguments are typed: a missing argument, or one whose kind does not fit its
// conversion, yields an empty field (blanks to the width) rather than undefined
// behaviour. %n prints nothing; an unknown conversion prints its character.
#pragma once

#include "platform/base/types.h"

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Wide, Narrow, Pointer };

    template <std::integral T> FormatArg(T value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    template <typename T>
    requires std::is_enum_v<T> FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value))
    {
    }
    FormatArg(double value) : kind_(Kind::Float), float_(value) {}
    FormatArg(const WCHAR* text) : kind_(Kind::Wide), wide_(text ? std::u16string_view(text) : u"(null)") {}
    FormatArg(const std::u16string& text) : kind_(Kind::Wide), wide_(text) {}
    FormatArg(std::u16string_view text) : kind_(Kind::Wide), wide_(text) {}
    FormatArg(const char* text) : kind_(Kind::Narrow), narrow_(text ? std::string_view(text) : "(null)") {}
    FormatArg(const std::string& text) : kind_(Kind::Narrow), narrow_(text) {}
    FormatArg(std::string_view text) : kind_(Kind::Narrow), narrow_(text) {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), unsigned_(reinterpret_cast<uintptr_t>(pointer)) {}
    FormatArg(std::nullptr_t) : kind_(Kind::Pointer), unsigned_(0) {}

    Kind kind() const { return kind_; }
    long long AsSigned() const;
    unsigned long long AsUnsigned() const;
    double AsFloat() const;
    std::u16string_view wide() const { return wide_; }
    std::string_view narrow() const { return narrow_; }

private:
    Kind kind_;
    long long signed_ = 0;
    unsigned long long unsigned_ = 0;
    double float_ = 0;
    std::u16string_view wide_;
    std::string_view narrow_;
};

std::u16string FormatArgs(std::u16string_view format, std::span<const FormatArg> args);

template <typename... Args> std::u16string Format(std::u16string_view format, const Args&... args)
{
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    return FormatArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

// Copies text into a buffer of count units, always terminated when count > 0.
// Returns the units written without the terminator, or -1 when it was cut.
int CopyToBuffer(WCHAR* buffer, size_t count, std::u16string_view text);

} // namespace platform

// The runtime's bounded formatter: -1 when the result did not fit (the buffer
// then holds as much as fits, terminated).
template <typename... Args>
int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, const Args&... args)
{
    return platform::CopyToBuffer(buffer, count, platform::Format(format, args...));
}

// wsprintfW writes at most 1024 units, as on the device.
template <typename... Args> int wsprintfW(WCHAR* buffer, const WCHAR* format, const Args&... args)
{
    const int written = platform::CopyToBuffer(buffer, 1024, platform::Format(format, args...));
    return written < 0 ? 1023 : written;
}
