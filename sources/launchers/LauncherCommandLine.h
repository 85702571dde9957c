// The notification launcher's command line, read in place: its first two
// words (runs of characters between white space) and a phone link after
// "-n -url". Nothing is copied into a buffer of fixed size, so a command line
// of any length (the platform allows 32,767 characters) is read whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class LauncherCommandLine {
public:
    explicit LauncherCommandLine(std::u16string_view text) : text_(text) {}

    bool empty() const { return text_.empty(); }
    // At most the first two words, views into the text.
    std::vector<std::u16string_view> LeadingWords() const;
    // The text after "-n", white space, "-url" and white space (the white
    // space may be none), up to the first comma or line feed; nothing when
    // the command line does not start so or the link would be empty.
    std::optional<std::u16string_view> PhoneLink() const;

private:
    std::u16string_view text_;
};
