/*
 * Converts between a shortcut's target and the bytes of its file, and splits a target into program
 * and arguments. The functions keep no state, and SplitShortcutTarget takes any command text of
 * that shape, such as the built-in commands in execute.cpp.
 */
#include "platform/shell/ShortcutText.h"

#include "platform/base/wstring.h"

#include <charconv>

namespace platform {

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::u16string_view SkipBlanks(std::u16string_view text)
{
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

} // namespace

std::string FormatShortcut(std::u16string_view target)
{
    return std::to_string(target.size()) + "#" + ToUtf8(target);
}

std::optional<std::u16string> ParseShortcut(std::string_view bytes)
{
    const size_t hash = bytes.find('#');
    if (hash == std::string_view::npos || hash == 0)
        return std::nullopt;
    size_t length = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + hash, length);
    // The number must fill everything before the hash: 12x#, a sign, an overflowing number and 0
    // are refused.
    if (error != std::errc() || end != bytes.data() + hash || length == 0)
        return std::nullopt;
    std::string_view rest = bytes.substr(hash + 1);
    rest = rest.substr(0, rest.find_first_of("\r\n"));
    std::u16string target = ToUtf16(rest);
    // The length counts UTF-16 units, as FormatShortcut writes it, so the cut comes after the
    // conversion: 3#\a.exe gives the three units "\a.".
    if (target.size() > length)
        target.resize(length);
    if (target.empty())
        return std::nullopt;
    return target;
}

ShortcutCommand SplitShortcutTarget(std::u16string_view target)
{
    target = SkipBlanks(target);
    ShortcutCommand command;
    size_t next = 0;
    if (!target.empty() && target.front() == u'"') {
        const size_t close = target.find(u'"', 1);
        // In "\a b" x the closing quote is at 5, so the program is the four units from 1 and the
        // split goes on at 6.
        command.program = target.substr(1, close == std::u16string_view::npos ? target.npos : close - 1);
        next = close == std::u16string_view::npos ? target.size() : close + 1;
    } else {
        size_t blank = 0;
        while (blank < target.size() && !IsBlank(target[blank]))
            ++blank;
        command.program = target.substr(0, blank);
        next = blank;
    }
    command.arguments = SkipBlanks(target.substr(next));
    return command;
}

} // namespace platform
