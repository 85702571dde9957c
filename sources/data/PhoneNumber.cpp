#include "data/PhoneNumber.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace PhoneNumber {

namespace {

using PatternList = std::vector<std::u16string>;

// The list is swapped whole, so a number being laid out on another thread
// keeps the list it started with.
std::mutex g_patternsLock;
std::shared_ptr<const PatternList> g_patterns = std::make_shared<const PatternList>();

std::shared_ptr<const PatternList> CurrentPatterns()
{
    std::lock_guard guard(g_patternsLock);
    return g_patterns;
}

bool IsSlot(char16_t unit)
{
    return unit == u'x' || unit == u'X' || IsDialable(unit);
}

bool IsDecimalDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

std::optional<std::u16string> Fit(std::u16string_view pattern, std::u16string_view digits, FormatMode mode)
{
    if (pattern.size() < digits.size())
        return std::nullopt;
    std::u16string text;
    size_t at = 0;
    for (char16_t digit : digits) {
        while (at < pattern.size() && !IsSlot(pattern[at]))
            text += pattern[at++];
        if (at == pattern.size())
            return std::nullopt;
        const char16_t slot = pattern[at++];
        const bool anyDigit = (slot == u'x' || slot == u'X') && IsDecimalDigit(digit);
        if (slot != digit && !anyDigit)
            return std::nullopt;
        text += digit;
    }
    const size_t nextSlot = std::find_if(pattern.begin() + at, pattern.end(), IsSlot) - pattern.begin();
    if (nextSlot == pattern.size())
        return text + std::u16string(pattern.substr(at));
    if (mode == FormatMode::Whole)
        return std::nullopt;
    // A closing bracket right after the typed part keeps an area code that is
    // complete from looking unfinished; nothing else of the pattern is shown.
    if (pattern[at] == u')')
        text += u')';
    return text;
}

std::u16string Layout(std::u16string_view number, const PatternList& patterns, FormatMode mode)
{
    std::u16string digits(number);
    Strip(digits);
    // Without a dialable character there is nothing to lay out: a pattern
    // made only of literals would otherwise stand in for the number.
    if (digits.empty())
        return std::u16string(number);
    for (const std::u16string& pattern : patterns)
        if (std::optional<std::u16string> text = Fit(pattern, digits, mode))
            return *text;
    return digits;
}

} // namespace

bool IsDialable(char16_t unit)
{
    return kDialable.find(unit) != std::u16string_view::npos;
}

std::u16string& Strip(std::u16string& number)
{
    std::erase_if(number, [](char16_t unit) { return !IsDialable(unit); });
    return number;
}

bool Equal(std::u16string_view a, std::u16string_view b)
{
    if (a.empty() || b.empty())
        return a.empty() && b.empty();
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (j < b.size() && !IsDialable(b[j]))
            ++j;
        while (i < a.size() && !IsDialable(a[i]))
            ++i;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (a[i++] != b[j++])
            return false;
    }
}

std::u16string Format(std::u16string_view number, FormatMode mode)
{
    const std::shared_ptr<const PatternList> patterns = CurrentPatterns();
    if (number.empty() || patterns->empty())
        return std::u16string(number);
    if (mode == FormatMode::AsYouType) {
        std::u16string whole = Layout(number, *patterns, FormatMode::Whole);
        if (whole != number)
            return whole;
    }
    return Layout(number, *patterns, mode);
}

void SetPatterns(std::vector<std::u16string> patterns)
{
    auto list = std::make_shared<const PatternList>(std::move(patterns));
    std::lock_guard guard(g_patternsLock);
    g_patterns = std::move(list);
}

} // namespace PhoneNumber
