// The one way the program treats phone numbers: reduced to their dialable
// characters, compared, and laid out for display by the user's patterns, so a
// number shows the same everywhere. Numbers are stored reduced; the patterns
// are the program-wide list the main pages window copies from the settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace PhoneNumber {

// Plus, the ten digits, star, hash, pause and wait in both cases, and comma;
// everything else in a number is a separator. Case counts: 'P' is not 'p'.
inline constexpr std::u16string_view kDialable = u"+0123456789*#PpWw,";

bool IsDialable(char16_t unit);

// Keeps the dialable characters in order, in place.
std::u16string& Strip(std::u16string& number);

// The dialable characters of both are the same sequence. An empty number
// equals only an empty one, even when the other has no dialable character.
bool Equal(std::u16string_view a, std::u16string_view b);

enum class FormatMode {
    Whole,
    // While the number is typed: a pattern whose slots the number does not
    // fill up yet still lays out what there is.
    AsYouType,
};

// The number laid out by the first pattern that fits it; the number reduced
// to its dialable characters when none fits, and the number unchanged when it
// is empty, has no dialable character or there are no patterns. In a pattern
// a dialable character must be matched by the same one, 'x' or 'X' takes any
// decimal digit, and every other character is written as it stands.
std::u16string Format(std::u16string_view number, FormatMode mode);

// Replaces the program-wide pattern list, which is empty until the main pages
// window sets it. Safe on any thread.
void SetPatterns(std::vector<std::u16string> patterns);

} // namespace PhoneNumber
