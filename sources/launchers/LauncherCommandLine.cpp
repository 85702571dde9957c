#include "launchers/LauncherCommandLine.h"

#include <algorithm>

namespace {

constexpr size_t kWordsRead = 2;

// Blank, tab, line feed, vertical tab, form feed and carriage return, as the
// C runtime counts white space.
bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

std::vector<std::u16string_view> LauncherCommandLine::LeadingWords() const
{
    std::vector<std::u16string_view> words;
    size_t at = 0;
    while (words.size() < kWordsRead) {
        while (at < text_.size() && IsSpace(text_[at]))
            ++at;
        if (at == text_.size())
            break;
        const size_t start = at;
        while (at < text_.size() && !IsSpace(text_[at]))
            ++at;
        words.push_back(text_.substr(start, at - start));
    }
    return words;
}

std::optional<std::u16string_view> LauncherCommandLine::PhoneLink() const
{
    std::u16string_view rest = text_;
    const auto take = [&rest](std::u16string_view literal) {
        if (!rest.starts_with(literal))
            return false;
        rest.remove_prefix(literal.size());
        return true;
    };
    const auto skipSpaces = [&rest] {
        rest.remove_prefix(size_t(std::ranges::find_if_not(rest, IsSpace) - rest.begin()));
    };
    if (!take(u"-n"))
        return std::nullopt;
    skipSpaces();
    if (!take(u"-url"))
        return std::nullopt;
    skipSpaces();
    const std::u16string_view link = rest.substr(0, rest.find_first_of(u",\n"));
    if (link.empty())
        return std::nullopt;
    return link;
}
