// A number on devicectl's command line. Handles are read as devicectl writes
// them (hexadecimal, "0x" or not), so that a handle copied from a listing
// reaches what it names; every other number is decimal unless it starts with
// "0x", so that a leading zero never turns it octal. An argument is read
// whole or refused: a command that used a prefix of it would act on the wrong
// window or value.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdio>
#include <optional>
#include <string_view>

enum class NumberForm { Decimal, Handle };

// Nothing, after saying so on the standard error, when text is not a number
// of the form that fits in T.
template <std::integral T> std::optional<T> NumberArgument(std::string_view text, NumberForm form)
{
    std::string_view digits = text;
    int base = form == NumberForm::Handle ? 16 : 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    T value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // from_chars takes a sign only for signed types, and a sign after "0x"
    // is no number.
    const bool signAfterPrefix = base == 16 && digits.starts_with('-');
    if (digits.empty() || signAfterPrefix || error != std::errc() || end != digits.data() + digits.size()) {
        std::fprintf(stderr, "devicectl: \"%.*s\" is not %s\n", int(text.size()), text.data(),
                     form == NumberForm::Handle ? "a handle: hexadecimal as devicectl lists it, \"0x\" or not"
                                                : "a number in range: decimal, or hexadecimal after \"0x\"");
        return std::nullopt;
    }
    return value;
}
